# Helpers shared by every component's tests.
find_package(GTest REQUIRED)
include(GoogleTest)

# A private temp folder per test (com/testing/TempDir.h): a header alone, so
# that every test has it, the encoder's plain C++ ones included.
add_library(zintra_test_tempdir INTERFACE)
target_include_directories(zintra_test_tempdir INTERFACE ${CMAKE_SOURCE_DIR}/platform/com/testsupport)

# zintra_add_test(NAME name SOURCES ... LIBS ...)
# Builds one GoogleTest executable and registers its cases with CTest.
function(zintra_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} zintra_test_tempdir GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The program folder, for tests that run the suite's programs or load its plug-ins.
  target_compile_definitions(${ARG_NAME} PRIVATE ZINTRA_BIN_DIR="${ZINTRA_BIN_DIR}")
  gtest_discover_tests(${ARG_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
