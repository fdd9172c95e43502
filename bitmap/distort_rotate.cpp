// Rotating warps: Zoom / Rotate turns and scales the whole image around an
// anchor; Twirl turns it by an angle that fades from the centre outwards.
#include <algorithm>
#include <cmath>

#include "bitmap/distort.h"
#include "bitmap/distort_sampling.h"
#include "engine/vecmath.h"
#include "engine/work_pool.h"

namespace quib {

void executeZoomRotate(ExecutionContext& c) {
  using namespace slots;
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  const float scale = referenceScale(*t.out);
  const float ox = static_cast<float>(pixelParam(c, ZoomRotate::kOffsetX, scale));
  const float oy = static_cast<float>(pixelParam(c, ZoomRotate::kOffsetY, scale));
  const int64_t ax = pixelParam(c, ZoomRotate::kAnchorX, scale),
                ay = pixelParam(c, ZoomRotate::kAnchorY, scale);
  // Angle is in tenths of a degree; its cosine and sine are taken as the
  // sine and (negated) cosine of the angle plus 90 degrees.
  const float turned = (unsignedParam(c, ZoomRotate::kAngle) * 0.1f + 90.0f) * kDegreesToRadians;
  const float cosine = std::sin(turned), sine = -std::cos(turned);
  const float zx = unsignedParam(c, ZoomRotate::kZoomX) * 0.01f,
              zy = unsignedParam(c, ZoomRotate::kZoomY) * 0.01f;
  const BilinearSampler sampler(*t.in, c.uintAt(ZoomRotate::kBoundary) == 0);
  const int64_t n = t.side;
  forRowBands(n, n, [&](int64_t begin, int64_t end) {
    float* o = t.out->pixels + begin * n * 4;
    for (int64_t y = begin; y < end; ++y) {
      const float dy = static_cast<float>(y - ay);
      for (int64_t x = 0; x < n; ++x, o += 4) {
        const float dx = static_cast<float>(x - ax);
        const float sx = static_cast<float>(ax) + (cosine * dx - sine * dy) * zx - ox;
        const float sy = static_cast<float>(ay) + (cosine * dy + sine * dx) * zy - oy;
        sampler.sample(sx, sy, o);
      }
    }
  });
}

void executeTwirl(ExecutionContext& c) {
  using namespace slots;
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  const float scale = referenceScale(*t.out);
  const int64_t cx = pixelParam(c, Twirl::kPosX, scale), cy = pixelParam(c, Twirl::kPosY, scale);
  const float angle = signedParam(c, Twirl::kAngle);
  // The squared radius of influence: half the side at Scale 100.
  const int64_t quarter = t.in->pixelCount / 4;
  const int64_t radius2 =
      static_cast<int64_t>(static_cast<double>(quarter * c.uintAt(Twirl::kScale)) * 0.01);
  const int64_t n = t.side;
  if (radius2 <= 0) {  // no radius: nothing turns
    std::copy_n(t.in->pixels, t.out->valueCount, t.out->pixels);
    return;
  }
  const BilinearSampler sampler(*t.in, true);
  forRowBands(n, n, [&](int64_t begin, int64_t end) {
    float* o = t.out->pixels + begin * n * 4;
    for (int64_t y = begin; y < end; ++y) {
      const int64_t dy = cy - y;
      for (int64_t x = 0; x < n; ++x, o += 4) {
        const int64_t dx = cx - x;
        const int64_t inside = radius2 - (dx * dx + dy * dy);
        if (inside <= 0) {  // beyond the radius the angle is 0: the pixel stays
          std::copy_n(t.in->pixels + (y * n + x) * 4, 4, o);
          continue;
        }
        const float w = static_cast<float>(inside) / static_cast<float>(radius2);
        const float theta = w * w * angle * kDegreesToRadians;
        const float fdx = static_cast<float>(dx), fdy = static_cast<float>(dy);
        const float cosine = std::cos(theta), sine = std::sin(theta);
        sampler.sample(static_cast<float>(cx) - fdx * cosine + fdy * sine,
                       static_cast<float>(cy) - fdy * cosine - fdx * sine, o);
      }
    }
  });
}

}  // namespace quib
