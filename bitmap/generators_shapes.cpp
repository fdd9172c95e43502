// Fill, Checker, Circle, Rectangle and Webpage.
#include <algorithm>
#include <cstring>
#include <utility>

#include "bitmap/generator_common.h"
#include "bitmap/generators.h"
#include "engine/work_pool.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quib {
namespace {

constexpr int64_t kStreamedBytes = int64_t{32} << 20;

// count pixels of one value from p (16-byte aligned, as bitmaps are).
void streamPixels(float* p, const float value[4], int64_t count) {
#if defined(__SSE2__)
  const __m128 v = _mm_load_ps(value);
  for (int64_t i = 0; i < count; ++i) _mm_stream_ps(p + 4 * i, v);
  _mm_sfence();
#else
  for (int64_t i = 0; i < count; ++i) std::memcpy(p + 4 * i, value, 16);
#endif
}

}  // namespace

void executeFill(ExecutionContext& c) {
  Bitmap* out = beginGenerator(c, slots::Fill::kSize);
  if (!out) return;
  const RGBA colour = colourSlot(c, slots::Fill::kColor);
  // The colour's alpha is not used: a filled bitmap is always opaque.
  alignas(16) const float value[4] = {colour.r, colour.g, colour.b, 1.0f};
  float* pixels = out->pixels;
  const int64_t side = out->side;
  // A bitmap far larger than the caches is written around them: its lines
  // are not read in first only to be overwritten whole.
  const bool streamed = side * side * sizeof value > kStreamedBytes;
  forRowBands(side, side, [&](int64_t begin, int64_t end) {
    float* p = pixels + begin * side * 4;
    if (streamed) {
      streamPixels(p, value, (end - begin) * side);
      return;
    }
    for (int64_t i = begin * side; i < end * side; ++i, p += 4) std::memcpy(p, value, sizeof value);
  });
}

namespace {
// 2^exponent cells along one axis, at most one per pixel; below two cells
// the whole axis is one cell.
int32_t checkerCells(int32_t exponent, int32_t side) {
  const int32_t cells = static_cast<int32_t>(1u << (static_cast<uint32_t>(exponent) & 31u));
  const int32_t fitted = std::min(cells, side);
  return fitted < 2 ? 1 : fitted;
}
}  // namespace

void executeChecker(ExecutionContext& c) {
  using namespace slots::Checker;
  Bitmap* out = beginGenerator(c, kSize);
  if (!out) return;
  const int32_t n = out->side;
  const int32_t cellWidth = n / checkerCells(c.intAt(kU), n);
  const int32_t cellHeight = n / checkerCells(c.intAt(kV), n);
  forRowBands(n, n, [&](int64_t begin, int64_t end) {
    for (int32_t y = static_cast<int32_t>(begin); y < end; ++y) {
      const int32_t row = y / cellHeight;
      for (int32_t x = 0; x < n; ++x) {
        writeGrey(out->pixel(x, y), ((x / cellWidth + row) & 1) ? 1.0f : 0.0f);
      }
    }
  });
}

namespace {
double square(int64_t v) {
  const double d = static_cast<double>(v);
  return d * d;
}
}  // namespace

void executeCircle(ExecutionContext& c) {
  using namespace slots::Circle;
  Bitmap* out = beginGenerator(c, kSize);
  if (!out) return;
  out->clear();
  const int64_t n = out->side;
  const float scale = referenceScale(*out);
  const int64_t cx = authoredPixels(c.uintAt(kPosX), scale);
  const int64_t cy = authoredPixels(c.uintAt(kPosY), scale);
  const int64_t ro = authoredPixels(c.uintAt(kOuterRadius), scale);
  const int64_t ri = std::min(authoredPixels(c.uintAt(kInnerRadius), scale), ro);
  // Squares in double: a radius or centre of 2^32 authored units reaches
  // 2^36 pixels at side 8192, past 64 bits when squared; below 2^26 pixels
  // (every sane value) the double holds the exact integer, so the float
  // rounding is unchanged.
  const float inner2 = static_cast<float>(square(ri));
  const float outer2 = static_cast<float>(square(ro));
  // The rim falls off linearly in squared distance; equal radii give a hard disc.
  const float k = outer2 == inner2 ? 0.0f : 1.0f / (outer2 - inner2);
  const int64_t x0 = std::clamp<int64_t>(cx - ro, 0, n), x1 = std::clamp<int64_t>(cx + ro, 0, n);
  const int64_t y0 = std::clamp<int64_t>(cy - ro, 0, n), y1 = std::clamp<int64_t>(cy + ro, 0, n);
  for (int64_t y = y0; y < y1; ++y) {
    for (int64_t x = x0; x < x1; ++x) {
      const float d = static_cast<float>(square(x - cx) + square(y - cy));
      float* p = out->pixel(static_cast<int>(x), static_cast<int>(y));
      if (d <= inner2) {
        writeGrey(p, 1.0f);
      } else if (d <= outer2) {
        writeGrey(p, (outer2 - d) * k);
      }
    }
  }
}

void executeRectangle(ExecutionContext& c) {
  using namespace slots::Rectangle;
  Bitmap* out = beginGenerator(c, kSize);
  if (!out) return;
  const int64_t n = out->side;
  const float scale = referenceScale(*out);
  int64_t x0 = authoredPixels(c.uintAt(kPosX), scale);
  int64_t y0 = authoredPixels(c.uintAt(kPosY), scale);
  int64_t x1 =
      static_cast<int64_t>(static_cast<float>(c.uintAt(kSizeX)) / scale + static_cast<float>(x0));
  int64_t y1 =
      static_cast<int64_t>(static_cast<float>(c.uintAt(kSizeY)) / scale + static_cast<float>(y0));
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  x0 = std::clamp<int64_t>(x0, 0, n);
  x1 = std::clamp<int64_t>(x1, 0, n);
  y0 = std::clamp<int64_t>(y0, 0, n);
  y1 = std::clamp<int64_t>(y1, 0, n);
  out->clear();
  for (int64_t y = y0; y < y1; ++y) {
    for (int64_t x = x0; x < x1; ++x) writeGrey(out->pixel(static_cast<int>(x), static_cast<int>(y)), 1.0f);
  }
}

void executeWebpage(ExecutionContext& c) {
  // Nothing is drawn; the bitmap is left transparent black, not undefined.
  if (Bitmap* out = beginGenerator(c, slots::Webpage::kSize)) out->clear();
}

}  // namespace quib
