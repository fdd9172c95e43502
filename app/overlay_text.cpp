/*
 * Formats one line of text and draws it through an OverlayFont's display lists, one list per byte,
 * at the record's raster position, then steps y down a line. useFont sets the list base first;
 * with no font, print still sets the colour and moves y but draws nothing.
 */
#include "app/overlay_text.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "app/overlay_font.h"
#include "platform/gl.h"

namespace quib {

namespace {

// Drops bytes below 32 because the font has lists only from code 32 upward; bytes 128 to 255 are
// kept.
std::string printable(const char* text) {
  std::string result;
  for (const char* c = text; *c; ++c) {
    if (static_cast<unsigned char>(*c) >= OverlayFont::kFirstCode) result += *c;
  }
  return result;
}

// The glyph lists draw alpha-only pixels; the colour comes in through the
// pixel-transfer bias and the coverage blends it over the frame.
void drawCharacters(int base, const std::string& text, float r, float g, float b) {
  glPushAttrib(GL_LIST_BIT | GL_PIXEL_MODE_BIT | GL_COLOR_BUFFER_BIT);
  glPixelTransferf(GL_RED_BIAS, r);
  glPixelTransferf(GL_GREEN_BIAS, g);
  glPixelTransferf(GL_BLUE_BIAS, b);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Shifts the list base so a byte value names its own list: byte 65 calls base - 32 + 65, the
  // list built for code 65.
  glListBase(static_cast<GLuint>(base - OverlayFont::kFirstCode));
  glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
  glPopAttrib();
}

}  // namespace

void OverlayText::useFont(const OverlayFont* font, int characterHeight) {
  base = font ? font->base() : 0;
  // A character height of 20 pixels gives a line step of 0.09 units.
  lineStep = static_cast<float>(characterHeight) * 0.0045f;
}

void OverlayText::print(const char* format, ...) {
  if (!format) return;
  glColor3f(red, green, blue);
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  glRasterPos3f(x, y, 0);
  if (base > 0) drawCharacters(base, printable(text), red, green, blue);
  y -= lineStep;
}

}  // namespace quib
