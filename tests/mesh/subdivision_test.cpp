// Loop subdivision: the face cap, the linear and smooth rules, seams.
#include "mesh/modifier_operators.h"
#include "mesh/modifier_slots.h"
#include "mesh_fixtures.h"

namespace quib {
namespace {

using namespace testing;

// Each level multiplies faces by 4. The cube's 12 faces at Div 5 give 12 · 4^5 = 12288. The
// 200-face grid is cut to 3 levels, 200 · 64 = 12800. INT32_MAX stops at 12 · 4^6 = 49152. A
// negative Div leaves the 12 faces.
TEST(Subdiv, TheFaceCapDropsLevels) {
  const struct {
    const char* name;
    std::unique_ptr<KObject> (*make)();
    int32_t div;
    int32_t faces;
  } cases[] = {
      {"12 faces at Div 5", [] { return makeCube(); }, 5, 12288},
      {"200 faces at Div 5 run 3 levels", [] { return makeGrid(10, 10); }, 5, 12800},
      {"Div beyond any cap", [] { return makeCube(); }, INT32_MAX, 49152},
      {"negative Div", [] { return makeCube(); }, -4, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = c.make();
    mesh->Subdivide(c.div, 0, 0);
    EXPECT_EQ(mesh->FaceCount(), c.faces);
  }
}

// The normal and UV are spoiled by hand first. At Div 0 no faces are added, yet both values must
// come back recomputed.
TEST(Subdiv, DivZeroStillRecomputesNormalsAndChannels) {
  auto cube = makeCube();
  cube->ComputeNormals();
  cube->MapUV(1, 1, 0, 0, 0, 0, 0, {}, {}, {1, 1, 1, 0}, {1, 1, 1, 0});
  cube->uvChannels[0]->uv[0].x = 77;
  cube->vertices[0].normal = {0, 0, 0, 0};
  cube->Subdivide(0, 0, 0);
  EXPECT_EQ(cube->FaceCount(), 12);
  EXPECT_NE(cube->vertices[0].normal.x, 0);
  EXPECT_NE(cube->uvChannels[0]->uv[0].x, 77);
}

// This is the border rule on an equilateral triangle. Each corner moves to 3/4 of itself plus 1/8
// of each neighbour. New vertex 3 is the midpoint of edge 0 to 1, at (1, 0).
TEST(Subdiv, AnOpenTrianglesCornersMoveAlongTheBorder) {
  auto tri = meshOf({{0, 0, 0, 1}, {2, 0, 0, 1}, {1, 1.7320508f, 0, 1}}, {{0, 1, 2}});
  tri->ComputeNormals();
  const Vec4 p0 = tri->vertices[0].position, p1 = tri->vertices[1].position,
             p2 = tri->vertices[2].position;
  tri->Subdivide(1, 0, 0);
  ASSERT_EQ(tri->VertexCount(), 6);
  ASSERT_EQ(tri->FaceCount(), 4);
  const Vec4 expected = p0 * 0.75f + (p1 + p2) * 0.125f;
  EXPECT_FLOAT_EQ(tri->vertices[0].position.x, expected.x);
  EXPECT_FLOAT_EQ(tri->vertices[0].position.y, expected.y);
  // Open edges split at their midpoints.
  EXPECT_FLOAT_EQ(tri->vertices[3].position.x, 1);
  EXPECT_FLOAT_EQ(tri->vertices[3].position.y, 0);
}

// A linear step keeps the 8 corners at |x| = 1 and adds one vertex per edge of the triangulated
// cube, 8 + 18. Two smooth levels pull every corner below 0.9.
TEST(Subdiv, LinearLevelsKeepOldVerticesAndSmoothOnesRoundTheCube) {
  auto linear = makeCube();
  linear->LoopStep(false, false);
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(std::fabs(linear->vertices[i].position.x), 1);
  ASSERT_EQ(linear->VertexCount(), 8 + 18);
  auto smooth = makeCube();
  smooth->Subdivide(2, 0, 0);
  // Loop pulls every old corner inwards.
  for (int i = 0; i < 8; ++i) EXPECT_LT(std::fabs(smooth->vertices[i].position.x), 0.9f);
}

TEST(Subdiv, SeamsStaySharpOnlyWhileAsked) {
  // Each side of the cube in its own group: every edge between sides is a seam.
  auto kept = makeCube(), smoothed = makeCube();
  for (int f = 0; f < 12; ++f) {
    // f / 2 gives each pair of triangles, one side of the cube, its own group bit.
    kept->faces[f].smoothGroups = 1 << (f / 2);
    smoothed->faces[f].smoothGroups = 1 << (f / 2);
  }
  // Both calls have seams on, and only the second argument differs. Kept, corner 7 stays at x = 1.
  // Otherwise it moves inwards.
  kept->LoopStep(true, true);
  smoothed->LoopStep(true, false);
  // Corner vertices: on seams with three or more seam edges they stay put.
  EXPECT_FLOAT_EQ(kept->vertices[7].position.x, 1);
  EXPECT_LT(smoothed->vertices[7].position.x, 1);
}

// Div 2 turns 12 faces into 12 · 16 = 192 on the output, while the input's object keeps its 12.
TEST(Subdiv, TheOperatorReadsItsSlots) {
  OperatorCall call;
  call.addInput().append(makeCube());
  call.set(slots::Subdiv::kDiv, 2);
  call.run(executeSubdiv);
  ASSERT_NE(call.mesh(), nullptr);
  EXPECT_EQ(call.mesh()->FaceCount(), 192);
  EXPECT_EQ(call.inputs[0]->at(0)->FaceCount(), 12);
}

}  // namespace
}  // namespace quib
