// Edges, adjacency, flags and the consistency checks.
#include <cmath>

#include "mesh/kobject.h"
#include "mesh_fixtures.h"

namespace quib {
namespace {

using test::makeCube;
using test::meshOf;

// Counts edges whose flags equal the given value exactly, so an edge carrying two flags counts for
// neither flag alone, and a value of 0 counts only the edges with no flags at all.
int countEdges(const KObject& mesh, int32_t flags) {
  int n = 0;
  for (const Edge& e : mesh.edges) n += e.flags == flags;
  return n;
}

// Across edge k of face f, the first other face around v[k] (in the order
// of its face list) that also has v[k + 1]: the plain scan.
int32_t scannedNeighbour(const KObject& m, int32_t fi, int k) {
  const Face& f = m.faces[fi];
  const Vertex& a = m.vertices[f.v[k]];
  const int32_t b = f.v[(k + 1) % 3];
  // Walks the a.faceCount entries of vertexFacePool from offset a.faces and returns the first face
  // other than fi that contains b, so when several faces share the edge, the order of a's face
  // list decides which one is returned; kNoIndex if none does.
  for (int32_t i = 0; i < a.faceCount; ++i) {
    const int32_t g = m.vertexFacePool[a.faces + i];
    const Face& other = m.faces[g];
    if (g != fi && (other.v[0] == b || other.v[1] == b || other.v[2] == b)) return g;
  }
  return kNoIndex;
}

// A vertex of many faces finds its neighbours in one pass over its faces;
// they are the plain scan's, doubled, degenerate and non-manifold faces
// included.
TEST(Topology, ManyFacesAroundAVertexGiveTheScannedNeighbours) {
  // Vertex 0 is the hub of every face built below, n fan faces plus four extras, so for n = 200 it
  // lies in 204 faces.
  for (int n : {63, 64, 200}) {
    SCOPED_TRACE(n);
    std::vector<Vec4> p{{0, 0, 0}};
    std::vector<test::Triangle> t;
    for (int i = 0; i < n; ++i) {
      // The angle 2π·i/n places rim vertex 1 + i on the unit circle.
      const float a = 6.2831855f * static_cast<float>(i) / static_cast<float>(n);
      p.push_back({std::cos(a), std::sin(a), 0});
      // Fan face i is {0, 1 + i, 1 + (i + 1) % n}, so the last face wraps back to rim vertex 1;
      // for n = 63, face 62 is {0, 63, 1}.
      t.push_back({0, 1 + i, 1 + (i + 1) % n});
    }
    t.push_back({0, 2, 1});  // against the first face: a third face on its edges
    t.push_back({0, 5, 5});  // degenerate
    // A degenerate face whose repeated vertex is the hub itself.
    t.push_back({0, 0, 7});
    t.push_back(t[9]);       // the same face twice
    auto mesh = meshOf(p, t);
    mesh->BuildTopology();
    for (int32_t fi = 0; fi < mesh->FaceCount(); ++fi) {
      for (int k = 0; k < 3; ++k) {
        // The expected face depends on the order of vertex 0's face list, so this checks that
        // BuildTopology picks the same first match as the scan, not merely some adjacent face.
        EXPECT_EQ(mesh->faces[fi].neighbour[k], scannedNeighbour(*mesh, fi, k)) << fi << " " << k;
      }
    }
  }
}

TEST(Topology, EquilateralTriangle) {
  const float h = std::sqrt(3.0f) / 2;
  auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0.5f, h, 0}}, {{0, 1, 2}});
  mesh->BuildTopology();
  // A completed build leaves topologyDirty cleared.
  EXPECT_EQ(mesh->topologyDirty, 0);
  EXPECT_EQ(mesh->EdgeCount(), 3);
  EXPECT_EQ(countEdges(*mesh, kEdgeOpen), 3);
  // With any open edge the mesh is not closed.
  EXPECT_EQ(mesh->closed, 0);
  for (const Vertex& v : mesh->vertices) {
    EXPECT_EQ(v.edgeCount, 2);
    EXPECT_EQ(v.faceCount, 1);
    EXPECT_EQ(v.flags, kVertexCrease);  // 60° is below the smoothing angle
  }
  for (int32_t n : mesh->faces[0].neighbour) EXPECT_EQ(n, kNoIndex);
}

