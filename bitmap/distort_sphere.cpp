// Sphere Distort: a sinusoidal world map (rows squeezed by the cosine of
// their latitude) or a disc that folds the image around its centre.
#include <cmath>
#include <vector>

#include "bitmap/distort.h"
#include "bitmap/distort_sampling.h"

namespace quib {

namespace {

constexpr float kPi = 3.14159265358979f;

// Each row is squeezed towards the centre by the cosine of its latitude.
void sinusoidalMap(const Bitmap& in, Bitmap& out) {
  const int64_t n = in.side;
  const float side = static_cast<float>(n);
  const float middleRow = static_cast<float>(n - 1) / 2.0f;
  forRowBands(n, n, [&](int64_t begin, int64_t end) {
    for (int64_t y = begin; y < end; ++y) {
      // A one-pixel bitmap has a single row on the equator.
      const float latitude =
          n > 1 ? (static_cast<float>(y) - middleRow) * kPi / static_cast<float>(n - 1) : 0.0f;
      const float squeeze = std::cos(latitude);
      const float* row = in.pixel(0, static_cast<int>(y));
      float* o = out.pixel(0, static_cast<int>(y));
      for (int64_t x = 0; x < n; ++x, o += 4) {
        const float longitude = (static_cast<float>(x) - side / 2.0f) * (2.0f * kPi) / side;
        const float sx = squeeze * longitude * side / (2.0f * kPi) + side / 2.0f;
        const float up = ceilFloat(sx);
        const float w1 = sx - (up - 1.0f), w0 = 1.0f - w1;
        const int64_t i1 = static_cast<int64_t>(up);  // within -1 ... n: sx stays inside the row
        const float* a = row + clampIndex(i1 - 1, n) * 4;
        const float* b = row + clampIndex(i1, n) * 4;
        for (int c = 0; c < 4; ++c) o[c] = a[c] * w0 + b[c] * w1;
      }
    }
  });
}

// Inside the inscribed circle the radius r maps to sin((2r - 1) pi) / 2 +
// 1/2, so the centre and the rim both sample the middle ring; outside it
// the pixel is transparent black.
void discMap(const Bitmap& in, Bitmap& out) {
  const int64_t n = in.side;
  const float side = static_cast<float>(n);
  const float step = 2.0f / side;
  const BilinearSampler sampler(in, true);
  // The row coordinate is accumulated row by row, as it always has been.
  std::vector<float> rowY(static_cast<size_t>(n));
  float along = -1.0f;
  for (int64_t y = 0; y < n; ++y, along += step) rowY[y] = along;
  forRowBands(n, n, [&](int64_t begin, int64_t end) {
    for (int64_t y = begin; y < end; ++y) {
      const float py = rowY[y];
      float px = -1.0f;
      float* o = out.pixel(0, static_cast<int>(y));
      for (int64_t x = 0; x < n; ++x, o += 4) {
        px += step;
        const float c = px * px + py * py;
        if (c > 1.0f) {
          o[0] = o[1] = o[2] = o[3] = 0.0f;
          continue;
        }
        const float r = std::sqrt(c);
        const float theta = std::atan2(py, px);
        const float rho = std::sin((2.0f * r - 1.0f) * kPi) * 0.5f + 0.5f;
        sampler.sample((std::cos(theta) * rho + 1.0f) * 0.5f * side,
                       (std::sin(theta) * rho + 1.0f) * 0.5f * side, o);
      }
    }
  });
}

}  // namespace

void executeSphereDistort(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  if (c.uintAt(slots::SphereDistort::kMappingType) != 0) {
    sinusoidalMap(*t.in, *t.out);
  } else {
    discMap(*t.in, *t.out);
  }
}

}  // namespace quib
