// Tone filters that treat every channel value alike (Brightness / Contrast,
// Posterize, Solarize) and Tone Map, which scales colours by luminance.
#include <algorithm>
#include <cmath>

#include "bitmap/filters.h"
#include "bitmap/filters_common.h"

namespace quib {

namespace {

float clampedGamma(float gamma) {
  if (!(gamma == gamma)) return 0.001f;
  return std::clamp(gamma, 0.001f, 10.0f);
}

}  // namespace

void executeBrightnessContrast(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  const float inverseGamma = 1.0f / clampedGamma(c.floatAt(slots::BrightnessContrast::kGamma));
  const float contrast = unsignedParam(c, slots::BrightnessContrast::kContrast) / 50.0f;
  const float brightness = unsignedParam(c, slots::BrightnessContrast::kBrightness) / 127.0f - 1.0f;
  const float offset = contrast < 1.0f ? brightness + 0.5f : contrast * brightness + 0.5f;
  if (inverseGamma == 1.0f) {  // v^1 is v: spare the power function
    mapValues(*t.in, *t.out,
              [=](float v) { return nonNegative(contrast * (v - 0.5f) + offset); });
    return;
  }
  mapValues(*t.in, *t.out, [=](float v) {
    return nonNegative(contrast * (std::pow(v, inverseGamma) - 0.5f) + offset);
  });
}

void executePosterize(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  const float level = unsignedParam(c, slots::Posterize::kLevel);
  if (level == 0.0f) {  // no level at all: the limit of ever fewer levels is black
    mapValues(*t.in, *t.out, [](float) { return 0.0f; });
    return;
  }
  mapValues(*t.in, *t.out, [=](float v) { return floorFloat(level * v) / level; });
}

void executeSolarize(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  const float threshold = unsignedParam(c, slots::Solarize::kAmount) / 255.0f;
  mapValues(*t.in, *t.out, [=](float v) {
    return nonNegative(v < threshold ? 2.0f * v : 2.0f * (1.0f - v));
  });
}

void executeToneMap(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  // One sum in pixel order, so the average is the same to the last bit.
  float sum = 0.0f;
  for (int32_t i = 0; i < t.in->pixelCount; ++i) sum += luminance(t.in->pixels + i * 4);
  const float average = sum / static_cast<float>(t.in->pixelCount);
  // A black image has no average to scale by: it stays black.
  const float scale = average != 0.0f ? c.floatAt(slots::ToneMap::kMidZone) / average : 0.0f;
  mapPixels(*t.in, *t.out, [=](const float* p, float* o) {
    const float scaled = luminance(p) * scale;
    float f = scaled / (scaled + 1.0f);
    if (!std::isfinite(f)) f = 0.0f;
    o[0] = p[0] * f;
    o[1] = p[1] * f;
    o[2] = p[2] * f;
    o[3] = p[3];
  });
}

}  // namespace quib
