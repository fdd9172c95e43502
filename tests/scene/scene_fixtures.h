// Lights and objects that record how the renderer calls them; the meshes
// come from support/mesh_builder.h.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/context.h"
#include "mesh/kobject.h"
#include "mesh/object_list.h"
#include "mesh/shadow_volume.h"
#include "platform/gl.h"
#include "scene/klight.h"
#include "support/mesh_builder.h"

namespace quib::test {

// A w of 0 makes the position a direction, as in fixed-function GL lighting.
inline KLight directionalLight(const Vec4& towardsLight) {
  KLight l;
  l.setPosition({towardsLight.x, towardsLight.y, towardsLight.z, 0});
  return l;
}

// A w of 1 places the light at a point; attenuation defaults to 0.
inline KLight localLight(const Vec4& at, float attenuation = 0) {
  KLight l;
  l.setPosition({at.x, at.y, at.z, 1});
  l.attenuation = attenuation;
  return l;
}

// An object that draws nothing and records every call the scene makes.
struct RenderCall {
  int object;
  int32_t pass;
  int32_t lightIndex;
};
struct ShadowCall {
  int object;
  int32_t lightIndex;
};
struct CallLog {
  std::vector<RenderCall> renders;
  std::vector<ShadowCall> shadows;
  // One entry per Render call, in the same order as renders, so index i describes call i.
  std::vector<std::array<GLint, 4>> viewports;  // GL_VIEWPORT at each render
  std::vector<std::array<float, 16>> projections, modelviews;
};

class RecordingObject : public KBaseObject {
 public:
  // The log is held by reference and must outlive the object. Setting draws to false makes Render
  // report that nothing was drawn.
  RecordingObject(int id, CallLog& log, bool draws = true) : id_(id), log_(log), draws_(draws) {}
  std::unique_ptr<KBaseObject> CreateObject() const override {
    // The copy writes to the same log under the same id.
    return std::make_unique<RecordingObject>(id_, log_, draws_);
  }
  bool CheckConsistencyQuick() override { return true; }
  bool CheckConsistency() override { return true; }
  int32_t VertexCount() const override { return 0; }
  int32_t FaceCount() const override { return 0; }
  bool Render(ViewFrustum*, int32_t lightIndex, uint8_t, int32_t pass) override;
  void UpdateBounds() override {}
  void UpdateWorldBounds(int32_t) override {}
  // Casts anywhere on screen.
  bool PrepareShadowVolume(const Vec4&, const LightSource*, int32_t, const ShadowView&,
                           ShadowReach& reach) override {
    // Reports a reach covering the whole screen with no bound, so the scene always asks this
    // object to draw a shadow volume.
    reach.any = true;
    reach.bounded = false;
    return true;
  }
  void DrawShadowVolume(const Vec4&, const LightSource*, int32_t lightIndex) override {
    log_.shadows.push_back({id_, lightIndex});
  }

 private:
  int id_;
  CallLog& log_;
  bool draws_;
};

// Records the pass and light index, then the viewport and both matrices current at the call. It
// returns draws_ as its result.
inline bool RecordingObject::Render(ViewFrustum*, int32_t lightIndex, uint8_t, int32_t pass) {
  log_.renders.push_back({id_, pass, lightIndex});
  std::array<GLint, 4> viewport{};
  glGetIntegerv(GL_VIEWPORT, viewport.data());
  log_.viewports.push_back(viewport);
  std::array<float, 16> m{};
  glGetFloatv(GL_PROJECTION_MATRIX, m.data());
  log_.projections.push_back(m);
  glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
  log_.modelviews.push_back(m);
  return draws_;
}

}  // namespace quib::test
