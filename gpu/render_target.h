// The render-to-texture record every KTexture carries: a framebuffer with
// its colour and depth attachments. It stays empty until the texture is
// first rendered into; the render-surface code fills it in.
#pragma once
#include <cstdint>

namespace quib {

struct RenderTarget {
  int32_t width = 0, height = 0, layers = 0;  // size asked for by the last render

  // The storage size of colour attachment 0 when it is a texture of non-zero
  // size; false otherwise. Drawing a texture that was rendered smaller than
  // its storage samples only the part that holds the image.
  bool colourTextureSize(int32_t& outWidth, int32_t& outHeight) const { return false; }
};

}  // namespace quib
