/*
 * Builds the fixed programs of the render passes from pairs of shader sources and installs each
 * one at its slot in the fixed-program table. kFiles gives each PostProcessProgram its vertex and
 * fragment file names. shaderSource reads a file under shaders/ and falls back to the embedded
 * copy. installPostProcessPrograms compiles every pair whose slot is empty and whose failed flag
 * is clear; the flags last for the whole process, so a broken pair is logged once.
 */
#include "gpu/postprocess_programs.h"

#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/log.h"
#include "gpu/embedded_shaders.h"
#include "gpu/shader_program.h"

namespace quib {
namespace {

struct ProgramFiles {
  const char* vertex;
  const char* fragment;
};

// Rows follow the order of the PostProcessProgram enum, because both kFiles[program] and kFiles[i]
// index by that value.
constexpr std::array<ProgramFiles, kPostProcessProgramCount> kFiles = {{
    {"pp_brcr.vert", "pp_brcr.frag"},
    {"pp_quad.vert", "pp_blur.frag"},
    {"pp_quad.vert", "pp_hsi.frag"},
    {"pp_quad.vert", "pp_sharpen.frag"},
    {"pp_quad.vert", "pp_edgedetect.frag"},
    {"pp_quad.vert", "pp_posterize.frag"},
    {"pp_quad.vert", "pp_displace.frag"},
    {"pp_quad.vert", "pp_perlin.frag"},
    {"dof_depth.vert", "dof_depth.frag"},
    {"pp_quad.vert", "dof_downsample.frag"},
    {"pp_quad.vert", "dof_composite.frag"},
    {"pp_quad.vert", "resize.frag"},
    {"pp_quad.vert", "pp_sharpen_texels.frag"},
    {"pp_quad.vert", "pp_edgedetect_texels.frag"},
}};

// shaders/<name> from the working directory, else the built-in copy.
std::string shaderSource(const char* name) {
  std::ifstream file(std::string("shaders/") + name, std::ios::binary);
  if (file) {
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file counts as absent, so the built-in copy is used instead.
    if (!text.str().empty()) return text.str();
  }
  const char* builtIn = embeddedShaderSource(name);
  if (!builtIn) log("Pass programs: no source %s, neither in shaders/ nor built in\n", name);
  // Empty when neither source exists; installPostProcessPrograms treats an empty source as a
  // failed build.
  return builtIn ? builtIn : "";
}

// One flag per program, kept for the process, so a failed pair is neither compiled nor logged
// again on later installs.
std::array<bool, kPostProcessProgramCount>& failed() {
  static std::array<bool, kPostProcessProgramCount> flags{};
  return flags;
}

}  // namespace

const char* postProcessVertexFile(PostProcessProgram program) { return kFiles[program].vertex; }
const char* postProcessFragmentFile(PostProcessProgram program) {
  return kFiles[program].fragment;
}

void installPostProcessPrograms() {
  for (int i = 0; i < kPostProcessProgramCount; ++i) {
    const auto program = static_cast<PostProcessProgram>(i);
    // A program may be released with the table (player teardown, tests).
    if (fixedProgram(postProcessSlot(program))) continue;
    if (failed()[i]) continue;
    const std::string vertex = shaderSource(kFiles[i].vertex);
    const std::string fragment = shaderSource(kFiles[i].fragment);
    ShaderProgram compiled;
    if (vertex.empty() || fragment.empty() || !compiled.compile(vertex, fragment)) {
      failed()[i] = true;
      log("Pass programs: %s with %s did not build; that pass draws its input unchanged\n",
          kFiles[i].vertex, kFiles[i].fragment);
      continue;
    }
    // Only linked programs reach this call; once the slot is filled, the fixedProgram check skips
    // it on the next install.
    installFixedProgram(postProcessSlot(program), std::move(compiled));
  }
}

}  // namespace quib
