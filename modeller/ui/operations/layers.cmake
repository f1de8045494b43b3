# The operations panel's layer grid, parameter controls, layer commands and
# group runs.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/include/zoperations/GroupSplit.h
  ${CMAKE_CURRENT_LIST_DIR}/src/GroupSplit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/include/zoperations/LayerGridRules.h
  ${CMAKE_CURRENT_LIST_DIR}/src/LayerGridRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/include/zoperations/ParameterEntry.h
  ${CMAKE_CURRENT_LIST_DIR}/src/ParameterEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/include/zoperations/LayerParameterControls.h
  ${CMAKE_CURRENT_LIST_DIR}/src/LayerParameterControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/include/zoperations/ObjectLayers.h
  ${CMAKE_CURRENT_LIST_DIR}/src/ObjectLayersInternal.h
  ${CMAKE_CURRENT_LIST_DIR}/src/ObjectLayersGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ObjectLayersCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ObjectLayersUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/include/zoperations/GroupOperation.h
  ${CMAKE_CURRENT_LIST_DIR}/src/frmOperationsGroup.cpp)
target_link_libraries(zmodellerui PRIVATE zgeometry_mesh)
target_include_directories(zmodellerui PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)

zintra_add_test(NAME operations_layers_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/LayerRulesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/ParameterControlsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/ObjectLayersTest.cpp
  # The layer store's fixture and test plug-ins.
  LIBS zmodellerui zutil zscene zscene_layertestsupport Qt6::Test)