TEST(Topology, ASharpBorderCornerIsACorner) {
  auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0.5f, 0.2f, 0}}, {{0, 1, 2}});
  // The corners here are roughly 22°, 22° and 136°; with the smoothing angle lowered to 0.1, every
  // border vertex is flagged corner instead of crease.
  mesh->smoothingAngle = 0.1f;
  mesh->BuildTopology();
  for (const Vertex& v : mesh->vertices) EXPECT_EQ(v.flags, kVertexCorner);
}

TEST(Topology, CubeWithOneSmoothingGroup) {
  auto cube = makeCube(1);
  cube->BuildTopology();
  // Twelve triangles on eight vertices: 12 cube edges plus 6 side diagonals give 18, and V − E + F
  // = 8 − 18 + 12 = 2.
  EXPECT_EQ(cube->EdgeCount(), 18);
  EXPECT_EQ(countEdges(*cube, 0), 18);
  EXPECT_EQ(cube->closed, 1);
  for (const Face& f : cube->faces) {
    for (int k = 0; k < 3; ++k) {
      // Every face has a neighbour across each edge, and every edge has its second face set.
      ASSERT_NE(f.neighbour[k], kNoIndex);
      const Edge& e = cube->edges[f.edge[k]];
      EXPECT_NE(e.face1, kNoIndex);
    }
  }
  for (const Vertex& v : cube->vertices) EXPECT_EQ(v.flags, 0u);
}

TEST(Topology, CubeWithOneGroupPerSide) {
  auto cube = makeCube();
  // Faces 2s and 2s + 1 make up side s, so each side gets its own group bit; faces 4 and 5, for
  // instance, get 1 << 2 = 4.
  for (int32_t f = 0; f < 12; ++f) cube->faces[f].smoothGroups = 1 << (f / 2);
  cube->BuildTopology();
  EXPECT_EQ(cube->EdgeCount(), 18);
  // Each of the 12 cube edges lies between two sides with different groups, so it is a seam, while
  // a diagonal stays inside one side.
  EXPECT_EQ(countEdges(*cube, kEdgeSeam), 12);
  EXPECT_EQ(countEdges(*cube, 0), 6);  // the diagonals
  for (const Vertex& v : cube->vertices) {
    EXPECT_EQ(v.flags, kVertexCorner | kVertexSeam);
  }
}

TEST(Topology, EdgesPairByVertexPair) {
  // Two faces over the same three vertices, wound in opposite directions:
  // each neighbours the other across all three edges.
  auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}});
  mesh->BuildTopology();
  // Three edges, not six: edges are keyed by their unordered vertex pair, whatever the winding.
  EXPECT_EQ(mesh->EdgeCount(), 3);
  EXPECT_EQ(mesh->closed, 1);
  for (int k = 0; k < 3; ++k) {
    const Face& f = mesh->faces[0];
    const Edge& e = mesh->edges[f.edge[k]];
    const Face& g = mesh->faces[1];
    // The neighbour's edge with this edge's number joins the same two vertices.
    int matches = 0;
    // Exactly one of g's edges may carry this edge's index, and it must join e's two endpoints in
    // either order.
    for (int j = 0; j < 3; ++j) {
      if (g.edge[j] != f.edge[k]) continue;
      ++matches;
      const int32_t a = g.v[j], b = g.v[(j + 1) % 3];
      EXPECT_TRUE((a == e.start && b == e.end) || (a == e.end && b == e.start));
    }
    EXPECT_EQ(matches, 1);
  }
}

TEST(Topology, ANonManifoldEdgeStaysOpenOnTheThirdFace) {
  // Three triangles around the edge 0–1.
  auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
                       {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}});
  mesh->BuildTopology();
  EXPECT_EQ(mesh->topologyDirty, 0);
  EXPECT_EQ(mesh->closed, 0);
  for (const Face& f : mesh->faces) {
    for (int32_t e : f.edge) {
      // Even the third face around edge 0–1 gets a valid edge index.
      ASSERT_GE(e, 0);
      ASSERT_LT(e, mesh->EdgeCount());
    }
  }
  int shared = 0;
  for (const Edge& e : mesh->edges) shared += e.face1 != kNoIndex;
  EXPECT_EQ(shared, 1);  // only the first two faces link up
}

