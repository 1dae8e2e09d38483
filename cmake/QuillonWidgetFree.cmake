# The layers below the window hold no widget: quillon_widget_free(target) makes the build of
# target fail when one of its sources includes a header of Qt Widgets.

# Qt Widgets' headers lie beside Qt Core's, also in a build that does not look for the module.
get_target_property(_quillon_core_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
set(_quillon_widget_headers)
foreach(_dir IN LISTS _quillon_core_dirs)
  if(_dir MATCHES "QtCore$")
    string(REGEX REPLACE "QtCore$" "QtWidgets" _dir "${_dir}")
    if(IS_DIRECTORY "${_dir}")
      file(GLOB _names RELATIVE "${_dir}" "${_dir}/*")
      list(APPEND _quillon_widget_headers ${_names})
    endif()
  endif()
endforeach()
if(NOT _quillon_widget_headers)
  message(FATAL_ERROR "the headers of Qt Widgets were not found")
endif()
# A few old names lie in Qt Widgets as well as in Qt Gui (qaction.h); they are Gui's.
get_target_property(_quillon_gui_dirs Qt6::Gui INTERFACE_INCLUDE_DIRECTORIES)
foreach(_dir IN LISTS _quillon_gui_dirs)
  if(_dir MATCHES "Qt(Gui|Core)$" AND IS_DIRECTORY "${_dir}")
    file(GLOB _names RELATIVE "${_dir}" "${_dir}/*")
    list(REMOVE_ITEM _quillon_widget_headers ${_names})
  endif()
endforeach()
set(QUILLON_WIDGET_HEADERS_FILE "${CMAKE_BINARY_DIR}/widget-headers.txt")
string(REPLACE ";" "\n" _text "${_quillon_widget_headers}")
file(WRITE "${QUILLON_WIDGET_HEADERS_FILE}" "${_text}\n")
set(QUILLON_WIDGET_CHECK_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/CheckWidgetFree.cmake")

function(quillon_widget_free target)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_files)
  foreach(_source IN LISTS _sources)
    if(_source MATCHES "\\.(cpp|h)$")
      if(NOT IS_ABSOLUTE "${_source}")
        set(_source "${_dir}/${_source}")
      endif()
      list(APPEND _files "${_source}")
    endif()
  endforeach()
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${target}.sources.txt")
  string(REPLACE ";" "\n" _text "${_files}")
  file(WRITE "${_list}" "${_text}\n")
  set(_stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.widget-free")
  add_custom_command(OUTPUT "${_stamp}"
    COMMAND ${CMAKE_COMMAND} -DSOURCES=${_list} -DHEADERS=${QUILLON_WIDGET_HEADERS_FILE}
            -DSTAMP=${_stamp} -P ${QUILLON_WIDGET_CHECK_SCRIPT}
    DEPENDS ${_files} "${QUILLON_WIDGET_CHECK_SCRIPT}"
    COMMENT "No widget in ${target}"
    VERBATIM)
  add_custom_target(${target}_widget_free DEPENDS "${_stamp}")
  add_dependencies(${target} ${target}_widget_free)
endfunction()
