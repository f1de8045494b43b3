# The sanitizer builds carry the suppressions of scripts/lsan.supp or
# scripts/tsan.supp in every executable, where the runtime asks
# __lsan_default_suppressions or __tsan_default_suppressions for them: a
# program copied elsewhere, or run by a user who cannot read the checkout,
# needs no suppressions file. A file the environment names still adds its own.
if(ZINTRA_SANITIZE)
  set(zintra_suppressions_file ${CMAKE_SOURCE_DIR}/scripts/lsan.supp)
  set(zintra_suppressions_function __lsan_default_suppressions)
elseif(ZINTRA_TSAN)
  set(zintra_suppressions_file ${CMAKE_SOURCE_DIR}/scripts/tsan.supp)
  set(zintra_suppressions_function __tsan_default_suppressions)
endif()

if(zintra_suppressions_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zintra_suppressions_file})
  file(READ ${zintra_suppressions_file} zintra_suppressions)
  # The source names no folder of this clone, so that a compiler cache serves every clone.
  file(RELATIVE_PATH zintra_suppressions_name ${CMAKE_SOURCE_DIR} ${zintra_suppressions_file})
  if(zintra_suppressions MATCHES "\\)supp\"")
    message(FATAL_ERROR "${zintra_suppressions_file} holds the text that ends the string: )supp\"")
  endif()
  # Written only when it changes, so that a new configure rebuilds nothing.
  string(CONCAT zintra_suppressions_source
         "// Made from @zintra_suppressions_name@ by CMake.\n"
         "extern \"C\" const char* @zintra_suppressions_function@() {\n"
         "    return R\"supp(@zintra_suppressions@)supp\";\n"
         "}\n")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/sanitizer/Suppressions.cpp
       CONTENT "${zintra_suppressions_source}" @ONLY)
  add_library(zintra_sanitizer_suppressions OBJECT ${CMAKE_BINARY_DIR}/sanitizer/Suppressions.cpp)
  # Every executable made after this, in every folder; shared objects go
  # without, so that the definition is the program's own.
  link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:zintra_sanitizer_suppressions>")
endif()
