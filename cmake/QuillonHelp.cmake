# The help texts and manual pages come from one source each: man/<page>.txt in German, in which
# the programs are written, and man/<language>/<page>.txt for each translation. The programs
# print it for --help (compiled in below), and scripts/manpage.py turns it into the manual page.

# The languages the manual pages are translated into: the folders under man/.
function(_quillon_man_languages out)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/man
    ${PROJECT_SOURCE_DIR}/man/*)
  set(languages)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/man/${entry})
      list(APPEND languages ${entry})
    endif()
  endforeach()
  set(${out} ${languages} PARENT_SCOPE)
endfunction()

# The source of PAGE in LANGUAGE: man/<page>.txt for German, man/<language>/<page>.txt for a
# translation; empty where that page has no translation.
function(_quillon_man_source PAGE LANGUAGE out)
  if(LANGUAGE STREQUAL "de")
    set(source ${PROJECT_SOURCE_DIR}/man/${PAGE}.txt)
  else()
    set(source ${PROJECT_SOURCE_DIR}/man/${LANGUAGE}/${PAGE}.txt)
    if(NOT EXISTS ${source})
      set(source "")
    endif()
  endif()
  set(${out} "${source}" PARENT_SCOPE)
endfunction()

# quillon_help_header(<target> <page> <function>): <target> gets a header "<function>.h" with
# "inline QString <function>(const QString& ALanguage)" returning the page's text in that
# language ("de", "en"; German where there is none) without its title line.
function(quillon_help_header TARGET PAGE FUNCTION)
  _quillon_man_languages(languages)
  set(body "")
  foreach(language ${languages} de)
    _quillon_man_source(${PAGE} ${language} source)
    if(NOT source)
      continue()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} text)
    string(FIND "${text}" "\n\n" cut)
    math(EXPR cut "${cut} + 2")
    string(SUBSTRING "${text}" ${cut} -1 text)
    if(language STREQUAL "de")
      string(APPEND body "    return QString::fromUtf8(R\"QHELP(${text})QHELP\");\n")
    else()
      string(APPEND body "    if (ALanguage == QLatin1String(\"${language}\"))\n"
        "        return QString::fromUtf8(R\"QHELP(${text})QHELP\");\n")
    endif()
  endforeach()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/help)
  file(WRITE ${dir}/${FUNCTION}.h.tmp
    "#pragma once\n// Generated from man/${PAGE}.txt and its translations; edit those files.\n"
    "#include <QString>\n"
    "inline QString ${FUNCTION}([[maybe_unused]] const QString& ALanguage)\n{\n${body}}\n")
  file(COPY_FILE ${dir}/${FUNCTION}.h.tmp ${dir}/${FUNCTION}.h ONLY_IF_DIFFERENT)
  target_include_directories(${TARGET} PRIVATE ${dir})
endfunction()

# The manual pages, compressed as Debian wants them, installed with the programs: English under
# share/man, German under share/man/de, each further language under its own folder.
function(quillon_man_pages)
  _quillon_man_languages(languages)
  set(outputs)
  foreach(page ${ARGN})
    foreach(language ${languages} de)
      _quillon_man_source(${page} ${language} source)
      if(NOT source)
        continue()
      endif()
      if(language STREQUAL "en")
        set(folder man)
      else()
        set(folder man/${language})
      endif()
      set(output ${CMAKE_BINARY_DIR}/${folder}/man1/${page}.1.gz)
      add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${folder}/man1
        COMMAND python3 ${PROJECT_SOURCE_DIR}/scripts/manpage.py ${source}
          ${CMAKE_BINARY_DIR}/${folder}/man1/${page}.1
        COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/${folder}/man1/${page}.1
        DEPENDS ${source} ${PROJECT_SOURCE_DIR}/scripts/manpage.py
        VERBATIM)
      list(APPEND outputs ${output})
      install(FILES ${output} DESTINATION share/${folder}/man1)
    endforeach()
  endforeach()
  add_custom_target(quillon_man ALL DEPENDS ${outputs})
endfunction()
