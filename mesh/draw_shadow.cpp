// The mesh's side of the stencil shadows: its volume for one light, drawn
// twice into the stencil buffer (front faces counting up, back faces down).
#include "mesh/kobject.h"
#include "platform/gl.h"

namespace quib {

namespace {

void drawVolume(const ShadowVolume& volume) {
  glBegin(GL_TRIANGLES);
  for (int32_t i = 0; i < volume.drawCount; ++i) {
    const Vec4& v = volume.vertices[i];
    glVertex4f(v.x, v.y, v.z, v.w);
  }
  glEnd();
}

}  // namespace

void KObject::DrawShadowVolume(const Vec4& eye, const LightSource* light, int32_t index) {
  if (index < 0 || index >= kMaxSceneLights || !castShadow || !light) return;
  if (!shadowVolumes) shadowVolumes = std::make_unique<ShadowVolumeSet>();
  // A changed mesh makes every light's volume due, not only this one's.
  if (shadowDirty) {
    for (ShadowVolume& v : *shadowVolumes) v.stale = true;
    shadowDirty = false;
  }
  ShadowVolume& volume = (*shadowVolumes)[index];
  volume.build(*this, *light);
  volume.chooseMode(*this, eye);
  if (volume.drawCount <= 2) return;
  beginShadowStencil(true, volume.zFail);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
  drawVolume(volume);
  glStencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
  glFrontFace(volume.zFail ? GL_CCW : GL_CW);
  drawVolume(volume);
  endShadowStencil(true);
}

}  // namespace quib
