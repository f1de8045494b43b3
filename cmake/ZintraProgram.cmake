# zintra_program_part(<target>...): marks targets as part of what the started
# modeller loads (its plug-ins, its data folders, the programs it starts), so
# that the target zintra_program builds them all with the program itself.
function(zintra_program_part)
  set_property(GLOBAL APPEND PROPERTY ZINTRA_PROGRAM_PARTS ${ARGN})
endfunction()
