// Small meshes for the mesh, scene and render tests. Header-only: only the
// tests that link the mesh library include it.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "mesh/kobject.h"

namespace quib::test {

using Triangle = std::array<int32_t, 3>;

// The given triangles over the given positions, every face in the given
// smoothing groups; no normals, topology or bounds yet.
inline std::unique_ptr<KObject> meshOf(const std::vector<Vec4>& positions,
                                       const std::vector<Triangle>& triangles,
                                       int32_t smoothGroups = 1) {
  auto mesh = std::make_unique<KObject>();
  for (const Vec4& p : positions) {
    Vertex v;
    v.position = {p.x, p.y, p.z, 1};
    mesh->vertices.push_back(v);
  }
  for (const Triangle& t : triangles) {
    Face f;
    f.cornerCount = 3;
    f.v[0] = t[0], f.v[1] = t[1], f.v[2] = t[2];
    f.smoothGroups = smoothGroups;
    mesh->faces.push_back(f);
  }
  return mesh;
}

// The mesh with its normals (and with them topology and bounds) computed.
inline std::unique_ptr<KObject> withNormals(std::unique_ptr<KObject> mesh) {
  mesh->ComputeNormals();
  return mesh;
}

// The closed box lo … hi as two triangles per side, counter-clockwise seen
// from outside; triangles 2s and 2s + 1 form side s: z = lo, z = hi, y = lo,
// y = hi, x = lo, x = hi. No normals yet.
inline std::unique_ptr<KObject> boxMesh(const Vec4& lo, const Vec4& hi, int32_t smoothGroups = 1) {
  std::vector<Vec4> p;
  for (int i = 0; i < 8; ++i) {
    p.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1});
  }
  return meshOf(p,
                {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                 {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}},
                smoothGroups);
}

// The box −1 … 1, no normals yet.
inline std::unique_ptr<KObject> makeCube(int32_t smoothGroups = 1) {
  return boxMesh({-1, -1, -1, 1}, {1, 1, 1, 1}, smoothGroups);
}

// The box −0.5 … 0.5 with normals.
inline std::unique_ptr<KObject> unitCube() {
  return withNormals(boxMesh({-0.5f, -0.5f, -0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}));
}

// A square in the plane z, facing +z, with normals.
inline std::unique_ptr<KObject> squareMesh(float half, float z) {
  return withNormals(meshOf({{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}},
                            {{0, 1, 2}, {0, 2, 3}}));
}

}  // namespace quib::test
