// FreeType faces and their sizes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>

#include "engine/log.h"
#include "text/font_library.h"

namespace quib {

namespace {

// The face's ascent and descent in font units as the requested heights
// count them: the Windows metrics of the OS/2 table where present.
void verticalExtent(FT_Face face, double& ascent, double& descent) {
  // The OS/2 table is absent from some font files, in which case this is null.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // An OS/2 table whose two Windows metrics add up to 0 is ignored. The face's own ascender is
  // used instead, and its descender is negated because FreeType stores it as a negative number.
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
    return;
  }
  ascent = face->ascender;
  descent = -face->descender;
}

}  // namespace

// The order is: resolve the name, open that file, and if it cannot be opened, open the default
// face that resolveFace("") gives.
std::unique_ptr<FontFace> FontFace::open(const std::string& name, bool bold, bool italic) {
  const std::string path = resolveFace(name, bold, italic);
  if (path.empty()) return nullptr;
  if (std::unique_ptr<FontFace> face = openFile(path, bold, italic)) return face;
  // A damaged or unreadable file (logged): the default face instead.
  const std::string fallback = resolveFace("", bold, italic);
  // If the default resolves to the same file that just failed, it is not tried again.
  if (fallback.empty() || fallback == path) return nullptr;
  return openFile(fallback, bold, italic);
}

std::unique_ptr<FontFace> FontFace::openFile(const std::string& path, bool bold, bool italic) {
  std::unique_ptr<FontFace> font(new FontFace);
  // Each face has its own FreeType library. The handles are set back to null on failure so the
  // destructor frees only what was created.
  if (FT_Init_FreeType(&font->library_) != 0) {
    font->library_ = nullptr;
    log("FreeType could not be started.\n");
    return nullptr;
  }
  if (FT_New_Face(font->library_, path.c_str(), 0, &font->face_) != 0) {
    font->face_ = nullptr;
    log("Cannot open the font file %s.\n", path.c_str());
    return nullptr;
  }
  // Returning here drops the unique_ptr, and its destructor releases both the face and the
  // library.
  if (!FT_IS_SCALABLE(font->face_)) {
    log("The font file %s has no outlines.\n", path.c_str());
    return nullptr;
  }
  // Symbol faces have no Unicode map; their characters sit in the symbol map.
  if (FT_Select_Charmap(font->face_, FT_ENCODING_UNICODE) != 0) {
    FT_Select_Charmap(font->face_, FT_ENCODING_MS_SYMBOL);
  }
  font->path_ = path;
  // Bold or italic is synthesised only when it is asked for and the face's style flags lack it.
  font->syntheticBold_ = bold && !(font->face_->style_flags & FT_STYLE_FLAG_BOLD);
  font->syntheticItalic_ = italic && !(font->face_->style_flags & FT_STYLE_FLAG_ITALIC);
  return font;
}

FontFace::~FontFace() {
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

bool FontFace::applyEmSize(double emPixels) {
  // Written as !(emPixels >= 1.0) so that NaN is rejected along with sizes below 1. Sizes above
  // 16384 are rejected too.
  if (!(emPixels >= 1.0) || emPixels > 16384.0) {
    log("Font size %g is out of range.\n", emPixels);
    return false;
  }
  // FreeType sizes are in 26.6 fixed point: 12.5 pixels is 800. At 72 dpi, a point is one pixel.
  const auto size = static_cast<FT_F26Dot6>(std::lround(emPixels * 64.0));
  if (FT_Set_Char_Size(face_, 0, size, 72, 72) != 0) return false;
  emPixels_ = emPixels;
  return true;
}

bool FontFace::setCharacterHeight(int pixels) { return applyEmSize(pixels); }

bool FontFace::setCellHeight(int pixels) {
  double ascent = 0, descent = 0;
  verticalExtent(face_, ascent, descent);
  if (ascent + descent <= 0) return applyEmSize(pixels);
  // Worked example: a 20-pixel cell in a face with 2048 units per em, ascent 1854 and descent 434
  // gives an em of 20 × 2048 / 2288 ≈ 17.9 pixels.
  return applyEmSize(pixels * face_->units_per_EM / (ascent + descent));
}

int FontFace::ascent() const {
  double ascent = 0, descent = 0;
  verticalExtent(face_, ascent, descent);
  // Font units are scaled by the em size last set, so before any size is set this gives 0.
  return static_cast<int>(std::lround(ascent * emPixels_ / face_->units_per_EM));
}

int FontFace::descent() const {
  double ascent = 0, descent = 0;
  verticalExtent(face_, ascent, descent);
  return static_cast<int>(std::lround(descent * emPixels_ / face_->units_per_EM));
}

}  // namespace quib
