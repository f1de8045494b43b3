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
  LIBS editviews_events_fixture zmodellerui zdocument)
