// The GLSL sources of shaders/ built into the player: the fallback when the
// folder is not beside the working directory.
#pragma once

namespace quib {

// The text of the file of that name (e.g. "pp_blur.frag"), null if none.
const char* embeddedShaderSource(const char* name);

}  // namespace quib
