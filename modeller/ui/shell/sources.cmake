# The shell's second half: system validation, view selection and options,
# the display toolbar's drop-downs and hooks, the Help menu's pages.
target_sources(zmodellerui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/include/zshell/modValidateSystem.h
  ${CMAKE_CURRENT_LIST_DIR}/include/zshell/frmValidate.h
  ${CMAKE_CURRENT_LIST_DIR}/src/modValidateSystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmValidate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/frmMainCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/include/zshell/frmViewSelectionDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/src/frmViewSelectionDialog.cpp)

# The validation's test model goes where the validation looks: <bin>/System/.
zintra_system_files(zmodellerui zmodellerui_validation_model
  ${CMAKE_CURRENT_LIST_DIR}/System/zintra.x)

target_sources(shell_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/ValidateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/CommandsTest.cpp)
