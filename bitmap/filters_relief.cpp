// Relief filters over a height field: Bump lights it, To Normal Map turns
// its slopes into normals.
#include <cmath>
#include <vector>

#include "bitmap/filters.h"
#include "bitmap/filters_common.h"
#include "engine/vecmath.h"

namespace quib {

namespace {

// Rows and columns around a pixel, wrapping at every edge.
struct Around {
  int64_t before, at, after;
};
inline Around around(int64_t i, int64_t n) {
  return {i == 0 ? n - 1 : i - 1, i, i + 1 == n ? 0 : i + 1};
}

struct BumpLight {
  float x = 0, y = 0, z = 0;  // the light direction, scaled by K
  float s = 0;                // 6 / (Force / 16): the flatness of the field
  float c = 0;                // s * z
  float gain = 0;             // Mul / 100
  bool forceless = false;     // Force 0: s is infinite
};

BumpLight bumpLight(const ExecutionContext& ctx) {
  const float azimuth = unsignedParam(ctx, slots::Bump::kAzimuth) * kDegreesToRadians;
  const float elevation = unsignedParam(ctx, slots::Bump::kElevation) * kDegreesToRadians;
  constexpr float k = 1.0035294f;
  BumpLight l;
  l.x = std::cos(elevation) * std::cos(azimuth) * k;
  l.y = std::cos(elevation) * std::sin(azimuth) * k;
  l.z = std::sin(elevation) * k;
  const float force = unsignedParam(ctx, slots::Bump::kForce);
  l.forceless = force == 0.0f;
  l.s = l.forceless ? 0.0f : 6.0f / (force / 16.0f);
  l.c = l.s * l.z;
  l.gain = unsignedParam(ctx, slots::Bump::kMul) * 0.01f;
  return l;
}

float bumpLighting(const BumpLight& l, float gx, float gy) {
  if (gx == 0.0f && gy == 0.0f) return l.z;
  // With no force the field is infinitely flat: the slopes vanish beside s
  // and the lighting tends to z.
  if (l.forceless) return l.z > 0.0f ? l.z * l.gain : 0.0f;
  const float d = gx * l.x + gy * l.y + l.c;
  if (d < 0.0f) return 0.0f;
  return d / std::sqrt(gx * gx + gy * gy + l.s * l.s) * l.gain;
}

std::vector<float> luminanceField(const Bitmap& b) {
  std::vector<float> h(static_cast<size_t>(b.pixelCount));
  forRowBands(b.side, b.side, [&](int64_t begin, int64_t end) {
    for (int64_t i = begin * b.side; i < end * b.side; ++i) h[i] = luminance(b.pixels + i * 4);
  });
  return h;
}

// The height field: the second input when the node has one of the same
// side, else the first.
const Bitmap& heightSource(const ExecutionContext& c, const FilterTarget& t) {
  if (c.inputCount >= 2) {
    const Bitmap* second = bitmapInputAt(c, 1);
    if (second && second->side == t.side) return *second;
  }
  return *t.in;
}

}  // namespace

void executeBump(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  const BumpLight light = bumpLight(c);
  const std::vector<float> h = luminanceField(heightSource(c, t));
  const int64_t n = t.side;
  forRowBands(n, n, [&](int64_t begin, int64_t end) {
    for (int64_t y = begin; y < end; ++y) {
      const Around r = around(y, n);
      const float* up = &h[r.before * n];
      const float* mid = &h[r.at * n];
      const float* down = &h[r.after * n];
      for (int64_t x = 0; x < n; ++x) {
        const Around col = around(x, n);
        const float gx = (up[col.before] + mid[col.before] + down[col.before]) -
                         (up[col.after] + mid[col.after] + down[col.after]);
        const float gy = (down[col.before] + down[col.at] + down[col.after]) -
                         (up[col.before] + up[col.at] + up[col.after]);
        const float lit = bumpLighting(light, gx, gy);
        const float* p = t.in->pixel(static_cast<int>(x), static_cast<int>(y));
        float* o = t.out->pixel(static_cast<int>(x), static_cast<int>(y));
        for (int ch = 0; ch < 4; ++ch) o[ch] = lit * p[ch];
      }
    }
  });
}

void executeToNormalMap(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  const int64_t n = t.side;
  const float* px = t.in->pixels;
  auto red = [&](int64_t x, int64_t y) { return px[(y * n + x) * 4]; };
  forRowBands(n, n, [&](int64_t begin, int64_t end) {
    for (int64_t y = begin; y < end; ++y) {
      const Around r = around(y, n);
      for (int64_t x = 0; x < n; ++x) {
        const Around col = around(x, n);
        // Sobel kernels, first row at y - 1, terms in reading order.
        const float gx = -red(col.before, r.before) + red(col.after, r.before) -
                         2.0f * red(col.before, r.at) + 2.0f * red(col.after, r.at) -
                         red(col.before, r.after) + red(col.after, r.after);
        const float gy = red(col.before, r.before) + 2.0f * red(col.at, r.before) +
                         red(col.after, r.before) - red(col.before, r.after) -
                         2.0f * red(col.at, r.after) - red(col.after, r.after);
        const Vec4 normal = normalize({-gx, -gy, 1.0f, 0.0f});
        float* o = t.out->pixel(static_cast<int>(x), static_cast<int>(y));
        o[0] = (normal.x + 1.0f) / 2.0f;
        o[1] = (normal.y + 1.0f) / 2.0f;
        o[2] = (normal.z + 1.0f) / 2.0f;
        o[3] = 1.0f;
      }
    }
  });
}

}  // namespace quib
