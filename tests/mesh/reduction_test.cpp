// The progressive mesh: its collapse order against a plain scan, and what
// Reduction keeps of the faces.
#include <algorithm>
#include <functional>
#include <random>

#include "mesh/modifier_operators.h"
#include "mesh/reduction.h"
#include "mesh/shape.h"
#include "mesh_fixtures.h"
#include "plain_progressive_mesh.h"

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
      if (!pm.alive(v)) continue;
      if (best < 0 || pm.cost(v) < pm.cost(best)) best = v;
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

std::unique_ptr<KObject> gridWithADegenerateFace() {
  auto mesh = makeGrid(7, 5);
  mesh->faces[9].v[2] = mesh->faces[9].v[0];
  return mesh;
}

// Triangles on random corners among n random points; with distinct corners
// they are never degenerate but share edges any number of times.
std::unique_ptr<KObject> soup(int32_t n, int32_t triangles, bool distinctCorners, uint32_t seed) {
  std::mt19937 random(seed);
  auto coordinate = [&] { return static_cast<float>(random() % 1000) / 100; };
  std::vector<Vec4> points;
  for (int32_t i = 0; i < n; ++i) {
    const float x = coordinate(), y = coordinate(), z = coordinate();
    points.push_back({x, y, z, 1});
  }
  std::vector<Triangle> faces;
  while (static_cast<int32_t>(faces.size()) < triangles) {
    Triangle t = {static_cast<int32_t>(random() % n), static_cast<int32_t>(random() % n),
                  static_cast<int32_t>(random() % n)};
    if (distinctCorners && (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])) continue;
    faces.push_back(t);
  }
  return meshOf(points, faces);
}

std::unique_ptr<KObject> withPosition(std::unique_ptr<KObject> mesh, int32_t v, Vec4 p,
                                      int32_t every = 0) {
  for (int32_t i = v; i < mesh->VertexCount(); i += every) {
    mesh->vertices[i].position = p;
    if (every <= 0) break;
  }
  return mesh;
}

// Three faces on the edge 0–1, closed off around it.
std::unique_ptr<KObject> threeFacesOnAnEdge() {
  return meshOf({{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, -1, 0.2f}, {0.5f, 0, 1}, {0.5f, 0, -1}},
                {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {2, 1, 5}, {3, 0, 5}, {4, 1, 5}, {0, 2, 5}});
}

