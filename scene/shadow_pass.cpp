#include "scene/shadow_pass.h"

#include <algorithm>
#include <cmath>

#include "gpu/ktexture.h"
#include "material/kmaterial.h"
#include "mesh/shadow_volume.h"
#include "platform/gl.h"
#include "scene/klight.h"

namespace quib {

namespace {

struct ScreenRect {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The window rectangle of the cube of half-size h around the light; false
// when a corner lies on or behind the eye plane (no rectangle bounds its
// projection) or does not project to a finite point.
bool projectReach(const Vec4& centre, float h, const float clip[16], const int viewport[4],
                  ScreenRect& rect) {
  rect = {3.4e38f, 3.4e38f, -3.4e38f, -3.4e38f};
  for (int i = 0; i < 8; ++i) {
    const float x = centre.x + (i & 1 ? h : -h);
    const float y = centre.y + (i & 2 ? h : -h);
    const float z = centre.z + (i & 4 ? h : -h);
    const float w = clip[3] * x + clip[7] * y + clip[11] * z + clip[15];
    if (!(w > 0.0f)) return false;
    const float nx = (clip[0] * x + clip[4] * y + clip[8] * z + clip[12]) / w;
    const float ny = (clip[1] * x + clip[5] * y + clip[9] * z + clip[13]) / w;
    const float sx = static_cast<float>(viewport[0]) + static_cast<float>(viewport[2]) * (nx + 1) / 2;
    const float sy = static_cast<float>(viewport[1]) + static_cast<float>(viewport[3]) * (ny + 1) / 2;
    if (!std::isfinite(sx) || !std::isfinite(sy)) return false;
    rect.minX = std::min(rect.minX, sx);
    rect.minY = std::min(rect.minY, sy);
    rect.maxX = std::max(rect.maxX, sx);
    rect.maxY = std::max(rect.maxY, sy);
  }
  return true;
}

}  // namespace

bool lightReachRect(const KLight& light, const Vec4& eye, const ShadowView& view, PixelRect& rect) {
  const int* viewport = view.viewport;
  rect = {viewport[0], viewport[1], viewport[0] + viewport[2], viewport[1] + viewport[3]};
  if (static_cast<double>(light.position.w) <= kTinyLightValue ||
      static_cast<double>(light.attenuation) <= kTinyLightValue || !light.shadowScissor) {
    return true;
  }
  const float h = light.range() / 2;
  if (length(light.position - eye) < h) return true;
  ScreenRect r;
  if (!projectReach(light.position, h, view.clip, viewport, r)) return true;
  const float left = static_cast<float>(viewport[0]), bottom = static_cast<float>(viewport[1]);
  const float right = left + static_cast<float>(viewport[2]);
  const float top = bottom + static_cast<float>(viewport[3]);
  if (r.maxX < left || r.minX > right || r.maxY < bottom || r.minY > top) return false;
  rect.x0 = static_cast<int>(std::max(r.minX, left));
  rect.y0 = static_cast<int>(std::max(r.minY, bottom));
  rect.x1 = static_cast<int>(std::min(r.maxX, right));
  rect.y1 = static_cast<int>(std::min(r.maxY, top));
  return true;
}

bool narrowToVolumes(const ShadowReach& reach, PixelRect& rect) {
  if (!reach.any) return false;
  if (reach.bounded) {
    // A pixel is drawn when its centre lies inside a triangle: two pixels
    // of margin cover the rounding of our projection against GL's.
    constexpr float kMargin = 2;
    rect.x0 = std::max(rect.x0, static_cast<int>(std::max(std::floor(reach.minX - kMargin), -1e9f)));
    rect.y0 = std::max(rect.y0, static_cast<int>(std::max(std::floor(reach.minY - kMargin), -1e9f)));
    rect.x1 = std::min(rect.x1, static_cast<int>(std::min(std::ceil(reach.maxX + kMargin), 1e9f)));
    rect.y1 = std::min(rect.y1, static_cast<int>(std::min(std::ceil(reach.maxY + kMargin), 1e9f)));
  }
  return !rect.empty();
}

WorldBox drawnBox(const std::vector<KBaseObject*>& objects) {
  WorldBox box;
  for (KBaseObject* object : objects) {
    if (!object->GrowDrawnBox(box)) return {};
  }
  const Vec4 size = box.high - box.low;
  if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z)) return {};
  return box;
}

void darkenShadow(float opacity, bool skipEmptyPixels) {
  KMaterial shade;
  shade.state.blendMode = 6;
  shade.diffuse = {0, 0, 0, opacity};
  shade.lightMode = 0;
  shade.state.depthTest = skipEmptyPixels;
  shade.state.depthWrite = false;
  shade.apply(0);
  beginShadowStencil(false, false);
  if (skipEmptyPixels) {
    // The quad lies on the far plane and passes only where something
    // nearer was drawn: pixels left at the cleared depth stay as they are.
    glDepthFunc(GL_GREATER);
    glDepthRange(1, 1);
  }
  drawViewportQuad(false);
  if (skipEmptyPixels) glDepthRange(0, 1);
  endShadowStencil(false);
  shade.restore();
}

}  // namespace quib
