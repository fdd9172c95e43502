// Writing an RGBA picture as a PNG file.
#pragma once
#include <string>

#include "platform/framebuffer.h"

namespace quib {

// Eight bits per channel, with alpha. Logs and returns false when the file
// cannot be written or the image is empty.
bool writePNG(const std::string& path, const RgbaImage& image);

// Reads any PNG back as 8-bit RGBA (for checking written pictures). Empty,
// with a log line, when the file is missing or not a PNG.
RgbaImage readPNG(const std::string& path);

}  // namespace quib
