// Process-wide state of the texture subsystem: device limits read once from
// the GL context, the eye position of the camera that drew last (cube maps
// turn their reflection with it), and the buffer float uploads convert into.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/vecmath.h"

namespace quib {

struct GpuState {
  float maxAnisotropy = -1.0f;  // queried while negative
  int32_t maxTextureSize = 0;   // queried while 0
  Vec3 currentEyePosition;      // published by the cameras
  // The bytes of the last float upload, kept for the next one: a new block
  // would cost a page fault per 4 KB at every upload. Up to 16 MB.
  std::vector<uint8_t> uploadBytes;
  // The block a float image is rewritten through, a few rows at a time.
  std::vector<uint8_t> uploadBlock;
  // The depth buffer was cleared and no scene has drawn into it since: what
  // it will hold is the next scene's alone.
  bool depthCleared = false;

  // Reads the limits still unknown, when a GL context is current.
  void queryLimits();
  void reset() { *this = GpuState{}; }
};

GpuState& gpuState();

}  // namespace quib
