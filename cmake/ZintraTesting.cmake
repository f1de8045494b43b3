# Helpers shared by every component's tests.
find_package(GTest REQUIRED)
include(GoogleTest)

# Qt's test library writes the folders of each target that uses it into its
# command line, for QFINDTESTDATA, which no test here uses; left out, the
# objects are the same in every clone and a compiler cache shares them.
find_package(Qt6 QUIET COMPONENTS Test)
if(TARGET Qt6::Test)
  get_target_property(zintra_qt_test_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER zintra_qt_test_defs EXCLUDE REGEX "^QT_TESTCASE_")
  set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${zintra_qt_test_defs}")
endif()

# What every test has, the encoder's plain C++ ones included, as headers
# alone: a private temp folder (com/testing/TempDir.h), the program folder
# (com/testing/BinDir.h) and the factor by which the sanitizer builds stretch
# a test's deadlines (com/testing/TimeScale.h).
add_library(zintra_test_support INTERFACE)
target_include_directories(zintra_test_support INTERFACE ${CMAKE_SOURCE_DIR}/platform/com/testsupport)
if(ZINTRA_TSAN)
  target_compile_definitions(zintra_test_support INTERFACE ZINTRA_TEST_TIME_SCALE=10)
elseif(ZINTRA_SANITIZE)
  target_compile_definitions(zintra_test_support INTERFACE ZINTRA_TEST_TIME_SCALE=3)
endif()

# zintra_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
# Builds one GoogleTest executable and registers its cases with CTest.
function(zintra_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} zintra_test_support GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Test programs are most of what the build compiles, and -O2 doubles their
  # compile time for code that runs once; -Og keeps them quick to run and to
  # debug. The code under test keeps its own flags (the sanitizer builds set
  # -O1 for everything).
  if(NOT ZINTRA_SANITIZE AND NOT ZINTRA_TSAN)
    target_compile_options(${ARG_NAME} PRIVATE -Og)
  endif()
  # The program folder, for tests that run the suite's programs or load its
  # plug-ins: found from the test program's own place (com/testing/BinDir.h),
  # so that no path of this clone is in the command line and a compiler cache
  # serves every clone.
  target_compile_options(${ARG_NAME} PRIVATE -include com/testing/BinDir.h)
  target_compile_definitions(${ARG_NAME} PRIVATE "ZINTRA_BIN_DIR=com::testing::BinDir()")
  gtest_discover_tests(${ARG_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()
