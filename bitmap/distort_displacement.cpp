// Displacement: shifts each pixel by amounts read from shift maps.
#include <cmath>

#include "bitmap/distort.h"
#include "bitmap/filters_common.h"
#include "engine/work_pool.h"

namespace quib {

namespace {

// A map input of the image's side, else the image itself.
const Bitmap& shiftMap(const ExecutionContext& c, const FilterTarget& t, int preferred,
                       int fallback) {
  for (int i : {preferred, fallback}) {
    const Bitmap* b = bitmapInputAt(c, i);
    if (b && b->side == t.side) return *b;
  }
  return *t.in;
}

// The whole part of a shift (toward zero) reduced to a wrap offset, and the
// signed fraction left over; false for a shift that is not a finite number.
struct Shift {
  int64_t whole;
  float fraction;
};

bool splitShift(float f, int64_t n, Shift& s) {
  if (!std::isfinite(f)) return false;
  const float whole = truncFloat(f);
  s.fraction = f - whole;
  constexpr float kExact = 1073741824.0f;  // whole numbers convert safely below this
  s.whole = std::fabs(whole) < kExact
                ? static_cast<int64_t>(whole)
                : static_cast<int64_t>(std::fmod(static_cast<double>(whole), static_cast<double>(n)));
  return true;
}

// The 0.3333 is the operator's own constant, not one third.
inline float shiftFrom(const float* p, float k) {
  return ((p[0] + p[1] + p[2]) * 0.3333f - 0.5f) * k;
}

inline Quad lerp(Quad a, Quad b, float t) { return a + (b - a) * t; }

}  // namespace

void executeDisplacement(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  const Bitmap& xMap = shiftMap(c, t, 2, 1);
  const Bitmap& yMap = shiftMap(c, t, 1, 0);
  const float scale = referenceScale(*t.out);
  const float kx = signedParam(c, slots::Displacement::kShiftX) * 0.25f / scale;
  const float ky = signedParam(c, slots::Displacement::kShiftY) * 0.25f / scale;
  const int64_t n = t.side;
  const Bitmap& in = *t.in;
  const Wrapper wrap(n);
  forRowBands(n, n, [&](int64_t begin, int64_t end) {
    for (int64_t y = begin; y < end; ++y) {
      for (int64_t x = 0; x < n; ++x) {
        const int64_t i = y * n + x;
        float* o = t.out->pixels + i * 4;
        Shift sx, sy;
        if (!splitShift(shiftFrom(xMap.pixels + i * 4, kx), n, sx) ||
            !splitShift(shiftFrom(yMap.pixels + i * 4, ky), n, sy)) {
          o[0] = o[1] = o[2] = o[3] = 0.0f;
          continue;
        }
        // Power-of-two sides wrap with a mask, as the operator always has.
        const int64_t x0 = wrap(x + sx.whole), x1 = wrap(x + sx.whole + 1);
        const int64_t y0 = wrap(y + sy.whole), y1 = wrap(y + sy.whole + 1);
        const float* a = in.pixels + (y0 * n + x0) * 4;
        const float* b = in.pixels + (y0 * n + x1) * 4;
        const float* d = in.pixels + (y1 * n + x0) * 4;
        const float* e = in.pixels + (y1 * n + x1) * 4;
        const Quad top = lerp(loadQuad(a), loadQuad(b), sx.fraction);
        const Quad bottom = lerp(loadQuad(d), loadQuad(e), sx.fraction);
        storeQuad(o, lerp(top, bottom, sy.fraction));
      }
    }
  });
}

}  // namespace quib
