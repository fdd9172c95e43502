// Outline fonts for 3D text and lists: one display list per character
// 32..255 of an extruded face, the process-wide cache that shares them, and
// the layout that draws lines and multi-line texts with them.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "text/glyph_mesh.h"

namespace quib {

constexpr int kFirstOutlineChar = 32;
constexpr int kOutlineCharCount = 224;

// A glyph's measures in ems: its black box, the box's upper-left corner
// relative to the pen, and the pen's move.
struct GlyphMetricsFloat {
  float blackBoxX = 0, blackBoxY = 0;
  float originX = 0, originY = 0;
  float cellIncX = 0, cellIncY = 0;
};

class KFont3D {
 public:
  // Records 0..223 describe characters 32..255.
  std::array<GlyphMetricsFloat, 256> glyphs{};
  // The first of 224 consecutive lists; -1 when building failed, 0 for a
  // font made without a name.
  int32_t listBase = 0;
  uint64_t key = 0;
  float maxGlyphHeight = 0;

  KFont3D() = default;
  // Builds the lists with the GL context current. A null face name leaves
  // the font empty.
  KFont3D(const char* faceName, bool bold, bool italic, float deviation, float extrusion);
  ~KFont3D();
  KFont3D(const KFont3D&) = delete;
  KFont3D& operator=(const KFont3D&) = delete;

  // Metrics of a character 32..255.
  const GlyphMetricsFloat& metrics(uint8_t c) const { return glyphs[c - kFirstOutlineChar]; }
  // What a character's list draws, as indexed triangles in ems: texts that
  // stay put merge their glyphs into one draw.
  const IndexedTriangles& geometry(uint8_t c) const { return geometry_[c - kFirstOutlineChar]; }

 private:
  std::array<IndexedTriangles, kOutlineCharCount> geometry_;
};

// h = 31 h + c over the name's bytes (sign-extended, 64-bit), then the
// style, deviation and extrusion folded in. 0 for a null name.
uint64_t fontKey(const char* faceName, bool bold, bool italic, float deviation, float extrusion);

// The cache: one font per face, style, deviation and extrusion. Deviation
// and extrusion not above 0 count as 0. Above 50 fonts it drops every
// font it holds first (fonts that objects hold live on with them).
std::shared_ptr<KFont3D> acquireFont(const char* faceName, bool bold, bool italic,
                                     float deviation, float extrusion);

class FontCache {
 public:
  static constexpr size_t kMostFonts = 50;
  using Key = std::tuple<std::optional<std::string>, bool, bool, float, float>;

  std::shared_ptr<KFont3D> acquire(const char* faceName, bool bold, bool italic, float deviation,
                                   float extrusion);
  size_t size() const { return fonts_.size(); }
  void reset() { fonts_.clear(); }

 private:
  // Keyed on every value, not on the hashed key: fonts whose keys collide
  // stay apart.
  std::map<Key, std::shared_ptr<KFont3D>> fonts_;
};

// The process-wide cache; reset() releases its fonts (with a GL context
// current, since their lists go with the last holder).
FontCache& fontCache();

// 1 + the number of '\n' characters; 0 for a null text.
int lineCount(const char* text);

// The sum of the cell increments of the first `length` characters
// (stopping at a terminating zero), characters below 32 skipped.
float textWidth(const KFont3D& font, const char* text, int length);

// One line at position, glyphs scaled by size, tracking (in glyph units)
// after every character. Characters below 32 are skipped.
void drawLine(int32_t listBase, const float position[3], float size, float tracking,
              const char* text, int length);

// Lines split at '\n', each following the last by size + leading downwards,
// aligned 0 left, 1 centre, 2 right of position.
void drawText(const KFont3D* font, const char* text, const float position[3], float size,
              float tracking, float leading, int alignment);

// The same text as drawText places it, as one mesh of indexed triangles
// in the text's space (empty without a font).
IndexedTriangles textTriangles(const KFont3D* font, const char* text, const float position[3],
                               float size, float tracking, float leading, int alignment);

}  // namespace quib
