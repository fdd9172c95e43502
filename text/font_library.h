// Fonts for the whole program: the font table's face names, their
// resolution to installed files, FreeType faces, and glyph and text
// rasterisation into 8-bit coverage. The loading screen, the Text bitmap
// generator and the outline fonts of 3D text all use this module.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace quib {

// The table the Font parameters index: 11 face names. An index above 10
// selects entry 10; a negative one too (it names no face, so the default
// substitution applies).
constexpr int kFontTableSize = 11;
const char* fontTableName(int index);

// The file holding the face, looked up by our substitution list first
// (the usual proprietary face names map to metric-compatible free faces),
// then by fontconfig, which always offers some default face. A file
// named "<face>.ttf" or "<face>.otf" in a "fonts" folder beside the player
// (or, failing that, in the working directory) wins over both: faces that
// are installed with the player. Empty only when no font is installed.
std::string resolveFace(const std::string& name, bool bold, bool italic);

// Characters are Windows-1252 bytes; this is the code point of one.
uint32_t codePointOfByte(uint8_t byte);

// One FreeType face with its own library instance. Style that the file
// lacks (bold, italic) is synthesised when glyphs are rendered.
class FontFace {
 public:
  // Resolves and opens the face. A file that cannot be opened is logged
  // and the default face opened instead; null when none can be.
  static std::unique_ptr<FontFace> open(const std::string& name, bool bold, bool italic);
  static std::unique_ptr<FontFace> openFile(const std::string& path, bool bold, bool italic);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  // Pixel size, as the two kinds of requested font height mean it: the
  // character (em) height, or the cell height (ascent + descent).
  bool setCharacterHeight(int pixels);
  bool setCellHeight(int pixels);

  // Metrics of the current size in whole pixels.
  int ascent() const;
  int descent() const;  // positive, below the baseline
  int lineHeight() const { return ascent() + descent(); }

  // Style asked for but missing from the file, made up at rendering.
  bool syntheticBold() const { return syntheticBold_; }
  bool syntheticItalic() const { return syntheticItalic_; }
  const std::string& path() const { return path_; }
  FT_FaceRec_* handle() const { return face_; }  // for outline access (3D text)

 private:
  FontFace() = default;
  bool applyEmSize(double emPixels);

  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
  std::string path_;
  double emPixels_ = 0;
  bool syntheticBold_ = false, syntheticItalic_ = false;
};

// A rendered glyph: coverage 0..255, top row first. left and top place the
// image relative to the pen on the baseline (top counts upwards); advance
// is the pen's move in whole pixels.
struct GlyphImage {
  int width = 0;
  int rows = 0;
  int left = 0;
  int top = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;
};

// antialiased false gives hard 0/255 coverage.
GlyphImage renderGlyph(FontFace& face, uint32_t codePoint, bool antialiased);

// An 8-bit coverage surface, top row first, initially 0 (black).
struct CoverageImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  CoverageImage() = default;
  CoverageImage(int w, int h);
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

enum class TextAlign { Left = 0, Centre = 1, Right = 2 };

// Where and how a string is laid out: lines start at top and follow each
// other by the face's line height; they break at '\n' (a "\r\n" pair is
// one break) and, with wordWrap, between words where a word would pass
// right. A word wider than the box stays whole. Alignment is within left ..
// right. Nothing is clipped except at the surface's edges.
struct TextBox {
  int left = 0;
  int top = 0;
  int right = 0;
  TextAlign align = TextAlign::Left;
  bool wordWrap = true;
  bool antialiased = true;
};

// Width in pixels of one line of Windows-1252 text (the sum of advances).
int textWidth(FontFace& face, std::string_view line, bool antialiased = true);

// Draws the text as white coverage onto the surface (each pixel keeps the
// larger of its value and the glyph's coverage).
void drawText(FontFace& face, std::string_view text, const TextBox& box, CoverageImage& surface);

}  // namespace quib
