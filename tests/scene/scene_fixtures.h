// Small meshes, lights and objects that record how the renderer calls them.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/context.h"
#include "mesh/kobject.h"
#include "mesh/object_list.h"
#include "platform/gl.h"
#include "scene/klight.h"

namespace quib::test {

using Corners = std::array<int32_t, 3>;

// A mesh of the given triangles with normals, topology and bounds built.
inline std::unique_ptr<KObject> meshOf(const std::vector<Vec4>& positions,
                                       const std::vector<Corners>& triangles) {
  auto mesh = std::make_unique<KObject>();
  for (const Vec4& p : positions) {
    Vertex v;
    v.position = {p.x, p.y, p.z, 1};
    mesh->vertices.push_back(v);
  }
  for (const Corners& t : triangles) {
    Face f;
    f.cornerCount = 3;
    f.v[0] = t[0], f.v[1] = t[1], f.v[2] = t[2];
    f.smoothGroups = 1;
    mesh->faces.push_back(f);
  }
  mesh->ComputeNormals();
  return mesh;
}

// The closed box lo..hi, two triangles per side wound outwards.
inline std::unique_ptr<KObject> boxMesh(const Vec4& lo, const Vec4& hi) {
  std::vector<Vec4> p;
  for (int i = 0; i < 8; ++i) {
    p.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1});
  }
  return meshOf(p, {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                    {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}});
}

inline std::unique_ptr<KObject> unitCube() { return boxMesh({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}); }

// A square in the plane z, facing +z.
inline std::unique_ptr<KObject> squareMesh(float half, float z) {
  return meshOf({{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}},
                {{0, 1, 2}, {0, 2, 3}});
}

inline KLight directionalLight(const Vec4& towardsLight) {
  KLight l;
  l.setPosition({towardsLight.x, towardsLight.y, towardsLight.z, 0});
  return l;
}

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
  std::vector<std::array<GLint, 4>> viewports;  // GL_VIEWPORT at each render
  std::vector<std::array<float, 16>> projections, modelviews;
};

class RecordingObject : public KBaseObject {
 public:
  RecordingObject(int id, CallLog& log, bool draws = true) : id_(id), log_(log), draws_(draws) {}
  std::unique_ptr<KBaseObject> CreateObject() const override {
    return std::make_unique<RecordingObject>(id_, log_, draws_);
  }
  bool CheckConsistencyQuick() override { return true; }
  bool CheckConsistency() override { return true; }
  int32_t VertexCount() const override { return 0; }
  int32_t FaceCount() const override { return 0; }
  bool Render(ViewFrustum*, int32_t lightIndex, uint8_t, int32_t pass) override;
  void UpdateBounds() override {}
  void UpdateWorldBounds(int32_t) override {}
  void DrawShadowVolume(const Vec4&, const LightSource*, int32_t lightIndex) override {
    log_.shadows.push_back({id_, lightIndex});
  }

 private:
  int id_;
  CallLog& log_;
  bool draws_;
};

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
