# The help texts and manual pages come from one source each, man/<page>.txt: the programs print
# it for --help (compiled in below), and scripts/manpage.py turns it into the manual page.

# quillon_help_header(<target> <page> <function>): <target> gets a header "<function>.h" with
# "inline QString <function>()" returning the page's text without its title line.
function(quillon_help_header TARGET PAGE FUNCTION)
  set(source ${PROJECT_SOURCE_DIR}/man/${PAGE}.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(FIND "${text}" "\n\n" cut)
  math(EXPR cut "${cut} + 2")
  string(SUBSTRING "${text}" ${cut} -1 text)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/help)
  file(WRITE ${dir}/${FUNCTION}.h.tmp
    "#pragma once\n// Generated from man/${PAGE}.txt; edit that file.\n#include <QString>\n"
    "inline QString ${FUNCTION}()\n{\n    return QString::fromUtf8(R\"QHELP(${text})QHELP\");\n}\n")
  file(COPY_FILE ${dir}/${FUNCTION}.h.tmp ${dir}/${FUNCTION}.h ONLY_IF_DIFFERENT)
  target_include_directories(${TARGET} PRIVATE ${dir})
endfunction()

# The manual pages, compressed as Debian wants them, installed with the programs.
function(quillon_man_pages)
  set(outputs)
  foreach(page ${ARGN})
    set(source ${PROJECT_SOURCE_DIR}/man/${page}.txt)
    set(output ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND python3 ${PROJECT_SOURCE_DIR}/scripts/manpage.py ${source} ${CMAKE_BINARY_DIR}/man/${page}.1
      COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/man/${page}.1
      DEPENDS ${source} ${PROJECT_SOURCE_DIR}/scripts/manpage.py
      VERBATIM)
    list(APPEND outputs ${output})
    install(FILES ${output} DESTINATION share/man/man1)
  endforeach()
  add_custom_target(quillon_man ALL DEPENDS ${outputs})
endfunction()
