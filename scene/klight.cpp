/*
 * Loads a KLight into one fixed-function GL light unit, scaling its colour and turning the
 * beam-to-cutoff ratio of a spotlight into a spot exponent.
 */
#include "scene/klight.h"

#include <algorithm>

#include "platform/gl.h"

namespace quib {

void KLight::enable(int index) const {
  const GLenum unit = GL_LIGHT0 + static_cast<GLenum>(index);
  glEnable(unit);
  // RGB is scaled by the multiplier and alpha is not; the same colour feeds ambient, specular and
  // diffuse.
  const float c[4] = {color[0] * multiplier, color[1] * multiplier, color[2] * multiplier,
                      color[3]};
  glLightfv(unit, GL_AMBIENT, c);
  glLightfv(unit, GL_SPECULAR, c);
  glLightfv(unit, GL_DIFFUSE, c);
  glLightf(unit, GL_LINEAR_ATTENUATION, attenuation);
  if (isSpotlight()) {
    // Example: beam 30 and cutoff 60 give t 0.5 and exponent 8; a beam at or past the cutoff gives
    // 0.
    const float t = std::clamp(1.0f - spotBeamAngle / spotCutoffAngle, 0.0f, 1.0f);
    const float direction[3] = {spotDirection.x, spotDirection.y, spotDirection.z};
    glLightf(unit, GL_SPOT_CUTOFF, spotCutoffAngle);
    glLightfv(unit, GL_SPOT_DIRECTION, direction);
    glLightf(unit, GL_SPOT_EXPONENT, t * t * t * t * 128.0f);
  } else {
    // A cutoff of 180 turns the unit into a plain point or directional light in GL.
    glLightf(unit, GL_SPOT_CUTOFF, 180.0f);
  }
  const float p[4] = {position.x, position.y, position.z, position.w};
  glLightfv(unit, GL_POSITION, p);
}

std::unique_ptr<OutputObject> makeKLight() { return std::make_unique<KLight>(); }

}  // namespace quib
