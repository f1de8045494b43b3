# The views' material tools (sampling, applying, the direction highlight),
# the object library and drops, with the seams of the material editor and
# the object library that their panels fill.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/include/zeditviews/MaterialEditor.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zeditviews/ObjectLibrary.h
  ${CMAKE_CURRENT_LIST_DIR}/src/DropPick.h
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiMaterials.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewMultiLibrary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../shell/src/frmMainViewEventsMaterials.cpp)

zintra_add_test(NAME editviews_materials_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/MaterialsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/LibraryDropTest.cpp
  LIBS editviews_events_fixture zgeometry_mesh)
