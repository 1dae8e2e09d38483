# cmake -DSOURCE_DIR=<project> -DWORK=<folder> -DCASE=clean|include|link -P run_widget_free.cmake
# Configures and builds the small project of widget_free/ in one case and fails unless the
# widget-free rule answers as it must: the clean layer builds, the other two fail with the
# rule's own message.
file(REMOVE_RECURSE "${WORK}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}/tests/cmake/widget_free" -B "${WORK}" -G Ninja
          -DQUILLON_SOURCE_DIR=${SOURCE_DIR} -DCASE=${CASE}
  RESULT_VARIABLE configured OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(configured EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}"
    RESULT_VARIABLE built OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(APPEND text "${out}${err}")
else()
  set(built 1)
endif()
file(REMOVE_RECURSE "${WORK}")
if(CASE STREQUAL "clean")
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "a clean layer failed to build:\n${text}")
  endif()
elseif(CASE STREQUAL "include")
  if(built EQUAL 0 OR NOT text MATCHES "a layer below the window includes a widget header: <QtWidgets/QLabel>")
    message(FATAL_ERROR "a widget header in a layer was not refused:\n${text}")
  endif()
elseif(CASE STREQUAL "link")
  if(configured EQUAL 0 OR NOT text MATCHES "layer links Qt6::Widgets")
    message(FATAL_ERROR "Qt Widgets linked by a layer was not refused:\n${text}")
  endif()
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
