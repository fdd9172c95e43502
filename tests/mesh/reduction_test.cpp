// The progressive mesh: its collapse order against a plain scan, and what
// Reduction keeps of the faces.
#include <algorithm>

#include "mesh/modifier_operators.h"
#include "mesh/reduction.h"
#include "mesh/shape.h"
#include "mesh_fixtures.h"

namespace quib {
namespace {

using namespace testing;

// The order written plainly: scan every remaining vertex for the least
// cost, the first in list order on ties.
std::vector<int32_t> plainScanSequence(ProgressiveMesh& pm) {
  std::vector<int32_t> sequence;
  for (;;) {
    int32_t best = -1;
    for (int32_t v = 0; v < pm.vertexCount(); ++v) {
      if (!pm.vertex(v).alive) continue;
      if (best < 0 || pm.vertex(v).cost < pm.vertex(best).cost) best = v;
    }
    if (best < 0) return sequence;
    sequence.push_back(best);
    pm.collapse(best);
  }
}

std::unique_ptr<KObject> shape(int32_t type, int32_t tess) {
  auto mesh = std::make_unique<KObject>();
  mesh->BuildShape(tess, tess, {1, 1, 1, 0}, {1, 1, 1, 0}, type, 0, 0);
  return mesh;
}

TEST(Reduction, TheHeapOrderIsThePlainScanOrder) {
  const struct {
    const char* name;
    std::unique_ptr<KObject> mesh;
  } cases[] = {
      {"cube", makeCube()},
      {"open grid", makeGrid(5, 4)},
      {"sphere", shape(0, 9)},
      {"torus", shape(3, 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressiveMesh heap(*c.mesh), scan(*c.mesh);
    const std::vector<int32_t> expected = plainScanSequence(scan);
    EXPECT_EQ(heap.collapseSequence(), expected);
    EXPECT_EQ(static_cast<int32_t>(expected.size()), c.mesh->VertexCount());
  }
}

TEST(Reduction, AmountsFromNothingToEverything) {
  auto none = makeCube();
  none->Reduce(0);
  EXPECT_EQ(none->FaceCount(), 12);
  EXPECT_EQ(none->VertexCount(), 8);

  OperatorCall call;
  call.addInput().append(makeGrid(6, 6));
  call.set(0, 255);
  call.run(executeReduction);
  EXPECT_EQ(call.mesh()->FaceCount(), 0);
  EXPECT_EQ(call.mesh()->VertexCount(), 49);  // vertices are not removed

  auto half = shape(0, 12);
  const int32_t before = half->FaceCount();
  half->Reduce(0.5f);
  EXPECT_GT(half->FaceCount(), 0);
  EXPECT_LT(half->FaceCount(), before);
  EXPECT_TRUE(half->CheckConsistency());
}

TEST(Reduction, ADegenerateTriangleNeverMakesAVertexItsOwnNeighbour) {
  auto mesh = makeGrid(2, 2);
  mesh->faces.push_back(mesh->faces[0]);
  mesh->faces.back().v[1] = mesh->faces.back().v[0];
  ProgressiveMesh pm(*mesh);
  for (int32_t v = 0; v < pm.vertexCount(); ++v) {
    const auto& n = pm.vertex(v).neighbours;
    EXPECT_EQ(std::count(n.begin(), n.end(), v), 0) << "vertex " << v;
  }
  mesh->Reduce(0.3f);  // and the reduction runs through it
  EXPECT_TRUE(mesh->CheckConsistency());
}

TEST(Reduction, SurvivingFacesKeepTheirOwnGroupsAndTags) {
  auto mesh = makeGrid(3, 1);
  // A degenerate first face is dropped; the others move down a slot.
  mesh->faces[0].v[2] = mesh->faces[0].v[1];
  for (int32_t f = 0; f < mesh->FaceCount(); ++f) {
    mesh->faces[f].faceTag = 100 + f;
    mesh->faces[f].smoothGroups = 1 << f;
  }
  mesh->Reduce(0);
  ASSERT_EQ(mesh->FaceCount(), 5);
  for (int32_t f = 0; f < 5; ++f) {
    EXPECT_EQ(mesh->faces[f].faceTag, 101 + f);
    EXPECT_EQ(mesh->faces[f].smoothGroups, 1 << (f + 1));
  }
}

}  // namespace
}  // namespace quib
