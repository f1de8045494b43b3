# zintra_system_files(<target> <copy target> <file>...): copies data files that
# <target> needs at run time into <bin>/System/, where the programs look.
function(zintra_system_files target copy_target)
  set(outputs)
  foreach(file ${ARGN})
    get_filename_component(file ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(base ${file} NAME)
    set(out ${ZINTRA_BIN_DIR}/System/${base})
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${out}
      DEPENDS ${file})
    list(APPEND outputs ${out})
  endforeach()
  add_custom_target(${copy_target} ALL DEPENDS ${outputs})
  add_dependencies(${target} ${copy_target})
  zintra_program_part(${copy_target})
endfunction()
