// Colour filters driven by luminance or by a colour model: Clamp, Colorize,
// Color Var and Hue / Saturation.
#include "bitmap/filters.h"
#include "bitmap/filters_common.h"
#include "bitmap/filters_hsv.h"

namespace quib {

void executeClamp(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  const RGBA colour = colourSlot(c, slots::Clamp::kColor);
  const float low = unsignedParam(c, slots::Clamp::kMin) / 255.0f;
  const float high = unsignedParam(c, slots::Clamp::kMax) / 255.0f;
  // Replace outside the range, else inside it.
  const bool outside = c.uintAt(slots::Clamp::kType) != 0;
  mapPixels(*t.in, *t.out, [=](const float* p, float* o) {
    const float l = luminance(p);
    const bool replace = outside ? (l <= low || l >= high) : (low <= l && l <= high);
    if (replace) {  // always fully transparent
      o[0] = colour.r, o[1] = colour.g, o[2] = colour.b, o[3] = 0.0f;
    } else {
      o[0] = p[0], o[1] = p[1], o[2] = p[2], o[3] = p[3];
    }
  });
}

namespace {

struct GradientWeights {
  float dark = 0, middle = 0, light = 0;
};

// The three-stop gradient around the middle stop at w; above the light stop
// the weights extrapolate.
GradientWeights gradientWeights(float l, float w) {
  const float b = 1.0f - w;
  if (l < w) return {(w - l) / w, l / w, 0.0f};
  // With the middle stop at 1 the light stop is out of reach: the middle
  // colour holds for every luminance at or above it.
  if (b == 0.0f) return {0.0f, 1.0f, 0.0f};
  return {0.0f, (b - (l - w)) / b, (l - w) / b};
}

}  // namespace

void executeColorize(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  using namespace slots::Colorize;
  const RGBA dark = colourSlot(c, kDarkColor), middle = colourSlot(c, kMiddleColor),
             light = colourSlot(c, kLightColor);
  const float w = unsignedParam(c, kWeight) / 255.0f;
  mapPixels(*t.in, *t.out, [&](const float* p, float* o) {
    float l = luminance(p);
    if (l < 0.0f) l = 0.0f;
    const GradientWeights k = gradientWeights(l, w);
    o[0] = dark.r * k.dark + middle.r * k.middle + light.r * k.light;
    o[1] = dark.g * k.dark + middle.g * k.middle + light.g * k.light;
    o[2] = dark.b * k.dark + middle.b * k.middle + light.b * k.light;
    o[3] = p[3];
  });
}

namespace {

// The opponent colour space of Color Var: rows of M applied to RGB columns.
constexpr double kOpponent[3][3] = {{0.5, -1, 0.5}, {-1, 0, 1.5}, {0.5, 1.5, 1.5}};

// M^-1 o: the constant that a shift o in the opponent space adds to RGB.
void opponentShiftToRgb(const double o[3], float rgb[3]) {
  const auto& m = kOpponent;
  double inverse[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {  // cofactor of m[j][i]: the adjugate
      const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
      inverse[i][j] = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
    }
  }
  const double det = m[0][0] * inverse[0][0] + m[0][1] * inverse[1][0] + m[0][2] * inverse[2][0];
  for (int i = 0; i < 3; ++i) {
    rgb[i] = static_cast<float>(
        (inverse[i][0] * o[0] + inverse[i][1] * o[1] + inverse[i][2] * o[2]) / det);
  }
}

}  // namespace

void executeColorVar(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  const double shift[3] = {unsignedParam(c, slots::ColorVar::kGreenMangenta) / 127.0f - 1.0f,
                           unsignedParam(c, slots::ColorVar::kYellowBlue) / 127.0f - 1.0f,
                           unsignedParam(c, slots::ColorVar::kBlackWhite) / 127.0f - 1.0f};
  float add[3];
  opponentShiftToRgb(shift, add);
  mapPixels(*t.in, *t.out, [&](const float* p, float* o) {
    o[0] = p[0] + add[0];
    o[1] = p[1] + add[1];
    o[2] = p[2] + add[2];
    o[3] = p[3];
  });
}

void executeHueSaturation(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  const float hueShift = unsignedParam(c, slots::HueSaturation::kHue);
  const float saturationShift = unsignedParam(c, slots::HueSaturation::kSaturation) / 127.0f - 1.0f;
  mapPixels(*t.in, *t.out, [=](const float* p, float* o) {
    HSV hsv = rgbToHsv(p[0], p[1], p[2]);
    hsv.h += hueShift;
    if (hsv.h >= 360.0f) hsv.h -= 360.0f;
    hsv.s += saturationShift;
    if (hsv.s < 0.0f) hsv.s = 0.0f;
    hsvToRgb(hsv, o);
    o[3] = p[3];
  });
}

}  // namespace quib
