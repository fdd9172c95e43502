// Gradient and Plasma.
#include <cmath>
#include <utility>
#include <vector>

#include "bitmap/generator_common.h"
#include "bitmap/generators.h"
#include "bitmap/random.h"
#include "engine/work_pool.h"

namespace quib {

namespace {

void writeRow(Bitmap& out, int32_t y, float v) {
  float* p = out.pixel(0, y);
  for (int32_t x = 0; x < out.side; ++x, p += 4) writeGrey(p, v);
}

// Each channel in the order R, G, B, A gets v with a noise of +-1/512, or 0
// where the noise would take it to 0 or below.
void writeDiffusedRow(Bitmap& out, int32_t y, float v, RandomGenerator& random) {
  float* p = out.pixel(0, y);
  for (int32_t i = 0; i < out.rowStride; ++i) {
    const float r1 = random.nextFloat();
    if ((r1 - 0.5f) / 256.0f + v > 0.0f) {
      const float r2 = random.nextFloat();
      p[i] = (r2 - 0.5f) / 256.0f + v;
    } else {
      p[i] = 0.0f;
    }
  }
}

}  // namespace

void executeGradient(ExecutionContext& c) {
  using namespace slots::Gradient;
  Bitmap* out = beginGenerator(c, kSize);
  if (!out) return;
  const float scale = referenceScale(*out);
  int64_t a = authoredPixels(c.uintAt(kMin), scale);
  int64_t b = authoredPixels(c.uintAt(kMax), scale);
  if (a > b) std::swap(a, b);
  const float lo = static_cast<float>(c.uintAt(kIntensityMin)) / 255.0f;
  const float hi = static_cast<float>(c.uintAt(kIntensityMax)) / 255.0f;
  float span = static_cast<float>(b - a);
  if (span == 0.0f) span = 0.0001f;
  const float step = (hi - lo) / span;
  const bool diffuse = c.intAt(kErrorDiffusion) != 0;
  // The ramp is accumulated row by row, as stored documents expect.
  std::vector<float> rowValue(static_cast<size_t>(out->side));
  float v = lo;
  for (int32_t y = 0; y < out->side; ++y) {
    if (y <= a) {
      v = lo;
    } else if (y >= b) {
      v = hi;
    } else {
      v = v + step;
    }
    rowValue[y] = v;
  }
  if (diffuse) {
    // The noise is drawn in pixel order: one row after the other.
    RandomGenerator random(23);
    for (int32_t y = 0; y < out->side; ++y) writeDiffusedRow(*out, y, rowValue[y], random);
    return;
  }
  forRowBands(out->side, out->side, [&](int64_t begin, int64_t end) {
    for (int32_t y = static_cast<int32_t>(begin); y < end; ++y) writeRow(*out, y, rowValue[y]);
  });
}

void executePlasma(ExecutionContext& c) {
  using namespace slots::Plasma;
  Bitmap* out = beginGenerator(c, kSize);
  if (!out) return;
  // ScaleX, ScaleY, AmplitudeX and AmplitudeY: three floats each, in a row.
  static_assert(kScaleY == kScaleX + 3 && kAmplitudeX == kScaleY + 3 &&
                kAmplitudeY == kAmplitudeX + 3);
  float k[12];
  for (int i = 0; i < 12; ++i) k[i] = c.floatAt(kScaleX + i);
  const float lengthScale = 0.01f * referenceScale(*out);
  for (int i : {0, 1, 3, 4}) k[i] *= lengthScale;
  for (int i = 6; i < 12; ++i) k[i] *= 0.1f;
  const int32_t n = out->side;
  // The two column waves depend on x alone: summed once per column, they
  // are added to each row's term exactly as a per-pixel sum would be.
  std::vector<float> columnTerm(static_cast<size_t>(n));
  for (int32_t x = 0; x < n; ++x) {
    columnTerm[x] = std::cos(static_cast<float>(x) * k[0] + k[2]) * k[6] +
                    std::cos(static_cast<float>(n - x) * k[1] + k[2]) * k[7];
  }
  forRowBands(n, n, [&](int64_t begin, int64_t end) {
    for (int32_t y = static_cast<int32_t>(begin); y < end; ++y) {
      const float rowTerm = std::cos(static_cast<float>(y) * k[3] + k[5]) * k[9] +
                            std::cos(static_cast<float>(n - y) * k[4] + k[5]) * k[10];
      float* p = out->pixel(0, y);
      for (int32_t x = 0; x < n; ++x, p += 4) {
        const float v = columnTerm[x] + rowTerm;
        writeGrey(p, v < 0.0f ? 0.0f : v);
      }
    }
  });
}

}  // namespace quib
