/*
 * Checks the Perlin bitmap generator against a slow reference that rebuilds each pixel from the
 * shared noise table. runPerlin fills the five parameter slots of an OperatorCall and runs
 * executePerlin. The tests compare its channel 0 with referencePerlin, or with raw table values,
 * or with its own pixels. referencePerlin sums one bicubic lattice per octave over wrapped cells,
 * shapes each value, weights it by a growing amplitude and rescales the sum to 0..1. The tests
 * also check that equal parameters give equal pixels, that the image spans 0..1 and that its
 * opposite edges match up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bitmap/generators.h"
#include "bitmap/random.h"
#include "generators_harness.h"

namespace quib {
namespace {

using namespace slots;

// The Perlin sum written straight from its description, pixel by pixel:
// sixteen lattice values, four vertical cubics, one horizontal cubic.
float cubic(float y0, float y1, float y2, float y3, float t) {
  // Interpolates between y1 at t = 0 and y2 at t = 1, using y0 and y3 for the slopes; at t = 0 all
  // but a3 drop out, so the result is y1 exactly.
  const float a0 = y3 - y2 - y0 + y1;
  const float a1 = y0 - y1 - a0;
  const float a2 = y2 - y0;
  const float a3 = y1;
  return ((a0 * t + a1) * t + a2) * t + a3;
}

// Any func of zero or below leaves v unchanged, which covers the -7 case; 5 and every value above
// the listed cases take the square root of |v|.
float shapeValue(float v, int func, float sineScale) {
  if (func <= 0) return v;
  switch (func) {
    case 1: return std::fabs(v);
    case 2: return v * v;
    case 3: {
      // The argument is scaled by sineScale before the odd polynomial in w is evaluated, so the
      // shape depends on ampScale as well as func.
      const float w = v * sineScale;
      const float w2 = w * w, w4 = w2 * w2, w6 = w4 * w2, w8 = w6 * w2, w10 = w8 * w2;
      return w * (1.0f - w2 / 6.0f + 0.0083333319f * w4 - 0.000198409f * w6 + 0.0000027526f * w8 -
                  0.0000000239f * w10);
    }
    case 4: return 1.0f - 2.0f * std::fabs(v);
    default: return std::sqrt(std::fabs(v));
  }
}

// The octave loop runs from the finest lattice (j = 0, one cell per pixel) to coarser ones, so
// each octave halves the cell count and multiplies the amplitude by ampStep.
std::vector<float> referencePerlin(int n, int octave, uint32_t seed, uint32_t ampScale, int func) {
  NoiseTable& table = noiseTable();
  table.build();
  // For example, ampScale 64 gives 2.0, so each coarser octave weighs twice the one before; 40
  // gives 1.25.
  const float ampStep = static_cast<float>(ampScale) / 32.0f;
  const uint32_t seedOffset = seed * 23568u;
  // With ampScale 64 this is sqrt(2) * 3.14159265, about 4.443.
  const float sineScale = std::sqrt(ampStep) * 3.14159265f;
  // Takes log2 of 512 / n. For n = 32 that is 4, so octave 6 keeps j = 0 to 2, and any octave at
  // or below 4 keeps j = 0 alone.
  const int offset = static_cast<int>(std::log(512.0 / n) / std::log(2.0));
  const int last = std::max(0, octave - offset);
  std::vector<float> sum(static_cast<size_t>(n) * n, 0.0f);
  for (int y = 0; y < n; ++y) {
    float amplitude = 1.0f;
    for (int j = 0; j <= last; ++j, amplitude *= ampStep) {
      const int cells = n >> j;
      // A single cell would have no neighbours to interpolate, so the sum stops before that
      // octave.
      if (cells == 1) break;
      // Used as a mask, so the cell count must be a power of two; wrapping with it makes
      // neighbours past the edge come from the opposite side.
      const uint32_t cm = cells - 1;
      const float scale = std::pow(0.5f, static_cast<float>(j));
      const int mask = (1 << j) - 1;
      // This is the pixel's fraction inside its cell: with j = 2 and y = 7 the mask is 3, y & 3 =
      // 3 and t = 0.75.
      const float t = static_cast<float>(y & mask) * scale;
      for (int x = 0; x < n; ++x) {
        const float s = static_cast<float>(x & mask) * scale;
        float column[4];
        for (int m = -1; m <= 2; ++m) {
          float v[4];
          for (int k = -1; k <= 2; ++k) {
            // The row index is multiplied by the cell count and shifted by the seed offset, so
            // each seed reads its own stretch of the table.
            const uint32_t row = ((static_cast<uint32_t>(y >> j) + k) & cm) * cells + seedOffset;
            v[k + 1] = table.value(row + ((static_cast<uint32_t>(x >> j) + m) & cm));
          }
          // Each of the four columns m is first interpolated vertically at t; the four results are
          // then interpolated horizontally at s.
          column[m + 1] = cubic(v[0], v[1], v[2], v[3], t);
        }
        const float value = cubic(column[0], column[1], column[2], column[3], s);
        sum[static_cast<size_t>(y) * n + x] += amplitude * shapeValue(value, func, sineScale);
      }
    }
  }
  // Rescales the whole sum so its minimum becomes 0 and its maximum 1, which is the range the
  // generator is checked against.
  const float lo = *std::min_element(sum.begin(), sum.end());
  const float hi = *std::max_element(sum.begin(), sum.end());
  for (float& v : sum) v = (v - lo) * (1.0f / (hi - lo));
  return sum;
}

// The five setters are chained and the call runs only after all slots are filled.
Bitmap& runPerlin(OperatorCall& call, int size, int octave, int32_t seed, int32_t ampScale, int func) {
  call.set(Perlin::kSize, size)
      .set(Perlin::kOctave, octave)
      .set(Perlin::kSeed, seed)
      .set(Perlin::kAmpScale, ampScale)
      .set(Perlin::kFunc, func);
  return call.run(executePerlin);
}

TEST(Perlin, MatchesThePixelByPixelSum) {
  struct Case {
    int size, octave;
    int32_t seed, ampScale;
    int func;
  };
  // The cases cover func 0 to 5, one value below and one above that range, a negative seed and the
  // largest ampScale.
  const Case cases[] = {{2, 4, 0, 64, 0},   {2, 8, 3, 40, 1},   {3, 5, 7, 64, 2},  {2, 6, 1, 50, 3},
                        {2, 6, 2, 64, 4},   {2, 6, 9, 64, 5},   {2, 6, 9, 64, -7}, {1, 3, 200, 255, 9},
                        {2, 4, -1, 64, 0}};
  for (const Case& c : cases) {
    OperatorCall call;
    Bitmap& b = runPerlin(call, c.size, c.octave, c.seed, c.ampScale, c.func);
    // The bitmap stores four floats per pixel; once all channels are equal, channel 0 alone is
    // compared.
    ASSERT_TRUE(allChannelsEqual(b));
    const std::vector<float> expected =
        referencePerlin(b.side, c.octave, static_cast<uint32_t>(c.seed), static_cast<uint32_t>(c.ampScale), c.func);
    for (int32_t i = 0; i < b.pixelCount; ++i) {
      ASSERT_NEAR(b.pixels[i * 4], expected[i], 1e-5) << "func " << c.func << " pixel " << i;
    }
  }
}

// Two separate calls with equal parameters must give bit-identical values across every channel.
TEST(Perlin, SpansZeroToOneAndRepeats) {
  OperatorCall a, c;
  Bitmap& x = runPerlin(a, 4, 6, 12, 64, 0);
  Bitmap& y = runPerlin(c, 4, 6, 12, 64, 0);
  float lo = 1, hi = 0;
  for (int32_t i = 0; i < x.valueCount; ++i) {
    ASSERT_EQ(x.pixels[i], y.pixels[i]);
    lo = std::min(lo, x.pixels[i]);
    hi = std::max(hi, x.pixels[i]);
  }
  // The minimum maps to exactly 0 because it is lo - lo; the maximum goes through a reciprocal and
  // may round, hence the tolerance.
  EXPECT_EQ(lo, 0.0f);
  EXPECT_NEAR(hi, 1.0f, 1e-6);
}

TEST(Perlin, AtOrBelowTheOctaveOffsetOnlyWhiteNoiseRemains) {
  // Side 128 has octave offset 2: Octave 2 (and below) sums octave 0 only,
  // which is the noise table itself, read row by row from the seed offset.
  for (int octave : {2, 0, -50}) {
    OperatorCall call;
    // With only octave 0, t and s are 0, so each cubic returns its lattice value and each pixel is
    // one table entry.
    Bitmap& b = runPerlin(call, 3, octave, 5, 64, 0);
    const NoiseTable& table = noiseTable();
    std::vector<float> raw(b.pixelCount);
    for (int32_t i = 0; i < b.pixelCount; ++i) raw[i] = table.value(5u * 23568u + i);
    const float lo = *std::min_element(raw.begin(), raw.end());
    const float hi = *std::max_element(raw.begin(), raw.end());
    // Every seventh pixel is sampled to keep the loop short.
    for (int32_t i = 0; i < b.pixelCount; i += 7) {
      ASSERT_NEAR(b.pixels[i * 4], (raw[i] - lo) / (hi - lo), 1e-6) << octave;
    }
  }
}

// Compares the jump from the last column to the first with the jump between the two middle
// columns.
TEST(Perlin, TilesAcrossTheEdges) {
  OperatorCall call;
  Bitmap& b = runPerlin(call, 4, 5, 3, 80, 0);  // coarse octaves dominate
  const int n = b.side;
  double acrossEdge = 0, inside = 0;
  for (int y = 0; y < n; ++y) {
    acrossEdge += std::fabs(b.pixel(n - 1, y)[0] - b.pixel(0, y)[0]);
    inside += std::fabs(b.pixel(n / 2 - 1, y)[0] - b.pixel(n / 2, y)[0]);
  }
  // Both bounds hold: the wrap edge must be neither a seam nor noticeably smoother than the
  // inside.
  EXPECT_LT(acrossEdge, inside * 1.5);
  EXPECT_GT(acrossEdge, inside * 0.5);
}

}  // namespace
}  // namespace quib
