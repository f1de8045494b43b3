# The views' press and release, double click, Edit commands and regrouping
# requests, and the main window's answers to them.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/ItemRequests.h
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiPress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiRegroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../shell/src/frmMainViewEventsPress.cpp)

zintra_add_test(NAME editviews_press_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/PressTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/RegroupTest.cpp
  LIBS editviews_events_fixture zmodellerui zdocument clipboard_testsupport)

# The same requests in the started program, on the Edit menu tests' fixture.
zintra_add_test(NAME editviews_press_program_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/RegroupProgramTest.cpp
  LIBS zscene_testsupport zmodellerui ztreditport zdocument zplugmesh zdao_testsupport zcom_testsupport
       SQLite::SQLite3 Qt6::Test)
target_include_directories(editviews_press_program_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/../documents/tests ${CMAKE_CURRENT_LIST_DIR}/../shell/tests)
