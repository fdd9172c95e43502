// The handwriting points the scripts hand over every frame (g_hwrcnt and
// g_points), read as (x, y) pairs by the line-art operator. Header-only so
// an operator family can read them without linking the script bridge.
#pragma once
#include <cstdint>
#include <vector>

namespace quib {

struct HandwritingPoints {
  std::vector<int32_t> values;  // values.size() is the count

  int count() const { return static_cast<int>(values.size()); }
  bool present() const { return values.size() > 1; }
  void clear() { values.clear(); }
  void reset() { values = {}; }
};

inline HandwritingPoints& handwritingPoints() {
  static HandwritingPoints points;
  return points;
}

// Reads g_hwrcnt and g_points into handwritingPoints(); once per frame,
// after the host link has been read.
void readHandwritingPoints();

}  // namespace quib
