#include "app/overlay_font.h"

#include <vector>

#include "engine/log.h"
#include "platform/gl.h"
#include "text/font_library.h"

namespace quib {

namespace {

// Moves the raster position without drawing: a one-pixel bitmap with its
// bit clear. (An empty bitmap with no data cannot be put into a display
// list on every driver.)
void moveRaster(float dx, float dy) {
  static const GLubyte clear[4] = {0, 0, 0, 0};
  glBitmap(1, 1, 0, 0, dx, dy, clear);
}

// One glyph: step to its lower-left corner, draw its coverage as alpha
// (GL rows go upwards, so the image is flipped), step on to the next pen
// position on the baseline.
void compileGlyph(const GlyphImage& glyph) {
  const float bottom = static_cast<float>(glyph.top - glyph.rows);
  if (glyph.width > 0 && glyph.rows > 0) {
    std::vector<uint8_t> upward(glyph.coverage.size());
    for (int y = 0; y < glyph.rows; ++y) {
      std::copy_n(glyph.coverage.begin() + static_cast<ptrdiff_t>(y) * glyph.width, glyph.width,
                  upward.begin() + static_cast<ptrdiff_t>(glyph.rows - 1 - y) * glyph.width);
    }
    moveRaster(static_cast<float>(glyph.left), bottom);
    glDrawPixels(glyph.width, glyph.rows, GL_ALPHA, GL_UNSIGNED_BYTE, upward.data());
    moveRaster(static_cast<float>(glyph.advance - glyph.left), -bottom);
  } else {
    moveRaster(static_cast<float>(glyph.advance), 0);
  }
}

}  // namespace

std::unique_ptr<OverlayFont> OverlayFont::create(const std::string& face, bool bold,
                                                 int cellHeight) {
  std::unique_ptr<FontFace> font = FontFace::open(face, bold, false);
  if (!font || !font->setCellHeight(cellHeight)) {
    log("Overlay font %s %d could not be made.\n", face.c_str(), cellHeight);
    return nullptr;
  }
  const GLuint base = glGenLists(kCodeCount);
  if (base == 0) {
    log("Overlay font %s %d: no display lists.\n", face.c_str(), cellHeight);
    return nullptr;
  }
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  for (int i = 0; i < kCodeCount; ++i) {
    const auto byte = static_cast<uint8_t>(kFirstCode + i);
    glNewList(base + i, GL_COMPILE);
    compileGlyph(renderGlyph(*font, codePointOfByte(byte), true));
    glEndList();
  }
  glPopClientAttrib();
  return std::unique_ptr<OverlayFont>(new OverlayFont(base));
}

OverlayFont::~OverlayFont() {
  if (base_ > 0) glDeleteLists(static_cast<GLuint>(base_), kCodeCount);
}

}  // namespace quib
