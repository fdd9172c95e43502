/*
 * Sets and clears the fixed-function GL state that a KMaterial draws with. apply sends the colour,
 * the lighting switches, the material colours, the shading, the render state and the textures, and
 * restore returns each of these to a neutral default.
 */
#include "material/kmaterial.h"

namespace quib {

namespace {

// GL refuses exponents outside 0..128 and would keep the previous object's.
float shininess(int32_t exponent) {
  if (exponent < 0) return 0.0f;
  if (exponent > 128) return 128.0f;
  return static_cast<float>(exponent);
}

}  // namespace

Colour4 colourFromARGB(uint32_t argb) {
  auto byte = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
  // ARGB becomes RGBA, with alpha taken from the top byte; e.g. 0x80FF0000 gives {1, 0, 0,
  // 128/255}.
  return {byte(16), byte(8), byte(0), byte(24)};
}

void KMaterial::apply(int32_t passIndex) const {
  glColor4fv(diffuse.data());
  if (lightMode <= 0) {
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
  } else {
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular.data());
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess(specularExponent));
  }
  // Only lightMode 1 is flat; the unlit modes shade smooth.
  glShadeModel(lightMode == 1 ? GL_FLAT : GL_SMOOTH);
  state.apply(passIndex);
  bindTextures();
}

void KMaterial::restore() const {
  glDisable(GL_LIGHTING);
  glDisable(GL_COLOR_MATERIAL);
  glShadeModel(GL_SMOOTH);
  glColor4f(1, 1, 1, 1);
  KRenderState::reset();
  unbindTextures();
}

}  // namespace quib
