# The main window's scene procedures: the scene at the current time, bone
# relaxing, the hierarchy-wide commands, skin attachment and the component
# commands' enabling.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/ModeSteps.h
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainComponentCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainHierarchy.cpp)
target_include_directories(zmodellerui PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)

zintra_add_test(NAME modes_scene_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ModesFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/tests/HierarchyCommandsTest.cpp
  LIBS zmodellerui ztreditport zdocument zdao_testsupport zcom_testsupport SQLite::SQLite3)
