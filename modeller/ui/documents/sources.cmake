find_package(SQLite3 REQUIRED)
# The scene documents: opening, loading, recovering and saving them, the
# scene properties, texture look-up, the File menu, recently used files and
# the undo stacks with their engines. Main-window members live here too.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/include/zdocuments/modMainDocument.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zdocuments/RecentFiles.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zdocuments/SceneProperties.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zdocuments/TextureLookup.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zdocuments/UndoStack.h
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainUndo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/modMainDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/RecentFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/SceneProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/TextureLookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/UndoStack.cpp)
target_include_directories(zmodellerui PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)

zintra_add_test(NAME documents_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DocumentFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/tests/LoadSaveTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/PropertiesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/UndoTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/UndoOfItemsTest.cpp
  LIBS zmodellerui ztreditport zdocument zdao_testsupport zcom_testsupport SQLite::SQLite3)
