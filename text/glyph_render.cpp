// One glyph to an 8-bit coverage image.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include "text/font_library.h"

namespace quib {

namespace {

void copyGray(const FT_Bitmap& bitmap, GlyphImage& glyph) {
  for (int y = 0; y < glyph.rows; ++y) {
    // Rows are stepped by pitch, which can exceed the width or be negative. The offset is computed
    // in ptrdiff_t.
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < glyph.width; ++x) glyph.coverage[y * glyph.width + x] = row[x];
  }
}

void copyMono(const FT_Bitmap& bitmap, GlyphImage& glyph) {
  for (int y = 0; y < glyph.rows; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < glyph.width; ++x) {
      // Mono rows pack eight pixels per byte, most significant bit first: x = 10 reads byte 1 with
      // mask 0x20.
      const bool set = row[x >> 3] & (0x80 >> (x & 7));
      glyph.coverage[y * glyph.width + x] = set ? 255 : 0;
    }
  }
}

}  // namespace

// Renders at the face's current size. Without a size, or when loading fails, the image is empty
// with zero advance; when rendering fails, the advance is still kept.
GlyphImage renderGlyph(FontFace& font, uint32_t codePoint, bool antialiased) {
  GlyphImage glyph;
  FT_Face face = font.handle();
  if (!face || !face->size) return glyph;
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  const FT_Int32 loadFlags = antialiased ? FT_LOAD_DEFAULT : FT_LOAD_TARGET_MONO;
  if (FT_Load_Glyph(face, index, loadFlags) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  if (font.syntheticItalic()) FT_GlyphSlot_Oblique(slot);
  if (font.syntheticBold()) FT_GlyphSlot_Embolden(slot);
  // The advance is in 26.6 fixed point, and adding 32 rounds it to the nearest pixel: 650 gives
  // 682 >> 6 = 10. It is read after the synthetic styles, so emboldening widens it.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) {
    return glyph;
  }
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  // Pixel modes other than mono and gray leave the coverage at zero.
  glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.rows, 0);
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
    copyMono(bitmap, glyph);
  } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
    copyGray(bitmap, glyph);
  }
  return glyph;
}

}  // namespace quib
