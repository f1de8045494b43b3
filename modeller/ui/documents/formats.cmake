# Model formats (the Export and Import menus, the converter on the model
# library), the whole-scene mesh helpers, the compaction commands, the
# clipboard commands, component drops and the texture picker.
find_package(assimp REQUIRED)
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/include/zdocuments/ClipboardCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zdocuments/Compaction.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zdocuments/ComponentDrop.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zdocuments/ModelConverter.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zdocuments/ModelFormats.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zdocuments/SceneMeshes.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zdocuments/TexturePicker.h
  ${CMAKE_CURRENT_LIST_DIR}/src/ClipboardCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/Compaction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ComponentDrop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ModelConverter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ModelFormats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/SceneMeshes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/TexturePicker.cpp)
target_link_libraries(zmodellerui PRIVATE assimp::assimp)

zintra_add_test(NAME formats_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DocumentFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/tests/ClipboardCommandsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/CompactionTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/ComponentDropTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/ModelFormatsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/SceneMeshesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/TexturePickerTest.cpp
  LIBS zmodellerui ztreditport zdocument zdao_testsupport zcom_testsupport SQLite::SQLite3
       zgeometry_mesh assimp::assimp)
