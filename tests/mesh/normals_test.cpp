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

// Corner values as a plain walk computes them: each corner sums its own
// face's value and, in the order of the vertex's face list, that of every
// other face around the vertex whose normal is within the smoothing angle.
template <class ValueOf>
std::vector<Vec4> pairwiseCorners(const KObject& m, ValueOf valueOf) {
  std::vector<Vec4> out;
  for (int32_t fi = 0; fi < m.FaceCount(); ++fi) {
    const Face& f = m.faces[fi];
    for (int32_t vi : f.v) {
      const Vertex& v = m.vertices[vi];
      Vec4 sum = valueOf(f);
      int count = 1;
      for (int32_t i = 0; i < v.faceCount; ++i) {
        const int32_t gi = m.vertexFacePool[v.faces + i];
        if (gi == fi || !(angleBetween(f.normal, m.faces[gi].normal) <= m.smoothingAngle)) continue;
        sum = sum + valueOf(m.faces[gi]);
        count += 1;
      }
      const float c = static_cast<float>(count);
      out.push_back({sum.x / c, sum.y / c, sum.z / c, sum.w});
    }
  }
  return out;
}

std::vector<Vec4> pairwiseCornerNormals(const KObject& m) {
  return pairwiseCorners(m, [](const Face& f) { return f.normal; });
}

std::vector<Vec4> cornerNormals(const KObject& m) {
  std::vector<Vec4> out;
  for (const Face& f : m.faces) out.insert(out.end(), f.cornerNormal, f.cornerNormal + 3);
  return out;
}

void expectAllNear(const std::vector<Vec4>& a, const std::vector<Vec4>& b, float tolerance) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    expectNear(a[i], b[i], tolerance);
    if (tolerance == 0) {
      EXPECT_EQ(a[i].w, b[i].w);
    }
  }
}

// A fan of n faces around vertex 0 at (0, 0, height) over the unit circle;
// the faces past the half of a folded fan lie steeply against the others.
std::unique_ptr<KObject> fan(int n, float height, bool folded = false) {
  std::vector<Vec4> p{{0, 0, height, 1}};
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831855f * static_cast<float>(i) / static_cast<float>(n);
    const float z = folded && i > n / 2 ? 2.0f : 0.0f;
    p.push_back({std::cos(a), std::sin(a), z, 1});
  }
  std::vector<test::Triangle> t;
  for (int i = 0; i < n; ++i) t.push_back({0, 1 + i, 1 + (i + 1) % n});
  return meshOf(p, t);
}

// Where every face around a vertex lies within the smoothing angle of every
// other, its corners share one sum, rounded apart from the walk's in the
// last bits only; elsewhere they are the walk's exactly.
TEST(CornerNormals, MatchThePairwiseWalk) {
  struct Case {
    const char* name;
    std::unique_ptr<KObject> mesh;
    float smoothingAngle;
    float tolerance;
  };
  auto sphere = std::make_unique<KObject>();
  sphere->BuildShape(1200, 6, {1, 1, 1, 0}, {0, 1, 1, 0}, 3, 0, 0);  // poles of 1,200 faces
  Case cases[] = {
      {"sphere poles", std::move(sphere), 1.2199851f, 1e-6f},
      {"shallow fan of 1,500 faces", fan(1500, 0.1f), 1.2199851f, 1e-6f},
      {"folded fan of 1,500 faces", fan(1500, 0.1f, true), 1.2199851f, 0},
      {"folded fan of 40 faces", fan(40, 0.1f, true), 1.2199851f, 0},
      {"cube, every corner creased", makeCube(), 1.2199851f, 0},
      // 90° pairs pass, but no cone of less than 2 × 54.7° holds a corner:
      // the walk decides.
      {"cube at 1.6", makeCube(), 1.6f, 0},
      {"cube at 2", makeCube(), 2.0f, 1e-6f},
      {"smoothing angle 0", fan(30, 0.1f), 0, 0},
      {"every neighbour", fan(30, 0.1f, true), 6.2831855f, 1e-6f},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.mesh->smoothingAngle = c.smoothingAngle;
    c.mesh->ComputeNormals();
    expectAllNear(cornerNormals(*c.mesh), pairwiseCornerNormals(*c.mesh), c.tolerance);
  }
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

TEST(TangentFrame, FollowsTheCornerRule) {
  for (bool folded : {false, true}) {
    SCOPED_TRACE(folded ? "folded fan" : "shallow fan");
    auto mesh = fan(1500, 0.1f, folded);
    mesh->ComputeNormals();
    mesh->uvChannels[0] = planarChannel(*mesh);
    mesh->ComputeTangentFrame(0);
    std::vector<Vec4> tangents;
    for (const Face& f : mesh->faces) tangents.insert(tangents.end(), f.cornerTangent, f.cornerTangent + 3);
    expectAllNear(tangents, pairwiseCorners(*mesh, [](const Face& f) { return f.faceTangent; }),
                  folded ? 0 : 1e-6f);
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
