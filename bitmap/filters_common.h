// Helpers shared by the filters, distortions and the Mixer: the filter
// prologue, luminance, pixel parameters and edge handling.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "bitmap/bitmap.h"
#include "bitmap/slots.h"
#include "engine/context.h"
#include "engine/work_pool.h"

namespace quib {

// The input bitmap at index i of this call, or null when the table has no
// such entry or the entry is not a bitmap with storage.
inline const Bitmap* bitmapInputAt(const ExecutionContext& c, int i) {
  if (i < 0 || i >= bitmapInputCount(c)) return nullptr;
  const auto* b = dynamic_cast<const Bitmap*>(c.bitmapInputs[i]);
  if (!b || b->side <= 0 || !b->pixels) return nullptr;
  return b;
}

struct FilterTarget {
  const Bitmap* in = nullptr;
  Bitmap* out = nullptr;
  int32_t side = 0;
};

// The filter contract: without an input the output is left as it was
// (false); otherwise the output is allocated at the first input's side.
// False as well when there is nothing to compute (an empty input or a
// refused allocation), with the output then at side 0.
inline bool beginFilter(ExecutionContext& c, FilterTarget& t) {
  if (c.inputCount < 1 || bitmapInputCount(c) < 1) return false;
  t.out = dynamic_cast<Bitmap*>(c.bitmapOutput);
  if (!t.out) return false;
  t.in = bitmapInputAt(c, 0);
  if (!t.in) {
    t.out->allocate(0);
    return false;
  }
  if (!t.out->allocate(t.in->side) || !t.out->pixels) return false;
  t.side = t.in->side;
  return true;
}

// 0.3 R + 0.59 G + 0.11 B, in this order, in single precision.
inline float luminance(const float* p) { return 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]; }

// Integer parameters that operators turn into floats are read unsigned.
inline float unsignedParam(const ExecutionContext& c, int slot) {
  return static_cast<float>(c.uintAt(slot));
}
inline float signedParam(const ExecutionContext& c, int slot) {
  return static_cast<float>(c.intAt(slot));
}

// A float truncated toward zero into an int, with values beyond what any
// bitmap can use held at +-2^30 and NaN taken as 0, so the conversion is
// always defined.
inline int32_t truncToInt(float v) {
  constexpr float kLimit = 1073741824.0f;
  if (!(v == v)) return 0;
  if (v >= kLimit) return 1 << 30;
  if (v <= -kLimit) return -(1 << 30);
  return static_cast<int32_t>(v);
}

// A pixel parameter authored for a 512-pixel bitmap: trunc(p / referenceScale).
inline int32_t pixelParam(const ExecutionContext& c, int slot, float scale) {
  return truncToInt(unsignedParam(c, slot) / scale);
}

// std::trunc, std::floor and std::ceil for floats without a library call
// (the x86-64 baseline has no rounding instruction); same results, signed
// zeros included.
inline float truncFloat(float v) {
  constexpr float kWhole = 8388608.0f;  // 2^23: from here on every float is whole
  if (!(std::fabs(v) < kWhole)) return v;  // whole already, infinite or NaN
  return std::copysign(static_cast<float>(static_cast<int32_t>(v)), v);
}
inline float floorFloat(float v) {
  const float t = truncFloat(v);
  return t > v ? t - 1.0f : t;
}
inline float ceilFloat(float v) {
  const float t = truncFloat(v);
  return t < v ? t + 1.0f : t;
}

// Four floats side by side, one pixel's channels: each lane does exactly
// the single-precision operations of its channel alone.
typedef float Quad __attribute__((vector_size(16)));

inline Quad loadQuad(const float* p) {
  Quad q;
  std::memcpy(&q, p, sizeof q);
  return q;
}
inline void storeQuad(float* p, Quad q) { std::memcpy(p, &q, sizeof q); }

// True modulo: any index lands in 0 ... n - 1.
inline int64_t wrapIndex(int64_t i, int64_t n) {
  const int64_t r = i % n;
  return r < 0 ? r + n : r;
}

// Wrapping for one side, with a mask instead of a division when the side is
// a power of two (as bitmap sides are in practice).
class Wrapper {
 public:
  explicit Wrapper(int64_t n) : n_(n), mask_(n > 0 && (n & (n - 1)) == 0 ? n - 1 : -1) {}
  int64_t operator()(int64_t i) const { return mask_ >= 0 ? (i & mask_) : wrapIndex(i, n_); }

 private:
  int64_t n_, mask_;
};

inline int64_t clampIndex(int64_t i, int64_t n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }

// Negative results become 0; so does NaN, which no later step could repair.
inline float nonNegative(float v) { return v > 0.0f ? v : 0.0f; }

// out = f(in) for every float of the bitmap, alpha included, in row bands
// across the work pool: f must depend on its value alone.
template <class F>
void mapValues(const Bitmap& in, Bitmap& out, F f) {
  const float* src = in.pixels;
  float* dst = out.pixels;
  const int64_t rowValues = static_cast<int64_t>(in.side) * 4;
  forRowBands(in.side, in.side, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin * rowValues; i < end * rowValues; ++i) dst[i] = f(src[i]);
  });
}

// f(in pixel, out pixel) for every pixel, in row bands across the work
// pool: f must depend on its pixel alone.
template <class F>
void mapPixels(const Bitmap& in, Bitmap& out, F f) {
  const float* src = in.pixels;
  float* dst = out.pixels;
  const int64_t side = in.side;
  forRowBands(side, side, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin * side; i < end * side; ++i) f(src + i * 4, dst + i * 4);
  });
}

}  // namespace quib
