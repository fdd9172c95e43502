// Binding a KTexture to a texture unit: environment mode, coordinate
// generation, sampling state and the texture matrix.
#include <algorithm>
#include <cmath>

#include "gpu/gpu_state.h"
#include "gpu/ktexture.h"
#include "gpu/texture_matrix.h"
#include "gpu/texture_modes.h"

namespace quib {
namespace {

// Keeps 1u << unit in bind and unbind inside a 32-bit mask.
constexpr int kMaxUnits = 32;

bool selectUnit(int unit) {
  if (unit < 0 || unit >= kMaxUnits) return false;
  // Without the multitexture entry point the active unit stays as it is, so every in-range unit
  // acts on that one.
  if (glx().glActiveTextureARB != nullptr) glx().glActiveTextureARB(GL_TEXTURE0 + unit);
  return true;
}

// withR also generates the third coordinate, which cube reflection mapping needs.
void setCoordinateGeneration(GLenum mode, bool withR) {
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, mode);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, mode);
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  if (withR) {
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, mode);
    glEnable(GL_TEXTURE_GEN_R);
  } else {
    glDisable(GL_TEXTURE_GEN_R);
  }
}

void coordinateGenerationOff() {
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_GEN_R);
}

// Runs body with GL_TEXTURE as the matrix mode, then restores the mode.
template <typename Body>
void inTextureMatrixMode(Body body) {
  // Kept as the fallback if the query writes nothing.
  GLint previous = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &previous);
  glMatrixMode(GL_TEXTURE);
  body();
  glMatrixMode(static_cast<GLenum>(previous));
}

}  // namespace

void KTexture::bind(int unit) {
  // unbind makes the same check, so both do nothing for a texture without an image.
  if (!hasImage) return;
  // The clamped values are written back, so the stored fields stay within 0 to 4.
  blend = clampModeIndex(blend);
  wrapS = clampModeIndex(wrapS);
  wrapT = clampModeIndex(wrapT);
  if (!selectUnit(unit)) return;
  glBindTexture(target, glName());
  glEnable(target);

  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<GLint>(textureEnvMode(blend)));
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, blendColor);

  // A cube map always gets reflection generation, whatever its mapping channel; channel 0 on a 2D
  // texture means sphere mapping, and any other channel uses the vertices' own texture
  // coordinates.
  if (target == GL_TEXTURE_CUBE_MAP) {
    setCoordinateGeneration(GL_REFLECTION_MAP, true);
  } else if (mappingChannel == 0) {
    // Sphere mapping exists for S and T only; R is left alone.
    setCoordinateGeneration(GL_SPHERE_MAP, false);
  } else {
    coordinateGenerationOff();
  }

  glTexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapMode(wrapS)));
  glTexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapMode(wrapT)));
  glTexParameterfv(target, GL_TEXTURE_BORDER_COLOR, borderColor);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magnificationFilter(filtering)));
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                  static_cast<GLint>(minificationFilter(mipmap, filtering)));

  const bool cube = target == GL_TEXTURE_CUBE_MAP;
  const bool push = needsTextureMatrix(*this);
  inTextureMatrixMode([&] {
    // The base is loaded into the current top of the texture stack before any push, replacing
    // whatever was there: the modelview in eye space, the identity otherwise.
    if (eyeSpace) {
      GLfloat modelview[16];
      glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
      glLoadMatrixf(modelview);
    } else {
      glLoadIdentity();
    }
    // A push happens only when a transform follows, so unbind's pop lands back on the base just
    // loaded.
    if (!push) return;
    glPushMatrix();
    Mat34 m = atlasMatrix(*this);
    // An identity matrix is not multiplied in.
    if (!isIdentity(m)) {
      GLfloat gl[16];
      m.toGL(gl);
      glMultMatrixf(gl);
    }
    if (cube) {
      // The turn goes after the atlas transform, about z first and then about x.
      CubeTurn turn = cubeReflectionTurn(gpuState().currentEyePosition, cubeCentre);
      glRotatef(turn.aboutZ, 0.0f, 0.0f, 1.0f);
      glRotatef(turn.aboutX, 1.0f, 0.0f, 0.0f);
    }
  });
  // Records the push per unit, so unbind pops once and only on units that pushed.
  if (push) pushedUnits_ |= 1u << unit;
}

void KTexture::unbind(int unit) {
  if (!hasImage) return;
  if (!selectUnit(unit)) return;
  const uint32_t bit = 1u << unit;
  if (pushedUnits_ & bit) {
    inTextureMatrixMode([] { glPopMatrix(); });
    pushedUnits_ &= ~bit;
  }
  glDisable(target);
  // Generation is switched off whatever mode bind chose.
  coordinateGenerationOff();
}

}  // namespace quib
