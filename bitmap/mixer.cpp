#include "bitmap/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "bitmap/filters_common.h"
#include "bitmap/filters_hsv.h"
#include "engine/log.h"

namespace quib {

namespace {

// v is a channel of the result so far, w the same channel of the input
// being combined into it.
template <class Op>
void everyChannel(float* out, const float* in, int64_t values, Op op) {
  for (int64_t i = 0; i < values; ++i) out[i] = op(out[i], in[i]);
}

// op(result pixel, input pixel) for every pixel.
template <class Op>
void everyPixel(float* out, const float* in, int64_t pixels, Op op) {
  for (int64_t i = 0; i < pixels; ++i) op(out + i * 4, in + i * 4);
}

void combineHsv(float* out, const float* in, int64_t pixels, bool hue) {
  everyPixel(out, in, pixels, [=](float* o, const float* p) {
    HSV hsv = rgbToHsv(o[0], o[1], o[2]);
    const float l = luminance(p);
    if (hue) {
      const float h = hsv.h + l * 360.0f;
      hsv.h = h - floorFloat(h / 360.0f) * 360.0f;
    } else {
      hsv.s = hsv.s + 2.0f * l - 1.0f;
      if (hsv.s < 0.0f) hsv.s = 0.0f;
    }
    hsvToRgb(hsv, o);
  });
}

// Combines one further input into out; others is the number of inputs
// after the first.
void combine(uint32_t type, float* out, const float* in, int64_t pixels, int others) {
  const int64_t values = pixels * 4;
  switch (type) {
    case 0: everyChannel(out, in, values, [](float v, float w) { return v + w; }); break;
    case 1: everyChannel(out, in, values, [](float v, float w) { return v - w; }); break;
    case 2: everyChannel(out, in, values, [](float v, float w) { return v * w; }); break;
    case 3:
      everyChannel(out, in, values, [](float v, float w) {
        return v < 0.5f ? v + v * w : 1.0f - (1.0f - v) * (1.0f - w);
      });
      break;
    case 4: everyChannel(out, in, values, [](float v, float w) { return v + (1.0f - v) * w; }); break;
    case 5: everyChannel(out, in, values, [](float v, float w) { return v - v * w; }); break;
    case 6: everyChannel(out, in, values, [](float v, float w) { return std::min(v, w); }); break;
    case 7: everyChannel(out, in, values, [](float v, float w) { return std::max(v, w); }); break;
    case 8:
    case 9:
      everyPixel(out, in, pixels, [=](float* o, const float* p) {
        const float a = type == 8 ? p[3] : o[3];
        for (int c = 0; c < 3; ++c) o[c] = o[c] * a + p[c] * (1.0f - a);
      });
      break;
    case 10:
    case 11:
      everyPixel(out, in, pixels, [=](float* o, const float* p) {
        const float a = type == 10 ? p[3] : o[3];
        for (int c = 0; c < 3; ++c) o[c] = o[c] * (1.0f - a) + p[c];
      });
      break;
    case 12: {
      const float share = static_cast<float>(others);
      everyPixel(out, in, pixels, [=](float* o, const float* p) { o[3] = o[3] + p[3] / share; });
      break;
    }
    case 13:
      everyChannel(out, in, values, [](float v, float w) { return (v - 0.5f) * 2.0f * w + 0.5f; });
      break;
    case 14: combineHsv(out, in, pixels, true); break;
    case 15: combineHsv(out, in, pixels, false); break;
    default: break;  // other types keep the copy of the first input
  }
}

// The inputs after the first that can be combined: bitmaps of the first
// one's side (the engine brings them all to one side beforehand).
std::vector<const Bitmap*> furtherInputs(const ExecutionContext& c, int32_t side) {
  std::vector<const Bitmap*> found;
  for (int i = 1; i < bitmapInputCount(c); ++i) {
    const Bitmap* b = bitmapInputAt(c, i);
    if (b && b->side == side) {
      found.push_back(b);
    } else {
      log("Mixer: input %d is not a bitmap of side %d; left out", i, side);
    }
  }
  return found;
}

}  // namespace

void executeMixer(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  const uint32_t type = c.uintAt(slots::Mixer::kType);
  const std::vector<const Bitmap*> others = furtherInputs(c, t.side);
  const int64_t side = t.side;
  // Every step works pixel by pixel: bands of rows go through all of them.
  forRowBands(side, side, [&](int64_t begin, int64_t end) {
    const int64_t first = begin * side, pixels = (end - begin) * side;
    float* out = t.out->pixels + first * 4;
    std::memcpy(out, t.in->pixels + first * 4, static_cast<size_t>(pixels) * 4 * sizeof(float));
    if (type == 6) {
      for (int64_t i = 0; i < pixels; ++i) out[i * 4 + 3] = 0.0f;
    }
    for (const Bitmap* in : others) {
      combine(type, out, in->pixels + first * 4, pixels, static_cast<int>(others.size()));
    }
    for (int64_t i = 0; i < pixels * 4; ++i) out[i] = nonNegative(out[i]);
  });
}

}  // namespace quib
