# The edit views window's selection, scene and camera methods, item
# attributes and the hierarchy panel, behind the seam the main window fills.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/include/zeditviews/ViewsShell.h
  ${CMAKE_CURRENT_LIST_DIR}/src/ViewMethods.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ItemAttributes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/GroupUndo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/BuilderFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/BranchScaling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/include/zeditviews/frmHierarchy.h
  ${CMAKE_CURRENT_LIST_DIR}/src/frmHierarchy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../shell/src/frmMainViewsShell.cpp)
target_link_libraries(zmodellerui PRIVATE zgeometry_mesh zdocument)

zintra_add_test(NAME editviews_methods_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ViewMethodsTest.cpp
  LIBS zmodellerui ztreditport zscene zdocument zscene_testsupport)

zintra_add_test(NAME editviews_hierarchy_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/HierarchyTest.cpp
  LIBS zmodellerui ztreditport zscene zdocument zscene_testsupport)

zintra_add_test(NAME editviews_branch_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/BranchScalingTest.cpp
  LIBS zmodellerui ztreditport zscene zdocument zscene_testsupport zgeometry_mesh)
# Stand-ins of the shift and scale plug-ins, in a folder of the tests' own.
set(EDITVIEWS_TEST_OPERATIONS ${CMAKE_BINARY_DIR}/tests/editviews/Operations)
foreach(plugin ShiftSix ScaleSix)
  add_library(editviews_test_op_${plugin} MODULE ${CMAKE_CURRENT_LIST_DIR}/tests/plugins/${plugin}.cpp)
  target_link_libraries(editviews_test_op_${plugin} PRIVATE zoperation)
  set_target_properties(editviews_test_op_${plugin} PROPERTIES
    PREFIX "" OUTPUT_NAME ${plugin} LIBRARY_OUTPUT_DIRECTORY ${EDITVIEWS_TEST_OPERATIONS})
  add_dependencies(editviews_branch_tests editviews_test_op_${plugin})
endforeach()
target_compile_definitions(editviews_branch_tests PRIVATE
  EDITVIEWS_TEST_OPERATIONS="${EDITVIEWS_TEST_OPERATIONS}")
