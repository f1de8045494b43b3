# The views' save and export requests, and the undo entries and animation
# sources they ask for before changing an item themselves.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiSave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiUndo.cpp)

zintra_add_test(NAME editviews_saving_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/SaveTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/UndoRequestsTest.cpp
  LIBS editviews_events_fixture zgeometry_mesh)
target_compile_definitions(editviews_saving_tests PRIVATE
  EDITVIEWS_TEST_OPERATIONS="${CMAKE_BINARY_DIR}/tests/editviews/Operations")
