// The mode tables of KTexture and the format facts its uploads need.
#pragma once
#include <cstdint>

#include "platform/gl.h"

namespace quib {

// Indices outside 0 .. 4 are clamped to that range.
int32_t clampModeIndex(int32_t index);

// 0 REPLACE, 1 MODULATE, 2 ADD, 3 BLEND, 4 DECAL.
GLenum textureEnvMode(int32_t blendIndex);
// 0 CLAMP, 1 CLAMP_TO_EDGE, 2 CLAMP_TO_BORDER, 3 REPEAT, 4 MIRRORED_REPEAT.
GLenum wrapMode(int32_t wrapIndex);

GLenum magnificationFilter(bool filtering);
GLenum minificationFilter(bool mipmap, bool filtering);

// The 8-bit internal format of an upload format; 0 for a format we do not upload.
GLenum internalFormatFor(GLenum format);
// Bytes of one row of w texels; 0 for an unknown format or type.
int64_t rowBytes(GLenum format, GLenum type, int32_t w);

// The anisotropy amount 2D uploads ask for, from the level and the device
// maximum: 1 -> min(M, 2), 2 -> M / 4, 3 -> M / 2, 4 -> M, else 0.
float anisotropyAmountForLevel(int32_t level, float deviceMax);
// What GL is given: min(M, amount), raised to 1 when not above 1.
float anisotropyForGL(float amount, float deviceMax);

}  // namespace quib
