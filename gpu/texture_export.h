// Writing a texture's image to disk (--export-node of texture outputs).
#pragma once
#include <string>

#include "gpu/ktexture.h"

namespace quib {

// Level 0 as an 8-bit RGBA PNG, top row of the image first; a cube map's
// six faces side by side (+X, -X, +Y, -Y, +Z, -Z). Needs the texture's GL
// context current. False, with a log line, for a texture without image or
// a file that cannot be written.
bool writeTexturePNG(const KTexture& texture, const std::string& path);

}  // namespace quib
