// Shape, Box and Sponge.
#include <cmath>

#include "mesh/kobject.h"
#include "mesh/shape.h"
#include "mesh_fixtures.h"

namespace quib {
namespace {

struct ShapeCase {
  int32_t type, tessX, tessY;
  int32_t vertices, faces;
  bool closed;
};

class ShapeCounts : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeCounts, GridPolesAndCaps) {
  const ShapeCase c = GetParam();
  KObject mesh;
  mesh.BuildShape(c.tessX, c.tessY, {1, 1, 1, 0}, {4, 1, 1, 0}, c.type, 0, 0);
  EXPECT_EQ(mesh.VertexCount(), c.vertices);
  EXPECT_EQ(mesh.FaceCount(), c.faces);
  EXPECT_EQ(mesh.closed, c.closed ? 1 : 0);
  EXPECT_EQ(mesh.topologyDirty, 0);  // normals were computed, topology with them
  for (const Face& f : mesh.faces) {
    EXPECT_EQ(f.cornerCount, 3);
    EXPECT_EQ(f.smoothGroups, 0);
    EXPECT_EQ(f.faceTag, 0);
    for (int32_t v : f.v) ASSERT_LT(v, mesh.VertexCount());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Types, ShapeCounts,
    ::testing::Values(ShapeCase{0, 20, 20, 402, 800, true},   // capped cylinder of superformula rings
                      ShapeCase{1, 20, 20, 402, 800, true},
                      ShapeCase{2, 20, 20, 402, 800, true},
                      ShapeCase{3, 20, 20, 362, 720, true},   // one vertex per pole
                      ShapeCase{3, 20, 2, 22, 40, true},      // TessY 2 becomes 3 rows
                      ShapeCase{4, 20, 20, 400, 800, true},   // a torus: rows wrap too
                      ShapeCase{5, 20, 20, 400, 722, false},  // a flat sheet
                      ShapeCase{5, 1, 1, 4, 2, false},
                      ShapeCase{6, 50, 50, 8, 12, true},      // the cube ignores its tessellation
                      ShapeCase{7, 0, 0, 8, 12, true},        // unknown types behave as type 0
                      ShapeCase{-3, 20, 20, 402, 800, true}));

TEST(Shape, TypeFiveIsAUnitSheetWhateverTheParameters) {
  KObject mesh;
  mesh.BuildShape(20, 20, {3, 7, 0.5f, 0}, {9, 0, 2, 0}, 5, 1.5f, -4);
  ASSERT_EQ(mesh.VertexCount(), 400);
  float minX = 9, maxX = -9, minY = 9, maxY = -9;
  for (const Vertex& v : mesh.vertices) {
    minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
    minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    EXPECT_EQ(v.position.z, 0);
    EXPECT_EQ(v.position.w, 1);
  }
  EXPECT_NEAR(minX, -1, 1e-6f);
  EXPECT_NEAR(maxX, 1, 1e-6f);
  EXPECT_NEAR(minY, -1, 1e-6f);
  EXPECT_NEAR(maxY, 1, 1e-6f);
}

TEST(Shape, BoxIsTheClosedUnitCube) {
  KObject mesh;
  mesh.BuildShape(0, 0, {}, {}, 6, 0, 0);
  mesh.UpdateBounds();
  for (const Vertex& v : mesh.vertices) {
    EXPECT_EQ(std::fabs(v.position.x), 1);
    EXPECT_EQ(std::fabs(v.position.y), 1);
    EXPECT_EQ(std::fabs(v.position.z), 1);
  }
  // Every face points away from the centre and every edge between two
  // faces is a smoothing-group seam (all groups are 0).
  for (const Face& f : mesh.faces) {
    const Vec4 centre = (mesh.vertices[f.v[0]].position + mesh.vertices[f.v[1]].position +
                         mesh.vertices[f.v[2]].position) * (1.0f / 3);
    EXPECT_GT(dot(f.normal, centre), 0);
  }
  EXPECT_EQ(mesh.EdgeCount(), 18);
  for (const Edge& e : mesh.edges) EXPECT_EQ(e.flags, kEdgeSeam);
}

TEST(Shape, RebuildingReplacesGeometryAndTransform) {
  KObject mesh;
  mesh.BuildShape(20, 20, {}, {}, 5, 0, 0);
  mesh.SetTransform({4, 0, 0, 0}, {}, {1, 1, 1, 0}, {}, nullptr);
  mesh.BuildShape(0, 0, {}, {}, 6, 0, 0);
  EXPECT_EQ(mesh.VertexCount(), 8);
  EXPECT_EQ(mesh.transform.world.t.x, 0);
}

TEST(Shape, HugeTessellationLeavesTheMeshEmpty) {
  testing::LogCapture log;
  KObject mesh;
  mesh.BuildShape(1 << 20, 1 << 20, {}, {}, 0, 0, 0);
  EXPECT_EQ(mesh.VertexCount(), 0);
  EXPECT_FALSE(log.lines.empty());
}

TEST(Superformula, NOneZeroIsClampedToExponentMinusEight) {
  // With m = 0 the cosine term is 1 and the sine term its floor 0.001.
  const double clamped = SuperformulaRadius(0.3f, 0.1f, 1, 1, 0, 1, 1);
  EXPECT_DOUBLE_EQ(clamped, std::pow(1.001, -8.0));
  EXPECT_DOUBLE_EQ(SuperformulaRadius(0.3f, 1, 1, 1, 0, 1, 1), std::pow(1.001, -1.0));
  // 0.001^-30 is held at 500, and so is the sum.
  EXPECT_DOUBLE_EQ(SuperformulaRadius(0, 1, 1, -30, 0, 1, 1), 1.0 / 500);
}

struct SpongeCase {
  int32_t levels;
  float keep1, keep2;
  int32_t seed;
  int32_t vertices, faces;
};

class SpongeCounts : public ::testing::TestWithParam<SpongeCase> {};

TEST_P(SpongeCounts, CubesKept) {
  const SpongeCase c = GetParam();
  KObject mesh;
  mesh.BuildSponge(c.levels, c.keep1, c.keep2, c.seed);
  EXPECT_EQ(mesh.VertexCount(), c.vertices);
  EXPECT_EQ(mesh.FaceCount(), c.faces);
  for (const Face& f : mesh.faces) {
    for (int32_t v : f.v) ASSERT_LT(v, mesh.VertexCount());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SpongeCounts,
    ::testing::Values(SpongeCase{0, 0, 0, 0, 8, 12},         // the plain cube
                      SpongeCase{1, 0, 0, 0, 160, 240},      // 20 sub-cubes
                      SpongeCase{1, 0, 0, 77, 160, 240},     // whatever the seed
                      SpongeCase{2, 0, 0, 3, 3200, 4800},    // 400 sub-cubes
                      SpongeCase{1, 1, 0, 5, 216, 324},      // keep1 1 keeps the centres
                      SpongeCase{1, 0, 1, 0, 0, 0},          // keep2 1 removes everything
                      SpongeCase{-4, 0, 0, 0, 8, 12},        // negative levels end at once
                      SpongeCase{9, 0, 1, 0, 0, 0}));        // too many levels are clamped

TEST(Sponge, SubCubesKeepTheCubeNormals) {
  KObject mesh;
  mesh.BuildSponge(1, 0, 0, 0);
  EXPECT_NEAR(mesh.bounds.localMin.x, -1, 1e-6f);
  EXPECT_NEAR(mesh.bounds.localMax.z, 1, 1e-6f);
  KObject cube;
  cube.BuildShape(0, 0, {}, {}, 6, 0, 0);
  for (int32_t f = 0; f < mesh.FaceCount(); ++f) {
    const Face& a = mesh.faces[f];
    const Face& b = cube.faces[f % 12];
    EXPECT_EQ(a.normal.x, b.normal.x);
    EXPECT_EQ(a.cornerNormal[1].z, b.cornerNormal[1].z);
  }
  // The first sub-cube is the corner cell (−1 … −1/3).
  EXPECT_NEAR(mesh.vertices[0].position.x, -1, 1e-6f);
  EXPECT_NEAR(mesh.vertices[6].position.x, -1.0f / 3, 1e-6f);
}

TEST(Sponge, TheSeedDecidesWhichCellsGo) {
  KObject a, b, c;
  a.BuildSponge(2, 0.5f, 0.3f, 11);
  b.BuildSponge(2, 0.5f, 0.3f, 11);
  c.BuildSponge(2, 0.5f, 0.3f, 12);
  ASSERT_EQ(a.VertexCount(), b.VertexCount());
  for (int32_t i = 0; i < a.VertexCount(); ++i) {
    EXPECT_EQ(a.vertices[i].position.x, b.vertices[i].position.x);
  }
  EXPECT_NE(a.VertexCount(), c.VertexCount());
}

}  // namespace
}  // namespace quib
