# Helpers shared by every component's tests.
find_package(GTest REQUIRED)
include(GoogleTest)

# What every test has, the encoder's plain C++ ones included, as headers
# alone: a private temp folder (com/testing/TempDir.h) and the factor by which
# the sanitizer builds stretch a test's deadlines (com/testing/TimeScale.h).
add_library(zintra_test_support INTERFACE)
target_include_directories(zintra_test_support INTERFACE ${CMAKE_SOURCE_DIR}/platform/com/testsupport)
if(ZINTRA_TSAN)
  target_compile_definitions(zintra_test_support INTERFACE ZINTRA_TEST_TIME_SCALE=10)
elseif(ZINTRA_SANITIZE)
  target_compile_definitions(zintra_test_support INTERFACE ZINTRA_TEST_TIME_SCALE=3)
endif()

# zintra_add_test(NAME name SOURCES ... LIBS ...)
# Builds one GoogleTest executable and registers its cases with CTest.
function(zintra_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} zintra_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The program folder, for tests that run the suite's programs or load its plug-ins.
  target_compile_definitions(${ARG_NAME} PRIVATE ZINTRA_BIN_DIR="${ZINTRA_BIN_DIR}")
  gtest_discover_tests(${ARG_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()
