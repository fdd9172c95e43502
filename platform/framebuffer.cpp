/*
 * Reads the current draw buffer into a top-down RGBA8 image. OpenGL returns rows bottom-up, so
 * flipRows swaps them after the read. Pixel mode and pack state are pushed before the read and
 * popped after it, so the caller's settings survive.
 */
#include "platform/framebuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/gl.h"

namespace quib {

namespace {

void flipRows(RgbaImage& image) {
  const size_t rowBytes = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> row(rowBytes);
  // Swaps rows from both ends towards the middle; with an odd height the middle row stays put.
  for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = image.pixels.data() + top * rowBytes;
    uint8_t* b = image.pixels.data() + bottom * rowBytes;
    std::memcpy(row.data(), a, rowBytes);
    std::memcpy(a, b, rowBytes);
    std::memcpy(b, row.data(), rowBytes);
  }
}

}  // namespace

RgbaImage readFramebuffer(int width, int height) {
  RgbaImage image;
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * height * 4);
  GLint drawBuffer = GL_BACK;
  // Reads from whichever buffer is being drawn to, keeping GL_BACK if the query does not change
  // it.
  glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
  glPushAttrib(GL_PIXEL_MODE_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glReadBuffer(static_cast<GLenum>(drawBuffer));
  // Rows are packed tightly with no skipping, so each row is width × 4 bytes, matching the
  // vector's size.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glPopClientAttrib();
  glPopAttrib();
  flipRows(image);
  return image;
}

}  // namespace quib