// The fast progressive mesh against the plain one, on meshes that take every
// path: closed and open surfaces, edges of three faces, coincident points,
// degenerate faces and a point at NaN (whose faces stay behind when it goes).
// The order, and every final cost and target, must match bit for bit.
TEST(Reduction, TheOrderIsThePlainOrder) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    std::unique_ptr<KObject> mesh;
  } cases[] = {
      {"nothing", std::make_unique<KObject>()},
      {"points without faces", meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {})},
      {"cube", makeCube()},
      {"open grid", makeGrid(6, 5)},
      {"sphere", shape(0, 10)},
      {"torus", shape(3, 9)},
      {"shape 5", shape(5, 12)},
      {"three faces on an edge", threeFacesOnAnEdge()},
      {"coincident points", withPosition(makeGrid(4, 4), 7, {2, 1, 0, 1})},
      {"degenerate faces", gridWithADegenerateFace()},
      {"a point at NaN", withPosition(shape(0, 8), 20, {nan, 0, 0, 1})},
      {"points at NaN", withPosition(shape(3, 9), 4, {nan, 0, 0, 1}, 7)},
      {"soup with points at NaN", withPosition(soup(40, 150, true, 4), 1, {0, nan, 0, 1}, 5)},
      {"a point far away", withPosition(shape(3, 6), 5, {1e30f, 1e30f, 0, 1})},
      {"soup", soup(40, 150, true, 1)},
      {"sparse soup", soup(120, 100, true, 2)},
      {"soup with degenerate faces", soup(40, 150, false, 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressiveMesh fast(*c.mesh);
    PlainProgressiveMesh plain(*c.mesh);
    ASSERT_EQ(fast.collapseSequence(), plain.collapseSequence());
    for (int32_t v = 0; v < fast.vertexCount(); ++v) {
      EXPECT_EQ(bitsFromFloat(fast.cost(v)), bitsFromFloat(plain.cost(v))) << "vertex " << v;
      EXPECT_EQ(fast.target(v), plain.target(v)) << "vertex " << v;
    }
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
    const auto n = pm.neighbours(v);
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

// A face is dropped when any corner angle is 0.001 radians or less.
TEST(Reduction, SliversGoByTheirCornerAngles) {
  for (float angle : {0.0005f, 0.00099f, 0.001f, 0.00101f, 0.0015f, 0.005f, 0.1f}) {
    SCOPED_TRACE(angle);
    const Vec4 p0{0, 0, 0, 1}, p1{1, 0, 0, 1}, p2{std::cos(angle), std::sin(angle), 0, 1};
    auto mesh = meshOf({p0, p1, p2}, {{0, 1, 2}});
    const Vec4 a = p0 - p1, b = p0 - p2, c = p1 - p2;
    const bool sharp = angleBetween(a, b) > 0.001f && angleBetween(b, c) > 0.001f &&
                       angleBetween(a, c) > 0.001f;
    mesh->Reduce(0);
    EXPECT_EQ(mesh->FaceCount(), sharp ? 1 : 0);
  }
}

// FNV-1a over what Reduction decides: the vertex order, the faces with
// their groups and tags, and the coordinates of every channel.
class Digest {
 public:
  void add(uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      value_ ^= (word >> (8 * i)) & 0xFF;
      value_ *= 1099511628211ull;
    }
  }
  void add(float f) { add(bitsFromFloat(f)); }
  void add(const Vec4& v) {
    for (float f : {v.x, v.y, v.z, v.w}) add(f);
  }
  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = 14695981039346656037ull;
};

uint64_t digestOf(const KObject& mesh) {
  Digest d;
  d.add(static_cast<uint32_t>(mesh.VertexCount()));
  for (const Vertex& v : mesh.vertices) d.add(v.position);
  d.add(static_cast<uint32_t>(mesh.FaceCount()));
  for (const Face& f : mesh.faces) {
    for (int32_t i : f.v) d.add(static_cast<uint32_t>(i));
    d.add(static_cast<uint32_t>(f.smoothGroups));
    d.add(static_cast<uint32_t>(f.faceTag));
  }
  for (const auto& channel : mesh.uvChannels) {
    if (!channel) continue;
    d.add(static_cast<uint32_t>(channel->uv.size()));
    for (const Vec4& uv : channel->uv) d.add(uv);
  }
  return d.value();
}

uint64_t digestOf(const CollapseOrder& order) {
  Digest d;
  for (int32_t i : order.permutation) d.add(static_cast<uint32_t>(i));
  for (int32_t i : order.collapseMap) d.add(static_cast<uint32_t>(i));
  return d.value();
}

// Own groups and tags on every face, a data channel and a mapped one.
std::unique_ptr<KObject> dressed(std::unique_ptr<KObject> mesh) {
  for (int32_t f = 0; f < mesh->FaceCount(); ++f) {
    mesh->faces[f].faceTag = f;
    mesh->faces[f].smoothGroups = 1 << (f % 31);
  }
  mesh->uvChannels[2] = dataChannel(mesh->FaceCount());
  mesh->MapUV(1, 1, 0, 0, 0, 0, 0, {}, {10, 20, 30, 0}, {1, 1, 1, 0}, {1, 1, 1, 0});
  return mesh;
}

// Digests of the order and of the reduced meshes as this reducer made them
// before it was made faster: any change in the order, the faces or the
// coordinates shows here.
TEST(Reduction, OutputIsAsBefore) {
  using Make = std::function<std::unique_ptr<KObject>()>;
  const struct {
    const char* name;
    Make make;
    uint64_t order;
    uint64_t reduced[4];  // amounts 0, 0.25, 0.6, 1
  } cases[] = {
      {"cube", [] { return makeCube(); },
       0x511d0b6615a84c61ull,
       {0xccdc910e0024130eull, 0xb660d64a0b6076ddull,
        0x6ea6afd50740de19ull, 0x24723fd3cf4e126dull}},
      {"open grid with a degenerate face", gridWithADegenerateFace,
       0xc8d53f99349d12b4ull,
       {0xdacabe37d285b9adull, 0x4791f98dab34a92aull,
        0xdded1ea4bd7a95c6ull, 0xbe23b29d36094d95ull}},
      {"sphere", [] { return shape(0, 12); },
       0x8463bb69933a40bull,
       {0xf4607122a3c32b0aull, 0xa529a38d732880b5ull,
        0x5d2ff19ab8cb59ecull, 0x3121edf5c5a3bbc7ull}},
      {"torus", [] { return shape(3, 10); },
       0xa2403eb894e2074dull,
       {0xbbbba66fe8a5058bull, 0x6f1b03155848328ull,
        0x2e0ebb71aed900aull, 0xf53a4f6ebaf28ebeull}},
      {"shape 4", [] { return shape(4, 36); },
       0x7b6b7e1cc03a0e04ull,
       {0x46d66a6e802e67fbull, 0x1fe2696d786d0442ull,
        0xcc20534af76404d0ull, 0xeb649887bf1e7959ull}},
      {"shape 5", [] { return shape(5, 20); },
       0x5ae5710095331e6bull,
       {0xa07e7fd28ec56fc3ull, 0x5f5d098830016cf5ull,
        0x284abeb9435dbb57ull, 0x835673ff7ff9feb6ull}},
  };
  const float amounts[] = {0, 0.25f, 0.6f, 1};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgressiveMesh pm(*c.make());
    const uint64_t order = digestOf(collapseOrder(pm, pm.collapseSequence()));
    EXPECT_EQ(order, c.order) << std::hex << "0x" << order;
    for (int a = 0; a < 4; ++a) {
      auto mesh = dressed(c.make());
      mesh->Reduce(amounts[a]);
      const uint64_t reduced = digestOf(*mesh);
      EXPECT_EQ(reduced, c.reduced[a]) << "amount " << amounts[a] << std::hex << " 0x" << reduced;
    }
  }
}

// The benchmark's 46,000 faces: long collapse chains and crowded vertices.
TEST(Reduction, LargeMeshOrderIsAsBefore) {
  KObject mesh;
  mesh.BuildShape(200, 115, {1, 1, 1, 0}, {0, 1, 1, 0}, 4, 0, 0);
  ProgressiveMesh pm(mesh);
  const uint64_t order = digestOf(collapseOrder(pm, pm.collapseSequence()));
  EXPECT_EQ(order, 0x9f7c544f506f78eeull) << std::hex << "0x" << order;
}

}  // namespace
}  // namespace quib
