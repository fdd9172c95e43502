// The font key and the process-wide cache of outline fonts.
#include "text/font3d.h"

#include <cstdint>

namespace quib {

namespace {

// A NaN fails the comparison too, so NaN, negative and zero values all share the key value 0.
float notBelowZero(float v) { return v > 0 ? v : 0; }  // NaN too

// (int64)(v): values past the 64-bit range (and NaN) saturate instead of
// being undefined.
int64_t truncated(double v) {
  // Just below 2^63 (about 9.22e18), so every value that reaches the cast fits in int64_t.
  constexpr double kLimit = 9.2e18;
  // Only NaN compares unequal to itself.
  if (!(v == v)) return 0;
  if (v >= kLimit) return INT64_MAX;
  if (v <= -kLimit) return INT64_MIN;
  return static_cast<int64_t>(v);
}

}  // namespace

// Worked example: for "Ab", h = 65, then 31 × 65 + 98 = 2113. The arithmetic is done in uint64_t
// so that long names wrap around instead of overflowing a signed value. Bytes above 127 are
// sign-extended and so count as negative.
uint64_t fontKey(const char* faceName, bool bold, bool italic, float deviation, float extrusion) {
  if (!faceName) return 0;
  int64_t h = 0;
  for (const char* c = faceName; *c; ++c) {
    h = static_cast<int64_t>(31 * static_cast<uint64_t>(h) + static_cast<uint64_t>(
                                                                static_cast<int64_t>(*c)));
  }
  const int64_t devPart = truncated(static_cast<double>(deviation) * 1000000.0);
  const int64_t extrusionPart = truncated(static_cast<double>(extrusion) * 100000000.0);
  return static_cast<uint64_t>(h ^ (bold ? 1 : 0) ^ (italic ? 100 : 0) ^ devPart ^ extrusionPart);
}

std::shared_ptr<KFont3D> FontCache::acquire(const char* faceName, bool bold, bool italic,
                                            float deviation, float extrusion) {
  deviation = notBelowZero(deviation);
  extrusion = notBelowZero(extrusion);
  // The check runs before the lookup, so once 51 fonts are held even a font that would have been
  // found is built again. Fonts that callers still hold by shared_ptr outlive the clear.
  if (fonts_.size() > kMostFonts) fonts_.clear();
  // The key uses the values after clamping, and a null name (nullopt) is kept apart from an empty
  // name.
  Key key{faceName ? std::optional<std::string>(faceName) : std::nullopt, bold, italic, deviation,
          extrusion};
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  // Building the font makes its display lists, so acquiring a font not yet cached needs a current
  // GL context.
  auto font = std::make_shared<KFont3D>(faceName, bold, italic, deviation, extrusion);
  fonts_.emplace(std::move(key), font);
  return font;
}

FontCache& fontCache() {
  // The cache is created on first use and lives until the program exits.
  static FontCache cache;
  return cache;
}

std::shared_ptr<KFont3D> acquireFont(const char* faceName, bool bold, bool italic,
                                     float deviation, float extrusion) {
  return fontCache().acquire(faceName, bold, italic, deviation, extrusion);
}

}  // namespace quib
