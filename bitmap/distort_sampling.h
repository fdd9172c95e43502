// Bilinear sampling of a bitmap at a source position, with the indices
// either wrapped around or clamped to the edges. Pixel k sits exactly at
// coordinate k (no half-pixel offset).
#pragma once
#include <cmath>
#include <cstdint>

#include "bitmap/bitmap.h"
#include "bitmap/filters_common.h"

namespace quib {

class BilinearSampler {
 public:
  BilinearSampler(const Bitmap& source, bool wrap)
      : pixels_(source.pixels), n_(source.side), wrap_(wrap), wrapper_(source.side) {}

  // The blend of the four pixels around (sx, sy); transparent black when a
  // coordinate is not a finite number.
  void sample(float sx, float sy, float out[4]) const {
    Taps tx, ty;
    if (!taps(sx, tx) || !taps(sy, ty)) {
      out[0] = out[1] = out[2] = out[3] = 0.0f;
      return;
    }
    const float* r0 = pixels_ + ty.i0 * n_ * 4;
    const float* r1 = pixels_ + ty.i1 * n_ * 4;
    const Quad top = loadQuad(r0 + tx.i0 * 4) * tx.w0 + loadQuad(r0 + tx.i1 * 4) * tx.w1;
    const Quad bottom = loadQuad(r1 + tx.i0 * 4) * tx.w0 + loadQuad(r1 + tx.i1 * 4) * tx.w1;
    storeQuad(out, top * ty.w0 + bottom * ty.w1);
  }

 private:
  struct Taps {
    int64_t i0, i1;
    float w0, w1;
  };

  // i1 = ceil(s), i0 = i1 - 1; i1 weighs s - i0 and i0 the rest.
  bool taps(float s, Taps& t) const {
    if (!std::isfinite(s)) return false;
    const float up = ceilFloat(s);
    t.w1 = s - (up - 1.0f);
    t.w0 = 1.0f - t.w1;
    constexpr float kExact = 1073741824.0f;  // whole numbers convert safely below this
    int64_t i1;
    if (std::fabs(up) < kExact) {
      i1 = static_cast<int64_t>(up);
    } else if (wrap_) {
      i1 = static_cast<int64_t>(std::fmod(static_cast<double>(up), static_cast<double>(n_)));
    } else {
      i1 = up > 0.0f ? n_ : 0;
    }
    t.i0 = index(i1 - 1);
    t.i1 = index(i1);
    return true;
  }

  int64_t index(int64_t i) const {
    if (!wrap_) return clampIndex(i, n_);
    return wrapper_(i);
  }

  const float* pixels_;
  int64_t n_;
  bool wrap_;
  Wrapper wrapper_;
};

}  // namespace quib
