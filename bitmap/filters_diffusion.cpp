// Diffusion: a glow that spreads from bright seeds in one direction,
// decaying by a constant factor per pixel.
#include "bitmap/filters.h"
#include "bitmap/filters_common.h"

namespace quib {

namespace {

struct Spread {
  float side = 0;    // weight of the two diagonal neighbours
  float centre = 0;  // weight of the straight neighbour
};

inline void setAll(float* p, float v) { p[0] = p[1] = p[2] = p[3] = v; }

// Seeds become 1.0; every other pixel starts at 0 before the glow reaches it.
void plantSeeds(const Bitmap& in, Bitmap& out, float threshold) {
  mapPixels(in, out, [=](const float* p, float* o) {
    setAll(o, (p[0] + p[1] + p[2]) * 85.0f >= threshold ? 1.0f : 0.0f);
  });
}

inline bool isSeed(const float* p) { return p[0] == 1.0f; }

// Rows from `first` towards `last` (step +1 or -1), each from the row
// before it in the walk; columns wrap.
void spreadAlongRows(Bitmap& out, int64_t first, int64_t last, int64_t step, Spread w) {
  const int64_t n = out.side;
  for (int64_t y = first; y != last + step; y += step) {
    const float* from = out.pixel(0, static_cast<int>(y - step));
    float* row = out.pixel(0, static_cast<int>(y));
    for (int64_t x = 0; x < n; ++x) {
      if (isSeed(row + x * 4)) continue;
      const int64_t left = x == 0 ? n - 1 : x - 1, right = x + 1 == n ? 0 : x + 1;
      setAll(row + x * 4,
             w.side * from[left * 4] + w.centre * from[x * 4] + w.side * from[right * 4]);
    }
  }
}

// Columns from `first` towards `last`, each from the column before it in
// the walk; rows wrap.
void spreadAlongColumns(Bitmap& out, int64_t first, int64_t last, int64_t step, Spread w) {
  const int64_t n = out.side;
  float* px = out.pixels;
  auto at = [&](int64_t x, int64_t y) { return px + (y * n + x) * 4; };
  for (int64_t x = first; x != last + step; x += step) {
    const int64_t fromX = x - step;
    for (int64_t y = 0; y < n; ++y) {
      if (isSeed(at(x, y))) continue;
      const int64_t up = y == 0 ? n - 1 : y - 1, down = y + 1 == n ? 0 : y + 1;
      setAll(at(x, y), w.side * at(fromX, up)[0] + w.centre * at(fromX, y)[0] +
                           w.side * at(fromX, down)[0]);
    }
  }
}

}  // namespace

void executeDiffusion(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  const float strength = unsignedParam(c, slots::Diffusion::kStrength) * 0.01f;
  const float decay =
      1.0f - referenceScale(*t.out) * (unsignedParam(c, slots::Diffusion::kFalloff) / 2048.0f);
  const Spread w{strength * decay, (1.0f - 2.0f * strength) * decay};
  plantSeeds(*t.in, *t.out, signedParam(c, slots::Diffusion::kVal));
  const int64_t n = t.side;
  if (n < 2) return;  // no second row or column to spread into
  switch (c.uintAt(slots::Diffusion::kDirection)) {
    case 0: spreadAlongRows(*t.out, n - 2, 0, -1, w); break;      // upward
    case 2: spreadAlongColumns(*t.out, 1, n - 1, 1, w); break;    // rightward
    case 3: spreadAlongColumns(*t.out, n - 2, 0, -1, w); break;   // leftward
    default: spreadAlongRows(*t.out, 1, n - 1, 1, w); break;      // downward
  }
}

}  // namespace quib
