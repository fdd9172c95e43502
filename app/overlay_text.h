// The loading screen's text writer: a font's lists, the raster position
// of the next line, the line step and the colour.
#pragma once

namespace quib {

class OverlayFont;

struct OverlayText {
  int base = 0;  // the font's list for code 32; 0 when there is no font
  float x = 0;
  float y = 0;
  float lineStep = 1;
  float red = 1, green = 1, blue = 1;

  // Takes the font's lists; the line step follows the character height.
  void useFont(const OverlayFont* font, int characterHeight);

  // Draws one line at (x, y, 0) in the record's colour, blended by the
  // glyphs' coverage, then moves y down by the line step. Control
  // characters have no lists and are skipped.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

}  // namespace quib
