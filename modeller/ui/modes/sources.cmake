# The edit tools and their cursors, the view-wide edit settings, the
# modelling toolbar, the program modes, the active selection and item kinds.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/include/zmodes/ItemKinds.h
  ${CMAKE_CURRENT_LIST_DIR}/src/ItemKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainSelection.cpp)
target_include_directories(zmodellerui PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)

zintra_add_test(NAME modes_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ModesFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/tests/SelectionKindsTest.cpp
  LIBS zmodellerui ztreditport zdocument zdao_testsupport zcom_testsupport SQLite::SQLite3)
