# The layers below the window hold no widget. quillon_widget_free(target) marks target as such a
# layer, and the build fails when
#   - one of its files, or a header they reach, includes a header of Qt Widgets as
#     <QtWidgets/...>: the target's include path starts with a folder where each such name is a
#     header that stops the compiler; a bare <QWidget> is found only through the next rule;
#   - it links Qt Widgets, directly or through any library it links, or links a library of this
#     project that is not marked: checked once every target is known, at the end of configuring.

# Qt Widgets' headers lie beside Qt Core's, also where the module itself is not looked for.
get_target_property(_quillon_core_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
set(_quillon_widget_headers)
foreach(_dir IN LISTS _quillon_core_dirs)
  if(_dir MATCHES "QtCore$")
    string(REGEX REPLACE "QtCore$" "QtWidgets" _dir "${_dir}")
    if(IS_DIRECTORY "${_dir}")
      file(GLOB _names LIST_DIRECTORIES false RELATIVE "${_dir}" "${_dir}/*")
      list(APPEND _quillon_widget_headers ${_names})
    endif()
  endif()
endforeach()
if(NOT _quillon_widget_headers)
  message(FATAL_ERROR "the headers of Qt Widgets were not found")
endif()

set(QUILLON_WIDGET_STOP_DIR "${CMAKE_BINARY_DIR}/widget-free")
file(REMOVE_RECURSE "${QUILLON_WIDGET_STOP_DIR}")
foreach(_name IN LISTS _quillon_widget_headers)
  file(WRITE "${QUILLON_WIDGET_STOP_DIR}/QtWidgets/${_name}"
    "#error \"a layer below the window includes a widget header: <QtWidgets/${_name}>\"\n")
endforeach()
file(WRITE "${QUILLON_WIDGET_STOP_DIR}/QtWidgets/QtWidgets"
  "#error \"a layer below the window includes a widget header: <QtWidgets/QtWidgets>\"\n")

set_property(GLOBAL PROPERTY QUILLON_WIDGET_FREE_TARGETS "")

function(quillon_widget_free target)
  target_include_directories(${target} BEFORE PRIVATE "${QUILLON_WIDGET_STOP_DIR}")
  set_property(TARGET ${target} PROPERTY QUILLON_WIDGET_FREE ON)
  set_property(GLOBAL APPEND PROPERTY QUILLON_WIDGET_FREE_TARGETS ${target})
endfunction()

# The libraries a target links, with the generator expressions CMake wraps around a static
# library's private links taken off.
function(_quillon_links target out)
  set(links)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(values ${target} ${property})
    if(values)
      foreach(value IN LISTS values)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" value "${value}")
        string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" value "${value}")
        if(value AND NOT value MATCHES "^\\$<" AND NOT value MATCHES "^-")
          list(APPEND links ${value})
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES links)
  set(${out} ${links} PARENT_SCOPE)
endfunction()

function(quillon_check_widget_free)
  get_property(layers GLOBAL PROPERTY QUILLON_WIDGET_FREE_TARGETS)
  set(faults)
  foreach(layer IN LISTS layers)
    set(seen)
    set(todo ${layer})
    while(todo)
      list(POP_FRONT todo current)
      if(current IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${current})
      if(NOT TARGET ${current})
        continue() # a plain library of the system, linked by name
      endif()
      get_target_property(alias ${current} ALIASED_TARGET)
      if(alias)
        set(current ${alias})
      endif()
      if(current MATCHES "Widgets")
        list(APPEND faults "${layer} links ${current}")
        continue()
      endif()
      get_target_property(imported ${current} IMPORTED)
      get_target_property(marked ${current} QUILLON_WIDGET_FREE)
      if(NOT imported AND NOT marked)
        list(APPEND faults "${layer} links ${current}, which may hold widgets")
        continue()
      endif()
      _quillon_links(${current} links)
      list(APPEND todo ${links})
    endwhile()
  endforeach()
  if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "a layer below the window reaches Qt Widgets:\n  ${text}")
  endif()
endfunction()

# Once every target of the project is known.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL quillon_check_widget_free)
