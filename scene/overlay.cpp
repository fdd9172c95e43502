// "Overlay": its first input texture drawn into the frame as a stack of
// screen-aligned copies that step, grow and jitter.
#include <algorithm>
#include <cmath>

#include "bitmap/random.h"
#include "engine/context.h"
#include "gpu/ktexture.h"
#include "material/kmaterial.h"
#include "scene/offscreen.h"

namespace quib {
namespace {

namespace s = slots::Overlay;

constexpr int32_t kMaxCopies = 1000;

// GL clamps vertex colours to 1, so brightness above 1 goes to the texture
// stage's scale (x2 or x4; brighter than x4 saturates at x4).
void brighten(float brightness) {
  const float scale = brightness > 2.0f ? 4.0f : 2.0f;
  const float b = std::fmin(brightness / scale, 1.0f);
  glColor4f(b, b, b, 1.0f);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
  glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, scale);
}

void baseTransform(const Vec3& p, float half) {
  glLoadIdentity();
  glTranslatef(p.x, p.y, 0);
  glScalef(half, half, half);
}

}  // namespace

void executeOverlay(ExecutionContext& c) {
  if (textureInputCount(c) < 1 || c.textureInputs[0] == nullptr) return;
  const KTexture& input = inputTexture(c, 0);
  ensureGLReady();
  const Vec3 p = c.vectorAt(s::kPos);
  const float half = p.z * 0.5f;
  Vec3 d = c.vectorAt(s::kDeltaPos);
  const float dz = d.z * 0.0001f;
  // The noisy stack scales each copy Count times: a script's huge Count
  // would stall the frame, so copies stop at a thousand.
  const int32_t count = std::min(c.intAt(s::kCount), kMaxCopies);
  const int32_t noise = c.intAt(s::kNoise);
  pushViewAspectProjection();

  KTexture copy;
  copy.shareFrom(input);
  copy.blend = 1;
  copy.mappingChannel = 1;
  KMaterial material;
  const float b = static_cast<float>(c.intAt(s::kBrightness)) / 255.0f;
  material.diffuse = {b, b, b, 1};
  material.state.blendMode = c.intAt(s::kBlend);
  material.lightMode = 0;
  material.state.depthTest = false;
  material.state.depthWrite = false;
  material.setTexture(&copy, 0);
  material.apply(0);
  if (b > 1.0f && copy.hasImage) brighten(b);

  RandomGenerator random(static_cast<uint32_t>(noise));
  baseTransform(p, half);
  if (noise > 0) {
    d.x *= 0.1f;
    d.y *= 0.1f;
    for (int32_t i = 0; i < count; ++i) {
      copy.drawFitted(true);
      const float jx = (static_cast<float>(random.nextAround(0.5f)) - 0.5f) * d.x;
      const float jy = (static_cast<float>(random.nextAround(0.5f)) - 0.5f) * d.y;
      const float grow = static_cast<float>(i) * dz + 1.0f;
      baseTransform(p, half);
      for (int32_t k = 0; k < count; ++k) glScalef(grow, grow, 1);
      glTranslatef(jx, jy, 0);
    }
  } else {
    d.x *= 0.01f;
    d.y *= 0.01f;
    for (int32_t i = 0; i < count; ++i) {
      copy.drawFitted(true);
      glTranslatef(d.x, d.y, 0);
      glScalef(1 + dz, 1 + dz, 1);
    }
  }
  material.restore();
  if (b > 1.0f) glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

}  // namespace quib
