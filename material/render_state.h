// The per-object GL render state shared by materials and shaders, and the
// small GL helpers every drawing family uses: capability switches, write
// masks and the thirteen blend modes.
#pragma once
#include <cstdint>

#include "platform/gl.h"

namespace quib {

void setEnabled(GLenum capability, bool on);

// Write-mask bits: 0..3 red, green, blue, alpha; 4 depth; 5 every stencil bit.
enum WriteMaskBits : uint32_t {
  kWriteRed = 1,
  kWriteGreen = 2,
  kWriteBlue = 4,
  kWriteAlpha = 8,
  kWriteColour = 15,
  kWriteDepth = 16,
  kWriteStencil = 32,
};
void setWriteMask(uint32_t flags);

// Blend modes 0..12 (0 is off); any other non-zero value is additive.
constexpr int32_t kBlendModeCount = 13;
void setBlendMode(int32_t mode);

struct KRenderState {
  int32_t blendMode = 0;
  int32_t cullMode = 1;  // 0 none, 1 back faces, 2 front faces
  bool wireframe = false;
  bool depthTest = true;
  bool colorWrite = true;
  bool depthWrite = true;
  bool stencilWrite = false;
  int32_t alphaTest = 0;  // 0 off, 1 pass above the threshold, 2 pass below
  float alphaThreshold = 0.5f;

  // Later passes (passIndex > 0) of a state without blending add onto the
  // earlier ones.
  void apply(int32_t passIndex) const;
  // The state the renderer assumes between objects.
  static void reset();
};

}  // namespace quib
