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

zintra_add_test(NAME editviews_events_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/EventsFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/tests/EventsFixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/EventRoutingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/EditRequestsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/MovesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/AdjustTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/BonesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/OperationsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/SelectionTest.cpp
  LIBS zmodellerui ztreditport zscene zdocument zscene_testsupport zgeometry_mesh)
# The adjustment tests run the shift and scale plug-ins the layers name; the
# plug-in folders come later in the tree, so the link waits for the end.
function(zintra_editviews_operations)
  foreach(operation ShiftSix ScaleSix)
    if(TARGET operation_${operation})
      add_dependencies(editviews_events_tests operation_${operation})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL zintra_editviews_operations)
