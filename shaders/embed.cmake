# Writes the uber-shader sources into a header as the built-in copy, so the
# program compiles the same text when ./shaders/ is not beside it.
# In: VERTEX, FRAGMENT (source files), OUTPUT (header).
file(READ ${VERTEX} vertex)
file(READ ${FRAGMENT} fragment)
foreach(text vertex fragment)
  string(FIND "${${text}}" ")glsl\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${text} source holds the raw-string delimiter )glsl\"")
  endif()
endforeach()
file(WRITE ${OUTPUT}.tmp
  "// Generated at build time from shaders/v13.txt and shaders/p13.txt.\n"
  "#pragma once\n\nnamespace quib::builtin {\n\n"
  "inline constexpr const char kSuperVertexSource[] = R\"glsl(${vertex})glsl\";\n\n"
  "inline constexpr const char kSuperFragmentSource[] = R\"glsl(${fragment})glsl\";\n\n"
  "}  // namespace quib::builtin\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUTPUT}.tmp ${OUTPUT})
file(REMOVE ${OUTPUT}.tmp)
