#include "gpu/gpu_state.h"

#include "platform/gl.h"

namespace quib {

GpuState& gpuState() {
  static GpuState state;
  return state;
}

void GpuState::queryLimits() {
  // Without a current context GL answers nothing; try again next time.
  if (glGetString(GL_VERSION) == nullptr) return;
  if (maxAnisotropy < 0.0f) {
    GLfloat value = 0.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &value);
    // A device without anisotropic filtering reports nothing (and an error).
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    maxAnisotropy = value >= 1.0f ? value : 1.0f;
  }
  if (maxTextureSize == 0) {
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    maxTextureSize = value;
  }
}

}  // namespace quib