TEST(Topology, IsKeptUntilMadeDirty) {
  auto cube = makeCube();
  cube->BuildTopology();
  // With topologyDirty still clear, BuildTopology returns without rebuilding, so the cleared edge
  // list stays empty until the flag is set again.
  cube->edges.clear();
  cube->BuildTopology();
  EXPECT_TRUE(cube->edges.empty());
  cube->topologyDirty = 1;
  cube->BuildTopology();
  EXPECT_EQ(cube->EdgeCount(), 18);
}

TEST(Consistency, QuickCheckNeedsThreeVerticesAFaceAndAnInstance) {
  testing::LogCapture log;
  KObject empty;
  // An empty object fails the quick check and logs; a cube passes until its instances are removed.
  EXPECT_FALSE(empty.CheckConsistencyQuick());
  EXPECT_TRUE(log.contains("ERROR: KObject::CheckConsistencyQuick() failed."));
  auto cube = makeCube();
  EXPECT_TRUE(cube->CheckConsistencyQuick());
  cube->instances.clear();
  EXPECT_FALSE(cube->CheckConsistencyQuick());
}

// One fault case: damage breaks the mesh in place, result is the expected return of
// CheckConsistency, and message is a text expected somewhere in the log.
struct ConsistencyCase {
  const char* name;
  void (*damage)(KObject&);
  bool result;
  const char* message;
};

class Consistency : public ::testing::TestWithParam<ConsistencyCase> {};

TEST_P(Consistency, ReportsTheFault) {
  // Vertex 3 is used by no face, so every case also carries an unreferenced vertex.
  auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2}});
  mesh->vertices[3].mark = 0;
  GetParam().damage(*mesh);
  // Opened after building and damaging the mesh, so only what CheckConsistency writes is captured.
  testing::LogCapture log;
  EXPECT_EQ(mesh->CheckConsistency(), GetParam().result);
  EXPECT_TRUE(log.contains(GetParam().message)) << GetParam().name;
}

// An unreferenced vertex alone is reported, yet the check still returns true; a non-finite normal
// or position component, or a face index of 4 (past the four vertices) or −1, makes it fail.
INSTANTIATE_TEST_SUITE_P(
    Faults, Consistency,
    ::testing::Values(
        ConsistencyCase{"unreferenced", [](KObject&) {}, true,
                        "ERROR: KObject::CheckConsistency() failed: Unreferenced verticies"},
        ConsistencyCase{"nan", [](KObject& m) { m.vertices[1].normal.y = NAN; }, false,
                        "ERROR: KObject::CheckConsistency() failed: Vertex contains infinites or NANs."},
        ConsistencyCase{"infinite", [](KObject& m) { m.vertices[0].position.w = INFINITY; }, false,
                        "Vertex contains infinites or NANs."},
        ConsistencyCase{"index", [](KObject& m) { m.faces[0].v[2] = 4; }, false,
                        "ERROR: KObject::CheckConsistency() failed: Vertex fucked up"},
        ConsistencyCase{"negative index", [](KObject& m) { m.faces[0].v[0] = -1; }, false,
                        "Vertex fucked up"}));

TEST(Consistency, AllVerticesUsedIsSilent) {
  auto cube = makeCube();
  testing::LogCapture log;
  EXPECT_TRUE(cube->CheckConsistency());
  // The cube uses all its vertices, so nothing is logged.
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

TEST(Axis, AnyValueNamesXYOrZ) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {2, 2}, {3, 0}, {7, 1}, {-1, 2}, {-3, 0},
                                               {INT32_MIN, 1}, {INT32_MAX, 1}};
  // Each expected value is the non-negative remainder by 3: −1 gives 2, 7 gives 1, and both
  // INT32_MIN and INT32_MAX give 1.
  for (const auto& [axis, expected] : cases) EXPECT_EQ(normalisedAxis(axis), expected) << axis;
}

}  // namespace
}  // namespace quib
