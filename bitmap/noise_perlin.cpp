// Perlin: a fractal sum of bicubically interpolated lattice noise read from
// the process-wide noise table, one octave per power of two of the spacing.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "bitmap/generator_common.h"
#include "bitmap/generators.h"
#include "bitmap/random.h"
#include "engine/work_pool.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quib {

namespace {

constexpr int kOctaveTable = 16;

// The cubic through y1 (t = 0) and y2 (t = 1), in this Horner form and
// single precision, as stored documents were made with.
struct Cubic {
  float a0, a1, a2, a3;
  Cubic(float y0, float y1, float y2, float y3)
      : a0(y3 - y2 - y0 + y1), a1(y0 - y1 - a0), a2(y2 - y0), a3(y1) {}
  float at(float t) const { return ((a0 * t + a1) * t + a2) * t + a3; }
};

enum class Shape { kPlain, kAbsolute, kSquare, kSine, kRidge, kRoot };

Shape shapeOf(int32_t func) {
  if (func <= 0) return Shape::kPlain;
  if (func >= 5) return Shape::kRoot;
  return static_cast<Shape>(func);
}

template <Shape kShape>
float shaped(float v, float sineScale) {
  if constexpr (kShape == Shape::kPlain) return v;
  if constexpr (kShape == Shape::kAbsolute) return std::fabs(v);
  if constexpr (kShape == Shape::kSquare) return v * v;
  if constexpr (kShape == Shape::kRidge) return 1.0f - 2.0f * std::fabs(v);
  if constexpr (kShape == Shape::kRoot) return std::sqrt(std::fabs(v));
  if constexpr (kShape == Shape::kSine) {
    // The polynomial sine, used unchanged also outside +-pi/2.
    const float w = v * sineScale;
    const float w2 = w * w, w4 = w2 * w2, w6 = w4 * w2, w8 = w6 * w2, w10 = w8 * w2;
    return w * (1.0f - w2 / 6.0f + 0.0083333319f * w4 - 0.000198409f * w6 + 0.0000027526f * w8 -
                0.0000000239f * w10);
  }
  return v;
}

struct PerlinSetup {
  int32_t side = 0;
  int32_t lastOctave = 0;
  uint32_t seedOffset = 0;
  float sineScale = 0;
  float amplitude[kOctaveTable] = {};
};

PerlinSetup setupFrom(const ExecutionContext& c, int32_t side) {
  PerlinSetup s;
  s.side = side;
  const float ampStep = static_cast<float>(c.uintAt(slots::Perlin::kAmpScale)) / 32.0f;
  // Unsigned, so that any Seed wraps instead of overflowing.
  s.seedOffset = c.uintAt(slots::Perlin::kSeed) * 23568u;
  s.sineScale = std::sqrt(ampStep) * 3.14159265f;
  s.amplitude[0] = 1.0f;
  for (int j = 1; j < kOctaveTable; ++j) s.amplitude[j] = s.amplitude[j - 1] * ampStep;
  const int64_t last = static_cast<int64_t>(c.intAt(slots::Perlin::kOctave)) - octaveOffset(side);
  s.lastOctave = static_cast<int32_t>(std::clamp<int64_t>(last, 0, kOctaveTable - 1));
  return s;
}

// One octave of one row, added to the row's accumulator. The vertical
// interpolation of each lattice column is shared by the pixels above it.
template <Shape kShape>
void addOctave(const PerlinSetup& s, int32_t y, int j, std::vector<float>& columns,
               float* accumulator) {
  const NoiseTable& table = noiseTable();
  const int32_t cells = s.side >> j;
  const uint32_t cm = static_cast<uint32_t>(cells - 1);
  const uint32_t cy = static_cast<uint32_t>(y >> j);
  const int32_t mask = (1 << j) - 1;
  const float scale = std::ldexp(1.0f, -j);
  const float t = static_cast<float>(y & mask) * scale;
  uint32_t rows[4];
  for (int k = 0; k < 4; ++k) rows[k] = ((cy + k - 1) & cm) * static_cast<uint32_t>(cells) + s.seedOffset;
  for (uint32_t m = 0; m <= cm; ++m) {
    columns[m] = Cubic(table.value(rows[0] + m), table.value(rows[1] + m), table.value(rows[2] + m),
                       table.value(rows[3] + m))
                     .at(t);
  }
  const float amplitude = s.amplitude[j];
  const int32_t run = 1 << j;
  for (uint32_t cx = 0; cx <= cm; ++cx) {
    const Cubic across(columns[(cx - 1) & cm], columns[cx], columns[(cx + 1) & cm],
                       columns[(cx + 2) & cm]);
    float* acc = accumulator + cx * run;
    for (int32_t i = 0; i < run; ++i) {
      acc[i] += amplitude * shaped<kShape>(across.at(static_cast<float>(i) * scale), s.sineScale);
    }
  }
}

struct Range {
  float lo = 100000.0f, hi = -10000000.0f;

