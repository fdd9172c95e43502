// Where an animated record stands at a given frame parameter.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quib {

struct FramePosition {
  int64_t index = 0;  // trunc(f), kept within 0 ... frameCount - 1
  float blend = 0;    // f - index, the step toward the next frame
};

// i = frameCount - 1 beyond the last frame, 0 below zero, else trunc(f);
// t = f - i. A frame parameter that is not a number counts as 0.
inline FramePosition framePosition(float f, int32_t frameCount) {
  if (std::isnan(f)) f = 0;
  FramePosition p;
  if (f > static_cast<float>(frameCount - int64_t{1})) {
    p.index = frameCount - int64_t{1};
  } else if (f < 0) {
    p.index = 0;
  } else {
    p.index = static_cast<int64_t>(f);
  }
  p.blend = f - static_cast<float>(p.index);
  return p;
}

// A stored frame number brought into 0 ... frames - 1.
inline int64_t clampFrame(int64_t frame, int64_t frames) {
  return std::clamp<int64_t>(frame, 0, frames - 1);
}

// A blend factor brought into 0 ... 1.
inline float clampBlend(float t) { return std::clamp(t, 0.0f, 1.0f); }

}  // namespace quib
