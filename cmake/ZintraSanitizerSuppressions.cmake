# The sanitizer builds carry the suppressions of scripts/lsan.supp or
# scripts/tsan.supp in every executable, where the runtime asks
# __lsan_default_suppressions or __tsan_default_suppressions for them: a
# program copied elsewhere, or run by a user who cannot read the checkout,
# needs no suppressions file. A file the environment names still adds its own.
# The address build's executables carry their leak checker's default options
# the same way.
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
  # The address build's leak checker takes a loaded library's thread-local
  # block that lies 16 bytes past a page for one of an old glibc, with a
  # header before it, and scans the range it reads there: its tracer dies at
  # exit (the JPEG library's block came there at every run of one exporter
  # test in some environments). Not following __tls_get_addr loses the
  # checker nothing: glibc takes those blocks from the heap and holds them in
  # the thread's vector of them, which it scans as any other heap block.
  if(ZINTRA_SANITIZE)
    string(APPEND zintra_suppressions_source
           "extern \"C\" const char* __lsan_default_options() {\n"
           "    return \"intercept_tls_get_addr=0\";\n"
           "}\n")
  endif()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/sanitizer/Suppressions.cpp
       CONTENT "${zintra_suppressions_source}" @ONLY)
  add_library(zintra_sanitizer_suppressions OBJECT ${CMAKE_BINARY_DIR}/sanitizer/Suppressions.cpp)
  # Every executable made after this, in every folder; shared objects go
  # without, so that the definition is the program's own.
  link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:zintra_sanitizer_suppressions>")
endif()
