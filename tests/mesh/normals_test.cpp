// Face, vertex and corner normals, and the tangent frame.
#include <cmath>

#include "mesh/kobject.h"
#include "mesh_fixtures.h"

namespace quib {
namespace {

using test::makeCube;
using test::meshOf;

void expectNear(const Vec4& a, const Vec4& b, float tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

bool finite(const Vec4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(Normals, CubeCornersKeepTheirSide) {
  auto cube = makeCube();
  cube->ComputeNormals();
  // Sides meet at 90°, above the default smoothing angle; the two halves of
  // a side are coplanar and share their normal.
  for (const Face& f : cube->faces) {
    for (const Vec4& n : f.cornerNormal) expectNear(n, f.normal);
  }
  expectNear(cube->faces[0].normal, {0, 0, -1, 0});
  expectNear(cube->faces[11].normal, {1, 0, 0, 0});
  const float third = 1 / std::sqrt(3.0f);
  expectNear(cube->vertices[7].normal, {third, third, third, 0});
  EXPECT_EQ(cube->listDirty, 1);
  EXPECT_EQ(cube->shadowDirty, 1);
}

TEST(Normals, AWideSmoothingAngleAveragesTheCorners) {
  auto cube = makeCube();
  cube->smoothingAngle = 2.0f;
  cube->ComputeNormals();
  // Vertex 7 (1, 1, 1) of face 2 (side z = +1): its own normal plus the 5
  // other faces around it (two per side), not renormalised.
  const Vec4 n = cube->faces[2].cornerNormal[2];
  expectNear(n, Vec4{2, 2, 2, 0} * (1.0f / 6.0f));
}

TEST(Normals, SmoothingAngleZeroKeepsFaceNormals) {
  // A bent strip: the two faces meet at a small angle.
  auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.2f}}, {{0, 1, 2}, {1, 3, 2}});
  mesh->smoothingAngle = 0;
  mesh->ComputeNormals();
  for (const Face& f : mesh->faces) {
    for (const Vec4& n : f.cornerNormal) expectNear(n, f.normal, 0);
  }
}

TEST(Normals, UnusedVerticesAndDegenerateFacesStayFinite) {
  auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {9, 9, 9}}, {{0, 1, 2}});
  mesh->ComputeNormals();
  expectNear(mesh->faces[0].normal, {1, 0, 0, 0});  // a zero-area face
  expectNear(mesh->vertices[3].normal, {1, 0, 0, 0});  // used by no face
  for (const Vertex& v : mesh->vertices) EXPECT_TRUE(finite(v.normal));
  EXPECT_TRUE(mesh->CheckConsistency());
}

TEST(Normals, AnEmptyMeshIsLeftAlone) {
  KObject mesh;
  mesh.ComputeNormals();
  EXPECT_FALSE(mesh.bounds.localValid());
  EXPECT_EQ(mesh.topologyDirty, 1);
}

std::unique_ptr<UVChannel> planarChannel(const KObject& mesh) {
  auto channel = std::make_unique<UVChannel>();
  for (const Face& f : mesh.faces) {
    for (int32_t i : f.v) {
      const Vec4& p = mesh.vertices[i].position;
      channel->uv.push_back({p.x, p.y, 0, 0});
    }
  }
  return channel;
}

TEST(TangentFrame, FollowsTheMapping) {
  auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
  mesh->ComputeNormals();
  mesh->uvChannels[1] = planarChannel(*mesh);
  mesh->ComputeTangentFrame(1);
  // binormal = e1·d2.u − e2·d1.u and tangent = e1·d2.v − e2·d1.v with e
  // and d the edges from corner 0: the tangent runs along u, the binormal
  // against v.
  for (const Face& f : mesh->faces) {
    expectNear(f.faceBinormal, {0, -1, 0, 0});
    expectNear(f.faceTangent, {1, 0, 0, 0});
    for (int k = 0; k < 3; ++k) {
      expectNear(f.cornerBinormal[k], {0, -1, 0, 0});
      expectNear(f.cornerTangent[k], {1, 0, 0, 0});
    }
  }
}

TEST(TangentFrame, DegenerateMappingsGiveFiniteFrames) {
  auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  mesh->ComputeNormals();
  mesh->uvChannels[0] = std::make_unique<UVChannel>();
  mesh->uvChannels[0]->uv.assign(3, Vec4{});  // every corner at (0, 0)
  mesh->ComputeTangentFrame(0);
  expectNear(mesh->faces[0].faceBinormal, {1, 0, 0, 0});
  expectNear(mesh->faces[0].faceTangent, {1, 0, 0, 0});
}

TEST(TangentFrame, MissingChannelsDoNothing) {
  auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  mesh->faces[0].faceTangent = {5, 5, 5, 0};
  for (int32_t channel : {-1, 3, 8}) mesh->ComputeTangentFrame(channel);
  mesh->uvChannels[2] = std::make_unique<UVChannel>();  // no per-face data
  mesh->ComputeTangentFrame(2);
  expectNear(mesh->faces[0].faceTangent, {5, 5, 5, 0});
}

}  // namespace
}  // namespace quib
