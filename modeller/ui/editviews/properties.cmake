# The edit views' properties request, shadow target and script editing, with
# the seam of the properties dialog.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/include/zeditviews/ObjectPropertiesDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiScripts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../shell/src/frmMainViewEventsProperties.cpp)

zintra_add_test(NAME editviews_properties_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/PropertiesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/ScriptsTest.cpp
  LIBS editviews_events_fixture)
