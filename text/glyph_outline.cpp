// Glyph outlines from FreeType in em units, curves flattened to chords.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

#include "text/font_library.h"
#include "text/glyph_mesh.h"

namespace quib {

namespace {

// Caps the chords of one curve, so a very large curvature or a very small tolerance cannot make an
// unbounded number of points.
constexpr int kMostChordsPerCurve = 256;

// The synthetic oblique's shear (about 12 degrees) and emboldening (1/24 em
// in each direction), as FreeType's own synthesis uses them.
constexpr FT_Fixed kObliqueShear = 0x0366A;
// The emboldening strength is units_per_EM / 24 in integer division: a 2048-unit em gives 85 units
// in each direction.
constexpr int kEmboldenDivisor = 24;

// State shared by the FreeType decomposition callbacks through their user pointer. last holds the
// previous point in font units, unscaled, because each curve callback starts from it; points are
// appended in ems to the last contour of shape.
struct Flattener {
  GlyphShape* shape;
  double scale;      // font units to ems
  double tolerance;  // font units
  OutlinePoint last{};

  // last is updated even when the point is dropped, so the next curve starts from the true
  // position; a scaled point equal to the previous one is skipped, which keeps zero-length edges
  // out of the contour.
  void add(double x, double y) {
    last = {x, y};
    std::vector<OutlinePoint>& contour = shape->contours.back();
    const OutlinePoint p{x * scale, y * scale};
    if (contour.empty() || contour.back() != p) contour.push_back(p);
  }

  // Chords for a curve whose second derivative never exceeds
  // curvature: the distance to the chord is at most curvature / (8 n^2).
  int chords(double curvature) const {
    // Solves curvature / (8 n^2) <= tolerance for n: curvature 800 with tolerance 1 gives
    // sqrt(100) = 10 chords. The result is kept between 1 and kMostChordsPerCurve.
    const double n = std::ceil(std::sqrt(curvature / (8.0 * tolerance)));
    return static_cast<int>(std::clamp(n, 1.0, static_cast<double>(kMostChordsPerCurve)));
  }
};

Flattener& flattener(void* user) { return *static_cast<Flattener*>(user); }

// FreeType calls this first for each contour, so add always finds a contour to append to.
int moveTo(const FT_Vector* to, void* user) {
  Flattener& f = flattener(user);
  f.shape->contours.emplace_back();
  f.add(to->x, to->y);
  return 0;
}

int lineTo(const FT_Vector* to, void* user) {
  flattener(user).add(to->x, to->y);
  return 0;
}

// A quadratic's second derivative is the constant 2(P0 - 2P1 + P2). The points are sampled at t =
// i/n, and the last sample at t = 1 lands exactly on the end point.
int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  Flattener& f = flattener(user);
  const double x0 = f.last[0], y0 = f.last[1];
  const double x1 = control->x, y1 = control->y, x2 = to->x, y2 = to->y;
  const double curvature = 2.0 * std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2);
  const int n = f.chords(curvature);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, s = 1.0 - t;
    f.add(s * s * x0 + 2 * s * t * x1 + t * t * x2, s * s * y0 + 2 * s * t * y1 + t * t * y2);
  }
  return 0;
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  Flattener& f = flattener(user);
  const double x0 = f.last[0], y0 = f.last[1];
  const double x1 = c1->x, y1 = c1->y, x2 = c2->x, y2 = c2->y, x3 = to->x, y3 = to->y;
  // A cubic's second derivative changes linearly between 6(P0 - 2P1 + P2) and 6(P1 - 2P2 + P3), so
  // the larger of the two bounds it over the whole curve.
  const double curvature = 6.0 * std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2),
                                          std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
  const int n = f.chords(curvature);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, s = 1.0 - t;
    const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
    f.add(a * x0 + b * x1 + c * x2 + d * x3, a * y0 + b * y1 + c * y2 + d * y3);
  }
  return 0;
}

// Contours of fewer than three points enclose nothing; a repeated first
// point closes nothing.
void tidy(GlyphShape& shape) {
  // Dropping the repeated point runs before the size filter, so a contour of four points whose
  // last equals its first is kept as a triangle.
  for (std::vector<OutlinePoint>& contour : shape.contours) {
    if (contour.size() > 1 && contour.front() == contour.back()) contour.pop_back();
  }
  std::erase_if(shape.contours, [](const std::vector<OutlinePoint>& c) { return c.size() < 3; });
}

}  // namespace

uint32_t glyphIndexOfByte(FontFace& font, uint8_t byte) {
  FT_Face face = font.handle();
  // With a symbol charmap, 0xF000 + byte is tried first (byte 0x41 gives 0xF041), then the byte
  // itself. Other faces map the byte through Windows-1252 to Unicode.
  if (face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL) {
    const FT_UInt index = FT_Get_Char_Index(face, 0xF000u + byte);
    return index != 0 ? index : FT_Get_Char_Index(face, byte);
  }
  return FT_Get_Char_Index(face, codePointOfByte(byte));
}

GlyphShape glyphShape(FontFace& font, uint8_t byte, float deviation) {
  GlyphShape shape;
  FT_Face face = font.handle();
  if (!face || face->units_per_EM == 0) return shape;
  // FT_LOAD_NO_SCALE keeps the outline in font units, and scale turns them into ems: with a
  // 2048-unit em, x = 1024 becomes 0.5.
  if (FT_Load_Glyph(face, glyphIndexOfByte(font, byte), FT_LOAD_NO_SCALE) != 0) return shape;
  FT_GlyphSlot slot = face->glyph;
  const double scale = 1.0 / face->units_per_EM;
  double advance = static_cast<double>(slot->advance.x);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Outline& outline = slot->outline;
    if (font.syntheticItalic()) {
      // A 16.16 matrix {xx, xy, yx, yy}: x' = x + shear * y, so points slant right in proportion
      // to their height.
      FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
      FT_Outline_Transform(&outline, &shear);
    }
    if (font.syntheticBold()) {
      const FT_Pos strength = face->units_per_EM / kEmboldenDivisor;
      FT_Outline_EmboldenXY(&outline, strength, strength);
      // Only a positive advance grows with the emboldening, so a glyph with no advance stays at
      // zero.
      if (advance > 0) advance += strength;
    }
    // Only the PostScript orientation fills left of the travel; every other result counts as
    // filling right.
    shape.fillsRight = FT_Outline_Get_Orientation(&outline) != FT_ORIENTATION_POSTSCRIPT;
    // The deviation is converted from ems to font units: 0.01 em at 2048 units gives 20.48.
    // Anything below 1 is raised to 1.
    double tolerance = static_cast<double>(deviation) / scale;
    if (!(tolerance >= 1.0)) tolerance = 1.0;  // NaN too
    Flattener f{&shape, scale, tolerance};
    const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    // If decomposition fails, the partial contours are dropped, so the glyph is blank but keeps
    // its advance.
    if (FT_Outline_Decompose(&outline, &funcs, &f) != 0) shape.contours.clear();
    tidy(shape);
  }
  // Glyphs that are not outlines give no contours but still report their advance.
  shape.advance = advance * scale;
  return shape;
}

}  // namespace quib
