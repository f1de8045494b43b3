# The main window's scene procedures: the scene at the current time, bone
# relaxing, the hierarchy-wide commands, skin attachment and the component
# commands' enabling.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/include/zmodes/ModeHooks.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zmodes/OperationPalette.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zmodes/SceneAtTime.h
  ${CMAKE_CURRENT_LIST_DIR}/src/ModeSteps.h
  ${CMAKE_CURRENT_LIST_DIR}/src/ModeHooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainEnabling.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainComponentCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainHierarchy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainSceneAtTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainSkins.cpp)
target_include_directories(zmodellerui PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)

zintra_add_test(NAME modes_scene_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/SceneFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/tests/HierarchyCommandsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/EnablingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/SceneAtTimeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/SkinsTest.cpp
  LIBS zmodellerui ztreditport zdocument zdao_testsupport zcom_testsupport SQLite::SQLite3)

# The tests' plug-ins, each in a folder of its own (never the program's
# Operations folder): name and the selection types it supports (bits).
function(modes_test_plugin target folder name types)
  add_library(${target} MODULE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/plugins/Selective.cpp)
  target_link_libraries(${target} PRIVATE zoperation)
  target_compile_definitions(${target} PRIVATE OP_NAME="${name}" OP_TYPES=${types})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
                        LIBRARY_OUTPUT_DIRECTORY ${folder})
endfunction()
set(MODES_TEST_OPERATIONS ${CMAKE_BINARY_DIR}/tests/modes/Operations)
foreach(spec "Swirl;1" "Burst;2" "Facets;2" "Objects;1")
  list(GET spec 0 name)
  list(GET spec 1 types)
  modes_test_plugin(modes_test_op_${name} ${MODES_TEST_OPERATIONS} ${name} ${types})
  add_dependencies(modes_scene_tests modes_test_op_${name})
endforeach()
target_compile_definitions(modes_scene_tests PRIVATE
  MODES_TEST_OPERATIONS="${MODES_TEST_OPERATIONS}")
# The modes benchmark's 40 palette plug-ins, supporting object and face selections.
foreach(i RANGE 1 40)
  modes_test_plugin(modes_bench_op_Bench${i} ${CMAKE_BINARY_DIR}/bench/modes/Operations Bench${i} 3)
endforeach()
