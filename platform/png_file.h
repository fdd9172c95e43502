// Writing an RGBA picture as a PNG file.
#pragma once
#include <string>

#include "platform/framebuffer.h"

namespace quib {

// Eight bits per channel, with alpha. Logs and returns false when the file
// cannot be written or the image is empty.
bool writePNG(const std::string& path, const RgbaImage& image);

}  // namespace quib
