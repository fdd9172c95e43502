#include "scene/kscene.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "gpu/gpu_state.h"
#include "material/render_state.h"
#include "mesh/draw_frustum.h"
#include "mesh/object_list.h"
#include "platform/gl.h"
#include "scene/klight.h"
#include "scene/light_table.h"
#include "scene/shadow_pass.h"

namespace quib {

namespace {

enum Pass : int32_t { kPassAll = 0, kPassReceivers = 1, kPassOthers = 2 };

// The eye in world space: the view rotation undone on the negated
// translation of the modelview.
Vec4 eyeFromModelview(const float m[16]) {
  const float tx = m[12], ty = m[13], tz = m[14];
  return {-(m[0] * tx + m[1] * ty + m[2] * tz), -(m[4] * tx + m[5] * ty + m[6] * tz),
          -(m[8] * tx + m[9] * ty + m[10] * tz), 1};
}

bool drawAll(const std::vector<KBaseObject*>& objects, ViewFrustum& frustum, int32_t pass) {
  bool drew = false;
  for (KBaseObject* object : objects) drew |= object->Render(&frustum, 0, 0, pass);
  return drew;
}

// A light whose volumes cannot reach the view costs nothing; the others
// count and darken only inside the rectangle their volumes can touch,
// where the stencil then holds what a whole-screen pass would.
void shadowPass(const std::vector<KBaseObject*>& objects, const WorldBox& drawn, KLight& light,
                int index, const Vec4& eye) {
  ShadowView view = ShadowView::current();
  view.scene = drawn;
  PixelRect rect;
  if (!lightReachRect(light, eye, view, rect)) return;
  ShadowReach reach;
  std::vector<KBaseObject*> casters;
  for (KBaseObject* object : objects) {
    if (object->PrepareShadowVolume(eye, &light, index, view, reach)) casters.push_back(object);
  }
  light.moved = false;
  if (!narrowToVolumes(reach, rect)) return;
  glScissor(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
  glEnable(GL_SCISSOR_TEST);
  setWriteMask(kWriteStencil);
  glClear(GL_STENCIL_BUFFER_BIT);
  // The volumes write no colour: lighting and fog would be work for nothing.
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  for (KBaseObject* object : casters) object->DrawShadowVolume(eye, &light, index);
  glPopAttrib();
  darkenShadow(light.shadowOpacity, light.directional());
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace

std::vector<KBaseObject*> KScene::drawList() const {
  std::vector<KBaseObject*> ordered;
  std::vector<std::pair<int32_t, KBaseObject*>> keyed;
  for (const ObjectList* list : objectLists) {
    if (!list) continue;
    for (const auto& object : *list) {
      if (object->zIndex == 0) {
        ordered.push_back(object.get());
      } else {
        keyed.emplace_back(object->zIndex, object.get());
      }
    }
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& entry : keyed) ordered.push_back(entry.second);
  return ordered;
}

int KScene::usableLightCount() const {
  return static_cast<int>(std::min<size_t>(lights.size(), kMaxSceneLights));
}

void KScene::applyFog() const {
  if (fogDensity > 0) {
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogfv(GL_FOG_COLOR, fogColor.data());
    glFogf(GL_FOG_DENSITY, fogDensity);
  } else if (fogStart > 0 && fogEnd > 0) {
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColor.data());
    glFogf(GL_FOG_START, fogStart);
    glFogf(GL_FOG_END, fogEnd);
  } else {
    glDisable(GL_FOG);
  }
}

void KScene::render() {
  const bool ownDepth = gpuState().depthCleared;
  gpuState().depthCleared = false;
  ViewFrustum frustum;
  frustum.build();
  float modelview[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
  const Vec4 eye = eyeFromModelview(modelview);
  for (int i = 0; i < kMaxSceneLights; ++i) glDisable(GL_LIGHT0 + i);
  // GL has eight light units and each mesh eight volumes: lights past the
  // eighth are left out everywhere.
  const std::vector<KLight*> used(lights.begin(), lights.begin() + usableLightCount());
  publishLights(used, modelview);
  const std::vector<KBaseObject*> objects = drawList();
  applyFog();
  if (used.empty()) {
    drawAll(objects, frustum, kPassAll);
  } else {
    for (int i = 0; i < static_cast<int>(used.size()); ++i) used[i]->enable(i);
    const bool drew = drawAll(objects, frustum, kPassReceivers);
    // Volumes may end past the box of what this scene draws only when the
    // depth buffer holds nothing else: depth left by an earlier scene can
    // lie outside that box and still receive these shadows.
    std::optional<WorldBox> drawn;  // measured for the first shadowed light
    if (!ownDepth) drawn = WorldBox{};
    for (int i = 0; i < static_cast<int>(used.size()); ++i) {
      KLight& light = *used[i];
      if (drew && light.shadowOpacity > 0.01f) {
        if (!drawn) drawn = drawnBox(objects);
        shadowPass(objects, *drawn, light, i, eye);
      }
    }
    drawAll(objects, frustum, kPassOthers);
  }
  glDisable(GL_FOG);
}

std::unique_ptr<OutputObject> makeKScene() { return std::make_unique<KScene>(); }

}  // namespace quib
