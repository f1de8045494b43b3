# The edit tools and their cursors, the view-wide edit settings, the
# modelling toolbar, the program modes, the active selection and item kinds.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/include/zmodes/ItemKinds.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zmodes/Modes.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zmodes/RelaxedPose.h
  ${CMAKE_CURRENT_LIST_DIR}/src/RelaxedPose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/EditTools.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ModellingToolbar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ProgramModes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ViewSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ItemKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainSelection.cpp)
target_include_directories(zmodellerui PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)

zintra_add_test(NAME modes_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ModesFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/tests/SelectionKindsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/EditToolsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/ViewSettingsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/ProgramModesTest.cpp
  LIBS zmodellerui ztreditport zdocument zdao_testsupport zcom_testsupport SQLite::SQLite3)

# The edit tools' cursors.
zintra_system_files(zmodellerui zmodellerui_tool_cursors
  ${CMAKE_CURRENT_LIST_DIR}/System/arrowp.cur ${CMAKE_CURRENT_LIST_DIR}/System/groupsel.cur
  ${CMAKE_CURRENT_LIST_DIR}/System/arrows.cur ${CMAKE_CURRENT_LIST_DIR}/System/deform.cur
  ${CMAKE_CURRENT_LIST_DIR}/System/paint.cur ${CMAKE_CURRENT_LIST_DIR}/System/fill.cur
  ${CMAKE_CURRENT_LIST_DIR}/System/arrowa.cur ${CMAKE_CURRENT_LIST_DIR}/System/eyedropper.cur
  ${CMAKE_CURRENT_LIST_DIR}/System/shadowtarget.cur
  ${CMAKE_CURRENT_LIST_DIR}/System/rotationaxis.cur)
