// Comparing the angle between two vectors with a fixed limit, as
// angleBetween(a, b) <= limit would, but without an acos for every pair:
// away from the limit the cosine decides; within a narrow band around it
// the exact acos does, so every answer is the one angleBetween gives.
#pragma once
#include <cmath>

#include "engine/vecmath.h"

namespace quib {

class AngleLimit {
 public:
  explicit AngleLimit(float limit) : limit_(limit) {
    // acosf is within an ulp or two of acos; the band is far wider than that.
    fast_ = limit >= 0.0f && limit <= 3.0f;
    if (fast_) {
      const double c = std::cos(static_cast<double>(limit));
      lo_ = c - 1e-4;
      hi_ = c + 1e-4;
    }
  }

  // The cosine angleBetween takes the acos of: dot / (|a|·|b|), held to
  // -1 … 1; lengthProduct 0 stands for the angle 0.
  static float cosine(const Vec4& a, const Vec4& b, float lengthProduct) {
    float c = dot(a, b) / lengthProduct;
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    return c;
  }

  // angle <= limit, for the angle between a and b whose lengths multiply to l.
  // One test outside the band rather than two: the answer is then a value,
  // not a branch, which matters where the answers alternate.
  bool atMost(const Vec4& a, const Vec4& b, float l) const {
    if (l == 0.0f) return 0.0f <= limit_;
    const float c = cosine(a, b, l);
    if (fast_ && !(c >= lo_ && c <= hi_)) return c > hi_;  // NaN gives false, as acos does
    return std::acos(c) <= limit_;
  }

  // angle < limit.
  bool below(const Vec4& a, const Vec4& b, float l) const {
    if (l == 0.0f) return 0.0f < limit_;
    const float c = cosine(a, b, l);
    if (fast_) {
      if (c > hi_) return true;
      if (c < lo_) return false;
    }
    return std::acos(c) < limit_;
  }

 private:
  float limit_;
  bool fast_ = false;
  double lo_ = 0, hi_ = 0;
};

}  // namespace quib
