# The operations panel: the palette of tool plug-ins, running an operation
# on an object or a group, the Object Layers grid with its commands and the
# parameter controls; and the main window's side of it.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/include/zoperations/frmOperations.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zoperations/ImageList.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zoperations/OperationsHost.h
  ${CMAKE_CURRENT_LIST_DIR}/src/ImageList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmOperations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmOperationsRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmOperationsLayers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainOperations.cpp)
target_include_directories(zmodellerui PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)

# The continuity map that the unwrap operation is shown with goes where the
# program looks for it: <bin>/System/.
add_custom_command(OUTPUT ${ZINTRA_BIN_DIR}/System/ContinuityMap.bmp
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_LIST_DIR}/System/ContinuityMap.bmp
          ${ZINTRA_BIN_DIR}/System/ContinuityMap.bmp
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/System/ContinuityMap.bmp)
add_custom_target(zmodellerui_continuitymap ALL DEPENDS ${ZINTRA_BIN_DIR}/System/ContinuityMap.bmp)
add_dependencies(zmodellerui zmodellerui_continuitymap)

# Test plug-ins from one source, in two folders of their own (never the
# program's Operations folder): the palette's and the runs'.
function(operations_test_tool folder name class kind)
  add_library(operations_test_${folder}_${name} MODULE ${CMAKE_CURRENT_LIST_DIR}/tests/plugins/TestTool.cpp)
  target_link_libraries(operations_test_${folder}_${name} PRIVATE zoperation)
  target_compile_definitions(operations_test_${folder}_${name} PRIVATE
    TOOL_NAME="${name}" TOOL_CLASS=${class} TOOL_KIND=${kind})
  set_target_properties(operations_test_${folder}_${name} PROPERTIES
    PREFIX "" OUTPUT_NAME ${name} LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/operations/${folder})
  add_dependencies(operations_tests operations_test_${folder}_${name})
endfunction()

zintra_add_test(NAME operations_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/OperationsFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/tests/OperationsFixture.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/PaletteTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/RunTest.cpp
  LIBS zmodellerui ztreditport zscene zdocument zscene_testsupport zgeometry_mesh)
target_compile_definitions(operations_tests PRIVATE
  OPERATIONS_TEST_FOLDER="${CMAKE_BINARY_DIR}/tests/operations")
operations_test_tool(Palette Detail3 3 0)
operations_test_tool(Palette Deform4 4 0)
operations_test_tool(Palette Paint5 5 0)
operations_test_tool(Palette Effect6 6 6)
operations_test_tool(Palette Refuser 4 1)
operations_test_tool(Palette Lower 4 0)
operations_test_tool(Palette Missing 4 5)
operations_test_tool(Run Mover 4 0)
operations_test_tool(Run Failing 4 2)
operations_test_tool(Run Marker 3 3)
operations_test_tool(Run Params 4 4)
operations_test_tool(Run Absent 4 5)
operations_test_tool(Run UnWrapTwo 5 0)
