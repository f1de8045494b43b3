# The Edit menu's item commands with their gate, face deletion, Undo and
# Redo, Object Clone and the key-frame drop choice.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/include/zdocuments/modMainEdit.h
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainClone.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainEditMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/modMainDeleteFaces.cpp)
# Face removal, point trimming and mesh optimisation are the plug-ins' own.
target_link_libraries(zmodellerui PRIVATE zplugmesh)

zintra_add_test(NAME editmenu_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/DocumentFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/tests/EditCommandsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/CloneTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/EditFixture.h
  LIBS zscene_testsupport zmodellerui ztreditport zdocument zplugmesh zdao_testsupport zcom_testsupport
       SQLite::SQLite3 Qt6::Test)
