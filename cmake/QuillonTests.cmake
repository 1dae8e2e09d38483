# quillon_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [GUI] [WRAPPED])
# One Qt Test executable per module, registered with ctest. GUI tests run on the offscreen
# platform; every test gets a private runtime, config and data folder. A WRAPPED executable is
# registered by the caller, under a command that prepares its surroundings.
function(quillon_add_test)
  cmake_parse_arguments(T "GUI;WRAPPED" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/common/TestMain.cpp)
  if(T_GUI)
    target_compile_definitions(${T_NAME} PRIVATE QUILLON_TEST_GUI)
  endif()
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  target_compile_definitions(${T_NAME} PRIVATE
    QUILLON_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  if(NOT T_WRAPPED)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(env "QT_QPA_PLATFORM=offscreen")
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
  endif()
endfunction()
