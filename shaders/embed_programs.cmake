# Writes OUT: a C++ table of the GLSL files in SOURCES (a ;-list), each as a
# raw string literal under its file name, so the player runs without the
# shaders/ folder beside it.
set(body "// Generated from shaders/*.glsl, *.vert and *.frag; do not edit.\n")
string(APPEND body "#include \"gpu/embedded_shaders.h\"\n\n#include <cstring>\n\nnamespace quib {\n")
string(APPEND body "namespace {\nstruct Entry { const char* name; const char* text; };\n")
string(APPEND body "const Entry kEntries[] = {\n")
foreach(path ${SOURCES})
  get_filename_component(name ${path} NAME)
  file(READ ${path} text)
  string(APPEND body "  {\"${name}\", R\"quibglsl(${text})quibglsl\"},\n")
endforeach()
string(APPEND body "  {nullptr, nullptr}};\n}  // namespace\n\n")
string(APPEND body "const char* embeddedShaderSource(const char* name) {\n")
string(APPEND body "  for (const Entry* e = kEntries; e->name; ++e)\n")
string(APPEND body "    if (std::strcmp(e->name, name) == 0) return e->text;\n")
string(APPEND body "  return nullptr;\n}\n\n}  // namespace quib\n")
file(WRITE ${OUT}.tmp "${body}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.tmp ${OUT})
