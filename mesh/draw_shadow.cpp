// The mesh's side of the stencil shadows: its volume for one light, kept in
// a vertex buffer between frames and counted into the stencil buffer (front
// faces up, back faces down; in one pass where the stencil is two-sided).
#include <cmath>

#include "mesh/kobject.h"
#include "platform/gl.h"

namespace quib {

namespace {

// The distance from the eye to the corners of a perspective projection's
// near plane: the near distance n = P[14] / (P[10] - 1) (so with a far plane
// at infinity too), and the half-extents n / P[0] and n / P[5]. Negative
// for any other projection.
float nearCornerDistance(const float p[16]) {
  const bool perspective = p[3] == 0 && p[7] == 0 && p[11] == -1 && p[15] == 0 && p[0] != 0 &&
                           p[5] != 0 && p[10] != 1;
  if (!perspective) return -1;
  const float n = p[14] / (p[10] - 1);
  const float reach = n * std::sqrt(1 + 1 / (p[0] * p[0]) + 1 / (p[5] * p[5]));
  return std::isfinite(reach) && n > 0 ? reach : -1;
}

}  // namespace

ShadowView ShadowView::current() {
  ShadowView view;
  float projection[16], modelview[16];
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * modelview[column * 4 + k];
      view.clip[column * 4 + row] = sum;
    }
  }
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  for (int i = 0; i < 4; ++i) view.viewport[i] = viewport[i];
  view.nearReach = nearCornerDistance(projection);
  return view;
}

void ShadowVolume::draw() {
  buffer_.bind(GL_ARRAY_BUFFER_ARB);
  const bool buffered = static_cast<bool>(buffer_);
  if (buffered && !uploaded_) {
    // A rebuilt volume that still fits is written over the old one: new
    // storage every frame would be fresh pages to fault in every frame.
    const size_t bytes = static_cast<size_t>(end) * sizeof(Vec4);
    if (bytes <= bufferBytes_ && glx().glBufferSubDataARB) {
      glx().glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, static_cast<GLsizeiptrARB>(bytes),
                               vertices.data());
    } else {
      glx().glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(bytes), vertices.data(),
                            GL_DYNAMIC_DRAW_ARB);
      bufferBytes_ = bytes;
    }
    uploaded_ = true;
  }
  glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(4, GL_FLOAT, sizeof(Vec4), buffered ? nullptr : vertices.data());
  glDrawArrays(GL_TRIANGLES, 0, drawCount);
  glPopClientAttrib();
  if (buffered) glx().glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

bool KBaseObject::PrepareShadowVolume(const Vec4&, const LightSource*, int32_t, const ShadowView&,
                                      ShadowReach&) {
  return false;
}

bool KObject::PrepareShadowVolume(const Vec4& eye, const LightSource* light, int32_t index,
                                  const ShadowView& view, ShadowReach& reach) {
  if (index < 0 || index >= kMaxSceneLights || !castShadow || !light) return false;
  if (!shadowVolumes) shadowVolumes = std::make_unique<ShadowVolumeSet>();
  EnsureNormals();  // before the test below: due normals make the volumes due
  // A changed mesh makes every light's volume due, not only this one's.
  if (shadowDirty) {
    for (ShadowVolume& v : *shadowVolumes) v.stale = true;
    shadowDirty = false;
  }
  ShadowVolume& volume = (*shadowVolumes)[index];
  volume.build(*this, *light, view.scene);
  volume.chooseMode(*this, eye, view.nearReach);
  return volume.reachOnScreen(view, reach);
}

bool KObject::GrowDrawnBox(WorldBox& box) {
  if (!visible || vertices.empty()) return true;
  if (!bounds.localValid()) UpdateBounds();
  if (instances.size() <= 1) {
    box.growByBox(bounds.localMin, bounds.localMax, transform.world);
    return true;
  }
  for (const Instance& instance : instances) {
    box.growByBox(bounds.localMin, bounds.localMax, Then(instance.matrix, transform.world));
  }
  return true;
}

void KObject::DrawShadowVolume(const Vec4&, const LightSource* light, int32_t index) {
  if (index < 0 || index >= kMaxSceneLights || !castShadow || !light || !shadowVolumes) return;
  ShadowVolume& volume = (*shadowVolumes)[index];
  if (volume.drawCount <= 2) return;
  beginShadowStencil(true, volume.zFail);
  if (glx().glStencilOpSeparate) {
    // One pass for both sides: the faces the first of two passes would
    // keep count up, the others down, and the volume goes through the
    // vertex stage once.
    glDisable(GL_CULL_FACE);
    glx().glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
    glx().glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
    volume.draw();
    glEnable(GL_CULL_FACE);
  } else {
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
    volume.draw();
    glStencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
    glFrontFace(volume.zFail ? GL_CCW : GL_CW);
    volume.draw();
  }
  endShadowStencil(true);
}

}  // namespace quib
