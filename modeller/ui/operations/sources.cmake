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
