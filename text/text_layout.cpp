// Laying out and drawing strings into a coverage surface.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <array>
#include <optional>

#include "text/font_library.h"

namespace quib {

namespace {

// Advances of the 256 byte values at the face's current size, measured on
// first use.
class AdvanceTable {
 public:
  // A per-call cache holding a reference to the face, so it must not outlive the face.
  AdvanceTable(FontFace& font, bool antialiased) : font_(font), antialiased_(antialiased) {}

  int operator[](uint8_t byte) {
    // optional tells "not yet measured" apart from a measured zero, so a glyph that fails to load
    // is not loaded again.
    if (!advances_[byte]) advances_[byte] = measure(codePointOfByte(byte));
    return *advances_[byte];
  }

  int width(std::string_view text) {
    int total = 0;
    for (char c : text) total += (*this)[static_cast<uint8_t>(c)];
    return total;
  }

 private:
  int measure(uint32_t codePoint) {
    FT_Face face = font_.handle();
    if (!face || !face->size) return 0;
    const FT_Int32 flags = antialiased_ ? FT_LOAD_DEFAULT : FT_LOAD_TARGET_MONO;
    // Uses the same load flags and emboldening as renderGlyph, so the measured widths match the
    // distance the pen moves when drawing.
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, codePoint), flags) != 0) return 0;
    if (font_.syntheticBold()) FT_GlyphSlot_Embolden(face->glyph);
    return static_cast<int>((face->glyph->advance.x + 32) >> 6);
  }

  FontFace& font_;
  bool antialiased_;
  std::array<std::optional<int>, 256> advances_;
};

// Splits at '\n' (with an optional '\r' before it) and at a lone '\r'.
std::vector<std::string_view> splitParagraphs(std::string_view text) {
  // "a\r\nb" gives "a" and "b"; "a\n" gives "a" and ""; empty text gives one empty paragraph.
  std::vector<std::string_view> paragraphs;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    paragraphs.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  paragraphs.push_back(text.substr(start));
  return paragraphs;
}

std::string_view trimTrailingSpaces(std::string_view line) {
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return line;
}

// Breaks one paragraph between words so that each line fits the width
// where it can; a single word wider than the box is its own line.
void wrapParagraph(std::string_view paragraph, int boxWidth, AdvanceTable& advances,
                   std::vector<std::string_view>& lines) {
  size_t lineStart = 0;
  size_t pos = 0;
  while (true) {
    size_t wordStart = paragraph.find_first_not_of(' ', pos);
    if (wordStart == std::string_view::npos) break;
    size_t wordEnd = paragraph.find(' ', wordStart);
    if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
    // The candidate runs from the line's start through the current word, spaces included. With
    // 10-pixel characters and a width of 50, "aa bb" fits, but "aa bb cc" measures 80, so the line
    // breaks before "cc".
    const std::string_view candidate = paragraph.substr(lineStart, wordEnd - lineStart);
    // wordStart > lineStart keeps a word that is too wide on its own on the line, instead of
    // emitting an empty line before it.
    if (advances.width(candidate) > boxWidth && wordStart > lineStart) {
      lines.push_back(trimTrailingSpaces(paragraph.substr(lineStart, wordStart - lineStart)));
      lineStart = wordStart;
    }
    pos = wordEnd;
  }
  // Leading spaces of a paragraph stay on its first line. A paragraph of spaces only gives one
  // empty line.
  lines.push_back(trimTrailingSpaces(paragraph.substr(lineStart)));
}

void blendGlyph(const GlyphImage& glyph, int originX, int originY, CoverageImage& surface) {
  for (int gy = 0; gy < glyph.rows; ++gy) {
    const int sy = originY + gy;
    if (sy < 0 || sy >= surface.height) continue;
    for (int gx = 0; gx < glyph.width; ++gx) {
      const int sx = originX + gx;
      if (sx < 0 || sx >= surface.width) continue;
      uint8_t& target = surface.pixels[static_cast<size_t>(sy) * surface.width + sx];
      const uint8_t value = glyph.coverage[static_cast<size_t>(gy) * glyph.width + gx];
      // Keeps the larger coverage instead of adding, so overlapping glyphs do not add up. Pixels
      // outside the surface are skipped.
      if (value > target) target = value;
    }
  }
}

int lineStartX(const TextBox& box, int lineWidth) {
  switch (box.align) {
    // Uses integer division: left 0, right 101 and width 50 give 25.
    case TextAlign::Centre: return box.left + (box.right - box.left - lineWidth) / 2;
    case TextAlign::Right: return box.right - lineWidth;
    case TextAlign::Left: break;
  }
  return box.left;
}

}  // namespace

// Negative sizes become 0, giving an empty pixel buffer.
CoverageImage::CoverageImage(int w, int h)
    : width(w > 0 ? w : 0), height(h > 0 ? h : 0),
      pixels(static_cast<size_t>(width) * height, 0) {}

int textWidth(FontFace& face, std::string_view line, bool antialiased) {
  AdvanceTable advances(face, antialiased);
  return advances.width(line);
}

void drawText(FontFace& face, std::string_view text, const TextBox& box, CoverageImage& surface) {
  AdvanceTable advances(face, box.antialiased);
  std::vector<std::string_view> lines;
  for (std::string_view paragraph : splitParagraphs(text)) {
    if (box.wordWrap) {
      wrapParagraph(paragraph, box.right - box.left, advances, lines);
    } else {
      lines.push_back(paragraph);
    }
  }
  const int lineHeight = face.lineHeight();
  int baseline = box.top + face.ascent();
  for (std::string_view line : lines) {
    // Stops once a line's top is at or below the surface's bottom. Lines starting above the
    // surface are still drawn and clipped.
    if (baseline - face.ascent() >= surface.height) break;  // the rest is below the surface
    int penX = lineStartX(box, advances.width(line));
    for (char c : line) {
      const uint8_t byte = static_cast<uint8_t>(c);
      const GlyphImage glyph = renderGlyph(face, codePointOfByte(byte), box.antialiased);
      // glyph.top lies above the baseline while surface rows grow downward, hence the subtraction;
      // glyph.left offsets the bitmap from the pen.
      blendGlyph(glyph, penX + glyph.left, baseline - glyph.top, surface);
      penX += glyph.advance;
    }
    baseline += lineHeight;
  }
}

}  // namespace quib
