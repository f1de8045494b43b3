# The edit views' event handlers: routing, life cycle, the edit requests that
# record layers, and the moves of groups, the camera and lights. They stand on
# the built-in shift, scale and deform routines of the transform libraries.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/include/zeditviews/ViewEvents.h
  ${CMAKE_CURRENT_LIST_DIR}/src/ViewEventsInternal.h
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiEdits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiMoves.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiAdjust.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiBones.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiSelection.cpp
  # The main window's answers to the handlers.
  ${CMAKE_CURRENT_LIST_DIR}/../shell/src/frmMainViewEvents.h
  ${CMAKE_CURRENT_LIST_DIR}/../shell/src/frmMainViewEvents.cpp)
target_link_libraries(zmodellerui PRIVATE zplugxform zgeometry_mesh)

# The window over a real scene document that every events test stands on.
add_library(editviews_events_fixture STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tests/EventsFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/tests/EventsFixture.cpp)
target_include_directories(editviews_events_fixture PUBLIC ${CMAKE_CURRENT_LIST_DIR}/tests)
target_link_libraries(editviews_events_fixture PUBLIC zmodellerui ztreditport zscene zdocument
  zscene_testsupport zintra_test_support GTest::gtest)
target_compile_definitions(editviews_events_fixture PRIVATE
  EDITVIEWS_TEST_OPERATIONS="${CMAKE_BINARY_DIR}/tests/editviews/Operations")

zintra_add_test(NAME editviews_events_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/EventRoutingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/EditRequestsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/MovesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/AdjustTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/BonesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/OperationsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/SelectionTest.cpp
  LIBS editviews_events_fixture zgeometry_mesh)
# The adjustment tests' plug-in, in a folder of its own (never the program's
# Operations folder).
add_library(editviews_test_op_Nudge MODULE ${CMAKE_CURRENT_LIST_DIR}/tests/plugins/Nudge.cpp)
target_link_libraries(editviews_test_op_Nudge PRIVATE zoperation)
set_target_properties(editviews_test_op_Nudge PROPERTIES
  PREFIX "" OUTPUT_NAME Nudge LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/editviews/Operations)
add_dependencies(editviews_events_fixture editviews_test_op_Nudge)
target_compile_definitions(editviews_events_tests PRIVATE
  EDITVIEWS_TEST_OPERATIONS="${CMAKE_BINARY_DIR}/tests/editviews/Operations")

# The direction highlight's picture goes where the program looks for it:
# <bin>/System/.
zintra_system_files(zmodellerui zmodellerui_directionmap
  ${CMAKE_CURRENT_LIST_DIR}/System/directionmap.bmp)
