// Process-wide state of the texture subsystem: device limits read once from
// the GL context, and the eye position of the camera that drew last (cube
// maps turn their reflection with it).
#pragma once
#include <cstdint>

#include "engine/vecmath.h"

namespace quib {

struct GpuState {
  float maxAnisotropy = -1.0f;  // queried while negative
  int32_t maxTextureSize = 0;   // queried while 0
  Vec3 currentEyePosition;      // published by the cameras

  // Reads the limits still unknown, when a GL context is current.
  void queryLimits();
  void reset() { *this = GpuState{}; }
};

GpuState& gpuState();

}  // namespace quib
