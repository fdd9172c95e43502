// Process-wide state of the texture subsystem: device limits read once from
// the GL context, the eye position of the camera that drew last (cube maps
// turn their reflection with it), the buffer float uploads convert into, and
// the texture a rebuilt node lets go of, for its next upload.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/vecmath.h"
#include "gpu/texture_image.h"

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
  // While a SpareTextureScope is open, an uploaded 2D image that its last
  // holder lets go of waits here for the next upload of its shape (one at a
  // time): a node that makes a new texture at every execution gets its
  // storage back to rewrite, not new pages for the driver to fault in.
  bool keepSpare = false;
  std::shared_ptr<TextureImage> spareTexture;

  // Reads the limits still unknown, when a GL context is current.
  void queryLimits();
  void reset() { *this = GpuState{}; }
};

GpuState& gpuState();

// Keeps images let go of while it is open (a frame's evaluation, with the
// context current); the one still waiting is deleted when it closes.
class SpareTextureScope {
 public:
  SpareTextureScope() { gpuState().keepSpare = true; }
  ~SpareTextureScope() {
    gpuState().keepSpare = false;
    gpuState().spareTexture.reset();
  }
  SpareTextureScope(const SpareTextureScope&) = delete;
  SpareTextureScope& operator=(const SpareTextureScope&) = delete;
};

}  // namespace quib