  // std::min and std::max keep the value they have unless the new one is
  // beyond it, so the ranges of pieces, merged end to end in order, are
  // the range of a single pass, signed zeros included.
  void take(float v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  void take(const Range& r) {
    lo = std::min(lo, r.lo);
    hi = std::max(hi, r.hi);
  }
};

// The range one pass over the sums in order finds, four lanes at a time.
// The lanes skip NaN as take does, and the order could matter only to the
// sign of a zero: sums start at +0, and adding to +0 never gives -0.
Range rangeOfSums(const float* v, int64_t n) {
  Range r;
  int64_t i = 0;
#if defined(__SSE2__)
  __m128 lo = _mm_set1_ps(r.lo), hi = _mm_set1_ps(r.hi);
  for (; i + 4 <= n; i += 4) {
    const __m128 x = _mm_loadu_ps(v + i);
    lo = _mm_min_ps(x, lo);  // x < lo ? x : lo, as std::min(lo, x)
    hi = _mm_max_ps(x, hi);  // x > hi ? x : hi, as std::max(hi, x)
  }
  alignas(16) float lanes[2][4];
  _mm_store_ps(lanes[0], lo);
  _mm_store_ps(lanes[1], hi);
  for (int k = 0; k < 4; ++k) r.take(Range{lanes[0][k], lanes[1][k]});
#endif
  for (; i < n; ++i) r.take(v[i]);
  return r;
}

// Rows are independent: each band has its own scratch rows. Returns the
// range of the grey values, as one pass in row order finds it.
template <Shape kShape>
Range sumOctaves(const PerlinSetup& s, Bitmap& out) {
  std::vector<std::pair<int64_t, Range>> bands;  // by first row
  std::mutex bandsLock;
  forRowBands(s.side, s.side, [&](int64_t begin, int64_t end) {
    std::vector<float> columns(static_cast<size_t>(s.side));
    std::vector<float> accumulator(static_cast<size_t>(s.side));
    Range range;
    for (int32_t y = static_cast<int32_t>(begin); y < end; ++y) {
      std::fill(accumulator.begin(), accumulator.end(), 0.0f);
      for (int j = 0; j <= s.lastOctave; ++j) {
        if ((s.side >> j) <= 1) break;
        addOctave<kShape>(s, y, j, columns, accumulator.data());
      }
      float* p = out.pixel(0, y);
      for (int32_t x = 0; x < s.side; ++x, p += 4) writeGrey(p, accumulator[x]);
      range.take(rangeOfSums(accumulator.data(), s.side));
    }
    std::lock_guard<std::mutex> lock(bandsLock);
    bands.emplace_back(begin, range);
  });
  std::sort(bands.begin(), bands.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Range whole;
  for (const auto& band : bands) whole.take(band.second);
  return whole;
}

// Stretches the grey values over 0 ... 1. The four channels are equal, so
// one range serves them all; a constant image becomes 0.
void normalise(Bitmap& out, const Range& whole) {
  const int64_t rowValues = out.rowStride;
  const float range = whole.hi - whole.lo;
  const float r = range > 0.0f ? 1.0f / range : 0.0f;
  const float lo = whole.lo;
  forRowBands(out.side, out.side, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin * rowValues; i < end * rowValues; ++i) out.pixels[i] = (out.pixels[i] - lo) * r;
  });
}

Range sumShape(const PerlinSetup& s, Bitmap& out, Shape shape) {
  switch (shape) {
    case Shape::kPlain: return sumOctaves<Shape::kPlain>(s, out);
    case Shape::kAbsolute: return sumOctaves<Shape::kAbsolute>(s, out);
    case Shape::kSquare: return sumOctaves<Shape::kSquare>(s, out);
    case Shape::kSine: return sumOctaves<Shape::kSine>(s, out);
    case Shape::kRidge: return sumOctaves<Shape::kRidge>(s, out);
    case Shape::kRoot: return sumOctaves<Shape::kRoot>(s, out);
  }
  return {};
}

}  // namespace

void executePerlin(ExecutionContext& c) {
  Bitmap* out = beginGenerator(c, slots::Perlin::kSize);
  if (!out) return;
  noiseTable().build();
  const PerlinSetup s = setupFrom(c, out->side);
  normalise(*out, sumShape(s, *out, shapeOf(c.intAt(slots::Perlin::kFunc))));
}

}  // namespace quib
