// The one-time GL set-up: extension entry points, required extensions,
// default state, limits and the swap interval.
#include "platform/gl.h"

#include <SDL.h>

#include <cstring>

#include "engine/log.h"
#include "platform/extension_list.h"

#ifndef GL_MAX_MULTISAMPLE_COVERAGE_MODES_NV
// Defined here when the system glext header lacks it, so readLimits can still query the
// coverage-mode count; a context that does not know the query raises an error, which readLimits
// drains.
#define GL_MAX_MULTISAMPLE_COVERAGE_MODES_NV 0x8E11
#endif

namespace quib {

namespace {

// The one process-wide GL state: the extension table, the limits, and whether ensureGLReady has
// finished. It is reached only through glState.
struct GLState {
  GLExtensions extensions;
  GLLimits limits;
  bool ready = false;
};

// A function-local static, so the state is built on the first call and not when the program loads.
GLState& glState() {
  static GLState state;
  return state;
}

// Stores the looked-up address even when it is null, so a missing entry point leaves its slot null
// for callers to test before calling.
template <typename Fn>
bool loadEntryPoint(Fn& slot, const char* name) {
  slot = reinterpret_cast<Fn>(SDL_GL_GetProcAddress(name));
  if (slot) return true;
  log("    %s failed.\n", name);
  return false;
}

bool loadEntryPoints(GLExtensions& x) {
  bool all = true;
// The load comes before "&& all", so every entry point is still tried and logged after one has
// failed.
#define QUIB_GL_LOAD(type, name) all = loadEntryPoint(x.name, #name) && all;
  QUIB_GL_ENTRY_POINTS(QUIB_GL_LOAD)
#undef QUIB_GL_LOAD
  return all;
}

constexpr const char* kRequiredExtensions[] = {
    "GL_EXT_texture_filter_anisotropic", "GL_ARB_multitexture",
    "GL_ARB_texture_border_clamp",       "GL_ARB_texture_mirrored_repeat",
    "GL_EXT_blend_subtract",             "GL_ARB_texture_cube_map",
    "GL_ARB_vertex_buffer_object",       "GL_EXT_stencil_wrap",
    "GL_ARB_shading_language_100",       "GL_ARB_vertex_shader",
    "GL_ARB_fragment_shader",            "GL_ARB_vertex_program",
};

// Same order as in loadEntryPoints: hasExtension runs, and logs, for every name even after a miss.
bool checkRequiredExtensions() {
  bool all = true;
  for (const char* name : kRequiredExtensions) all = hasExtension(name) && all;
  return all;
}

void setDefaultState() {
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  glEnable(GL_NORMALIZE);
  glClearStencil(0);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
}

// Queries of limits the context does not know raise a GL error and leave
// the value alone; the error is drained so nobody else sees it.
void readLimits(GLLimits& limits) {
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limits.maxTextureSize);
  glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &limits.maxAnisotropy);
  glGetIntegerv(GL_MAX_SAMPLES_EXT, &limits.maxSamples);
  glGetIntegerv(GL_MAX_MULTISAMPLE_COVERAGE_MODES_NV, &limits.coverageModes);
  while (glGetError() != GL_NO_ERROR) {
  }
}

}  // namespace

// Matches name only as a whole space-separated word: a hit must start the list or follow a space,
// and end at a space or at the list's end. With list "GL_ARB_multitexture_x GL_ARB_multitexture",
// the first hit is followed by '_' and rejected; the search resumes one byte later, and the second
// hit ends at '\0' and is accepted. A null list or an empty name gives false.
bool extensionListHas(const char* list, const std::string& name) {
  if (!list || name.empty()) return false;
  const size_t length = name.size();
  for (const char* at = std::strstr(list, name.c_str()); at;
       at = std::strstr(at + 1, name.c_str())) {
    // at[-1] is read only when at lies past the list's first byte.
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == ' ' || at[length] == '\0';
    if (starts && ends) return true;
  }
  return false;
}

GLExtensions& glx() { return glState().extensions; }
const GLLimits& glLimits() { return glState().limits; }
bool glReady() { return glState().ready; }

bool hasExtension(const std::string& name) {
  const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (extensionListHas(list, name)) return true;
  // There is no window-system extension string to look in as a fallback.
  log("GL Extension Error: %s is not supported.\n", name.c_str());
  return false;
}

void ensureGLReady() {
  GLState& state = glState();
  // Repeat calls return at once. A set-up with missing pieces still marks itself ready below, so
  // it is never retried.
  if (state.ready) return;
  bool all = loadEntryPoints(state.extensions);
  all = checkRequiredExtensions() && all;
  if (!all) {
    log("WARNING ! Could not load all extensions. \n Some functionalities will not work. "
        "Vazezevuve could crash.");
  }
  setDefaultState();
  readLimits(state.limits);
  // Interval 1 ties swaps to the display refresh; the call's result is not checked.
  SDL_GL_SetSwapInterval(1);
  state.ready = true;
}

}  // namespace quib
