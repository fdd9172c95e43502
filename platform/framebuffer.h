// Reading the picture back from the current GL framebuffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quib {

// Eight-bit RGBA pixels, top row first.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  const uint8_t* at(int px, int py) const {
    return pixels.data() + (static_cast<size_t>(py) * width + px) * 4;
  }
};

// Reads the lower-left width x height pixels of the buffer being drawn to
// (the back buffer before a swap). Empty for a non-positive size.
RgbaImage readFramebuffer(int width, int height);

}  // namespace quib
