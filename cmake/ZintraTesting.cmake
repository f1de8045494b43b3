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

# Whether a test's sources, or the headers beside them, need an outside
# program, package's files or processor feature (com/testing/RequireTool.h,
# a whole test or one check of it): those tests carry
# the label `outside-tools`.
function(zintra_uses_outside_tools out)
  set(files ${ARGN})
  foreach(source IN LISTS ARGN)
    get_filename_component(folder ${source} DIRECTORY BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB beside ${folder}/*.h)
    list(APPEND files ${beside})
  endforeach()
  set(uses FALSE)
  foreach(file IN LISTS files)
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(EXISTS ${file})
      file(STRINGS ${file} hits REGEX "REQUIRE_(TOOL|OUTSIDE)\\(|ForCheck\\(" LIMIT_COUNT 1)
      if(hits)
        set(uses TRUE)
        break()
      endif()
    endif()
  endforeach()
  set(${out} ${uses} PARENT_SCOPE)
endfunction()

# zintra_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
# Builds one GoogleTest executable and registers its cases with CTest, with
# the labels given (default `unit`; `program` for tests of a started
# program) and `outside-tools` where they need one (see above), so that
# `ctest -L unit` runs the quick ones and `ctest -L outside-tools` those a
# machine without the tools skips.
function(zintra_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  zintra_uses_outside_tools(outside ${ARG_SOURCES})
  if(outside)
    list(APPEND ARG_LABELS outside-tools)
  endif()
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
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
  # The labels go on the cases once they are found: gtest_discover_tests
  # would split a list of them into separate properties.
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_labels.cmake)
  file(WRITE ${labels_file} "if(${ARG_NAME}_TESTS)\n"
    "  set_tests_properties(\${${ARG_NAME}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()
