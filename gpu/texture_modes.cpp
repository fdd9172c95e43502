/*
 * Maps the small integer settings stored on a KTexture to GL enums, clamping out-of-range indices
 * rather than rejecting them, and gives the row sizes and anisotropy amounts that uploads compute
 * with.
 */
#include "gpu/texture_modes.h"

#include <algorithm>

namespace quib {

int32_t clampModeIndex(int32_t index) { return std::clamp(index, 0, 4); }

GLenum textureEnvMode(int32_t blendIndex) {
  static const GLenum modes[5] = {GL_REPLACE, GL_MODULATE, GL_ADD, GL_BLEND, GL_DECAL};
  // Clamped again here, so a direct caller cannot index past the table.
  return modes[clampModeIndex(blendIndex)];
}

GLenum wrapMode(int32_t wrapIndex) {
  static const GLenum modes[5] = {GL_CLAMP, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_BORDER, GL_REPEAT,
                                  GL_MIRRORED_REPEAT};
  return modes[clampModeIndex(wrapIndex)];
}

GLenum magnificationFilter(bool filtering) { return filtering ? GL_LINEAR : GL_NEAREST; }

GLenum minificationFilter(bool mipmap, bool filtering) {
  // Without mipmaps the minification filter equals the magnification one; with them, filtering
  // selects trilinear and otherwise nearest texel on the nearest level.
  if (!mipmap) return magnificationFilter(filtering);
  return filtering ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
}

GLenum internalFormatFor(GLenum format) {
  switch (format) {
    case GL_RGBA: return GL_RGBA8;
    case GL_RGB: return GL_RGB8;
    case GL_ALPHA: return GL_ALPHA8;
    case GL_LUMINANCE: return GL_LUMINANCE8;
    case GL_LUMINANCE_ALPHA: return GL_LUMINANCE8_ALPHA8;
    default: return 0;
  }
}

static int componentsOf(GLenum format) {
  switch (format) {
    case GL_RGBA: return 4;
    case GL_RGB: return 3;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_ALPHA:
    case GL_LUMINANCE: return 1;
    default: return 0;
  }
}

static int bytesPerComponent(GLenum type) {
  switch (type) {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE: return 1;
    case GL_UNSIGNED_INT:
    case GL_INT:
    case GL_FLOAT: return 4;
    default: return 0;
  }
}

// No alignment padding is added: GL_RGB with GL_UNSIGNED_BYTE and w 100 gives 300. The 64-bit
// product holds up to 16 bytes per texel times any int32 width.
int64_t rowBytes(GLenum format, GLenum type, int32_t w) {
  return static_cast<int64_t>(componentsOf(format)) * bytesPerComponent(type) * w;
}

float anisotropyAmountForLevel(int32_t level, float deviceMax) {
  switch (level) {
    // With a device maximum of 16, levels 1 to 4 give 2, 4, 8 and 16.
    case 1: return std::min(deviceMax, 2.0f);
    case 2: return deviceMax * 0.25f;
    case 3: return deviceMax * 0.5f;
    case 4: return deviceMax;
    default: return 0.0f;
  }
}

float anisotropyForGL(float amount, float deviceMax) {
  float value = std::min(deviceMax, amount);
  // Anything at or below 1, including the 0 of unknown levels, becomes 1, the smallest anisotropy
  // GL accepts.
  return value > 1.0f ? value : 1.0f;
}

}  // namespace quib
