// The deformers, Mirror, Transform, Collapse and the placement operators,
// through their execute functions where the parameters matter.
#include <cmath>
#include <limits>

#include "bitmap/bitmap.h"
#include "engine/bits.h"
#include "mesh/modifier_operators.h"
#include "mesh/modifier_slots.h"
#include "mesh/modifiers_placement.h"
#include "mesh/operators.h"
#include "mesh_fixtures.h"

namespace quib {
namespace {

using namespace testing;

// Compares only x, y and z; the w component is ignored.
void expectNear(const Vec4& a, const Vec4& b, float tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Copies the positions so they can be compared after a modifier runs.
std::vector<Vec4> positionsOf(const KObject& mesh) {
  std::vector<Vec4> p;
  for (const Vertex& v : mesh.vertices) p.push_back(v.position);
  return p;
}

// A tolerance of 0 demands exact equality, so even a rounding change in a neutral modifier fails.
void expectSamePositions(const KObject& mesh, const std::vector<Vec4>& before) {
  ASSERT_EQ(mesh.vertices.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) expectNear(mesh.vertices[i].position, before[i], 0);
}

// A cube fresh from its normals, so bounds are current as after any modifier.
std::unique_ptr<KObject> preparedCube() {
  auto cube = makeCube();
  cube->ComputeNormals();
  return cube;
}

// ---- deformers --------------------------------------------------------------

TEST(Deformers, NeutralParametersLeavePositions) {
  // One row per deformer, giving a name for the trace and a call with its neutral parameter.
  struct Case {
    const char* name;
    void (*apply)(KObject&);
  };
  // Each call's parameter is the one value that should leave the cube exactly where it was.
  const Case cases[] = {
      {"Vertex Noize Multiplier 0", [](KObject& m) { m.VertexNoise(0, 5, 1, 1, 1, 0); }},
      {"Smooth Smoothness 0", [](KObject& m) { m.Smooth(0, 255); }},
      {"Bend Angle 0", [](KObject& m) { m.Bend(2, 0); }},
      {"Taper Amount 0 Curve 0", [](KObject& m) { m.Taper(2, 5, 0, 0); }},
      {"Twist Angle 0", [](KObject& m) { m.Twist({}, 2, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cube = preparedCube();
    const auto before = positionsOf(*cube);
    c.apply(*cube);
    expectSamePositions(*cube, before);
  }
}

// A normal planted before the call survives, so Bend with angle 0 returns before it recomputes
// normals.
TEST(Deformers, BendAngleZeroDoesNotEvenRecomputeNormals) {
  auto cube = preparedCube();
  cube->vertices[0].normal = {0, 0, 7, 0};
  cube->Bend(2, 0);
  EXPECT_FLOAT_EQ(cube->vertices[0].normal.z, 7);
}

// The cube's corners at (±1, ±1) turn a quarter into corners at (∓1, ±1), so each top vertex still
// has |x| = 1.
TEST(Deformers, TwistTurnsOnlyVerticesBeyondTheReference) {
  auto cube = preparedCube();
  // Extent 2 along z, reference at z = −1: the top (t = angle) turns by 90°.
  cube->Twist({0, 0, -1, 0}, 2, 3.1415927f / 2);
  for (const Vertex& v : cube->vertices) {
    if (v.position.z < 0) continue;
    EXPECT_NEAR(std::fabs(v.position.x), 1, 1e-5f);
  }
  // Vertex 0 lies at the reference height, so its twist parameter is 0 and it stays put.
  expectNear(cube->vertices[0].position, {-1, -1, -1, 0});  // level with the reference
  // Vertex 4 at (−1, −1, 1) turns a quarter about z.
  const Vec4 turned = eulerRotation({0, 0, 90}).applyVector({-1, -1, 1, 0});
  expectNear(cube->vertices[4].position, turned);
}

// A flat grid has no extent along z, where a twist parameter would divide by zero; both positions
// and the planted normal must stay.
TEST(Deformers, TwistWithoutExtentAndAxesOutOfRange) {
  auto flat = makeGrid(2, 2);
  flat->ComputeNormals();
  const auto before = positionsOf(*flat);
  flat->vertices[0].normal = {0, 0, 9, 0};
  flat->Twist({}, 2, 1);  // no extent along z: nothing, not even NaN
  expectSamePositions(*flat, before);
  EXPECT_FLOAT_EQ(flat->vertices[0].normal.z, 9);

  // Axis −1 is z (−1 mod 3 = 2), as axis 2 is.
  auto a = preparedCube(), b = preparedCube();
  // Axis −1 must act exactly like axis 2, compared bit for bit.
  a->Twist({0, 0, -1, 0}, -1, 0.5f);
  b->Twist({0, 0, -1, 0}, 2, 0.5f);
  for (int i = 0; i < 8; ++i) expectNear(a->vertices[i].position, b->vertices[i].position, 0);
  auto c = preparedCube();
  c->Bend(-7, 0.5f);  // −7 mod 3 = 2
  auto d = preparedCube();
  d->Bend(2, 0.5f);
  for (int i = 0; i < 8; ++i) expectNear(c->vertices[i].position, d->vertices[i].position, 0);
}

// Effect picks the axes that grow: 0 is x, 1 is y, 3 is x and y, 4 is y and z, and 9 is all three.
// Vertex 7 is the cube's (1, 1, 1) corner.
TEST(Deformers, TaperMasksByEffect) {
  // Amount 1: at the top (t = 0.5) the masked axes grow by 1.5.
  const struct {
    int32_t effect;
    Vec4 top;
  } cases[] = {{0, {1.5f, 1, 1, 0}}, {1, {1, 1.5f, 1, 0}}, {3, {1.5f, 1.5f, 1, 0}},
               {4, {1, 1.5f, 1.5f, 0}}, {9, {1.5f, 1.5f, 1.5f, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.effect);
    auto cube = preparedCube();
    cube->Taper(2, c.effect, 1, 0);
    expectNear(cube->vertices[7].position, c.top);  // (1, 1, 1)
  }
}

// A 2 × 2 grid has nine vertices numbered row by row; vertex 4 is the centre and is joined to six
// neighbours by the triangle diagonals.
TEST(Deformers, SmoothPullsTowardsTheNeighbours) {
  auto grid = makeGrid(2, 2);
  grid->vertices[0].position.z = 3;  // a corner; its neighbours 1, 3, 4 are flat
  grid->vertices[8].position.z = 3;  // the far corner; neighbour 4 comes before it
  grid->Smooth(1, 255);              // one pass at full strength
  // Corner 0's neighbours 1, 3 and 4 are all at z 0, so one pass at full strength flattens it.
  EXPECT_FLOAT_EQ(grid->vertices[0].position.z, 0);
  // In place: vertex 4 sees its six neighbours with 0 already smoothed and
  // 8 not yet: 3 / 6.
  EXPECT_FLOAT_EQ(grid->vertices[4].position.z, 0.5f);
}

// Every pass in full, as Smooth did before it learnt to stop.
void smoothEveryPass(KObject& m, int32_t iterations, int32_t strength) {
  // Weight w = strength / 255, so 510 gives w = 2 (overshoot) and −255 gives w = −1 (pushing
  // apart).
  const float w = static_cast<float>(strength) / 255;
  m.BuildTopology();
  // Passes run in place in vertex order, so later vertices see positions already moved earlier in
  // the same pass. A topology marked dirty stops all passes.
  for (int32_t pass = 0; pass < iterations && !m.topologyDirty; ++pass) {
    for (int32_t vi = 0; vi < m.VertexCount(); ++vi) {
      Vertex& v = m.vertices[vi];
      if (v.edgeCount == 0) continue;
      Vec4 sum;
      for (int32_t i = 0; i < v.edgeCount; ++i) {
        // A vertex's edges are v.edgeCount consecutive entries in vertexEdgePool, starting at
        // v.edges.
        const Edge& e = m.edges[m.vertexEdgePool[v.edges + i]];
        // Takes whichever end of the edge is not this vertex.
        sum = sum + m.vertices[e.start == vi ? e.end : e.start].position;
      }
      // Moves the vertex to (1 − w) · itself + w · the mean of its neighbours.
      v.position = v.position * (1 - w) + sum * (1.0f / static_cast<float>(v.edgeCount)) * w;
    }
  }
  m.ComputeNormals();
}

// Smooth stops once a pass changes no bit; what it leaves is what every
// pass would have left, for meshes that settle, keep moving, blow up or hold
// NaN and infinite positions.
TEST(Deformers, SmoothStopsEarlyWithTheSameResult) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* what;
    float corner;  // the first vertex's z
    int32_t passes, strength;
  } cases[] = {
      {"settles", 3, 4096, 255},      {"half strength", 3, 4096, 128}, {"strength 0", 3, 4096, 0},
      {"overshoots", 3, 4096, 510},   {"pushes apart", 3, 4096, -255}, {"a few passes", 3, 5, 200},
      {"NaN corner", nan, 4096, 255}, {"infinite corner", inf, 4096, 255},
      {"infinite, strength 0", -inf, 300, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The 6 × 5 grid has 7 · 6 = 42 vertices; both copies get the same two disturbances.
    auto smoothed = makeGrid(6, 5), expected = makeGrid(6, 5);
    for (KObject* m : {smoothed.get(), expected.get()}) {
      m->vertices[0].position.z = c.corner;
      m->vertices[20].position.y = -2;
    }
    smoothed->Smooth(c.passes, c.strength);
    // Brings the normals up to date so they can be compared with those the reference recomputes.
    smoothed->EnsureNormals();
    smoothEveryPass(*expected, c.passes, c.strength);
    ASSERT_EQ(smoothed->VertexCount(), expected->VertexCount());
    for (int32_t i = 0; i < smoothed->VertexCount(); ++i) {
      const Vertex &a = smoothed->vertices[i], &b = expected->vertices[i];
      for (int k = 0; k < 3; ++k) {
        // Comparing bit patterns lets NaN match NaN and tells +0 from −0, which float equality
        // would not.
        ASSERT_EQ(bitsFromFloat((&a.position.x)[k]), bitsFromFloat((&b.position.x)[k])) << i;
        ASSERT_EQ(bitsFromFloat((&a.normal.x)[k]), bitsFromFloat((&b.normal.x)[k])) << i;
      }
    }
  }
}

// Seed 3 twice must give identical positions, and seed 4 must change at least one x.
TEST(Deformers, VertexNoizeIsSeeded) {
  auto a = preparedCube(), b = preparedCube(), c = preparedCube();
  a->VertexNoise(0, 3, 1, 1, 1, 0.5f);
  b->VertexNoise(0, 3, 1, 1, 1, 0.5f);
  c->VertexNoise(0, 4, 1, 1, 1, 0.5f);
  bool differs = false;
  for (int i = 0; i < 8; ++i) {
    expectNear(a->vertices[i].position, b->vertices[i].position, 0);
    differs |= a->vertices[i].position.x != c->vertices[i].position.x;
    // Each component moves by at most its amplitude.
    EXPECT_LE(std::fabs(std::fabs(a->vertices[i].position.x) - 1), 0.5f);
  }
  EXPECT_TRUE(differs);
}

// ---- Displace ---------------------------------------------------------------

struct DisplaceFixture {
  // A one-quad grid: four vertices and six corners, all at (0.3, 0.3), which on a 4-texel side is
  // texel (1, 1). Pixels hold four floats each, and (4 · 1 + 1) · 4 is the first float of texel
  // (1, 1).
  std::unique_ptr<KObject> mesh = makeGrid(1, 1);
  std::vector<float> pixels = std::vector<float>(4 * 4 * 4, 0.0f);
  DisplaceFixture() {
    mesh->ComputeNormals();
    auto channel = std::make_unique<UVChannel>();
    channel->uv.assign(6, Vec4{0.3f, 0.3f, 0, 0});  // texel (1, 1) of a 4 × 4 bitmap
    mesh->uvChannels[0] = std::move(channel);
    pixels[(4 * 1 + 1) * 4] = 0.5f;
  }
};

TEST(Displace, MovesEachVertexOnceByTheRedUnderItsFirstCorner) {
  DisplaceFixture f;
  // Multiplier 2 × red 0.5 = 1 along z. Vertices shared by both faces still end at 1, so each
  // moves only once.
  f.mesh->Displace(2, 3, 1, f.pixels.data(), 4);
  for (const Vertex& v : f.mesh->vertices) EXPECT_FLOAT_EQ(v.position.z, 1);
}

TEST(Displace, WrapsCoordinatesOutsideTheBitmap) {
  DisplaceFixture f;
  for (Vec4& t : f.mesh->uvChannels[0]->uv) t = {-2.7f, 5.3f, 0, 0};  // trunc → −10, 21 → 2, 1
  // The red 0.25 sits in texel (2, 1), where the wrapped coordinates land; multiplier 4 × 0.25 =
  // 1.
  f.pixels[(4 * 1 + 2) * 4] = 0.25f;
  f.mesh->Displace(4, 3, 1, f.pixels.data(), 4);
  for (const Vertex& v : f.mesh->vertices) EXPECT_FLOAT_EQ(v.position.z, 1);
}

// Channel 1 reads uvChannels[0], so 0 and 9 are out of range and 2 names an absent channel. Sides
// of 0 or below, and NaN or infinite coordinates, must also move nothing.
TEST(Displace, BadInputMovesNothing) {
  const struct {
    const char* name;
    int32_t channel, side;
    float coordinate;
  } cases[] = {{"channel 0", 0, 4, 0.3f},       {"channel 9", 9, 4, 0.3f},
               {"missing channel", 2, 4, 0.3f}, {"side 0", 1, 0, 0.3f},
               {"negative side", 1, -4, 0.3f},  {"NaN", 1, 4, std::nanf("")},
               {"infinite", 1, 4, std::numeric_limits<float>::infinity()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DisplaceFixture f;
    for (Vec4& t : f.mesh->uvChannels[0]->uv) t.x = c.coordinate;
    const auto before = positionsOf(*f.mesh);
    f.mesh->Displace(2, 3, c.channel, f.pixels.data(), c.side);
    expectSamePositions(*f.mesh, before);
  }
}

// Zero or two bitmaps leave the output empty; with one bitmap, Multiplier 510 is 510 / 255 = 2.
TEST(Displace, NeedsTheObjectListAndExactlyOneBitmap) {
  Bitmap bitmap;
  bitmap.allocate(4);
  bitmap.clear();
  bitmap.pixel(1, 1)[0] = 0.5f;
  for (int bitmaps : {0, 1, 2}) {
    OperatorCall call;
    DisplaceFixture f;
    call.addInput().append(std::move(f.mesh));
    for (int i = 0; i < bitmaps; ++i) call.bitmaps.push_back(&bitmap);
    call.set(slots::Displace::kMultiplier, 510).set(slots::Displace::kChannel, 1)
        .set(slots::Displace::kDirection, 3);
    call.run(executeDisplace);
    if (bitmaps == 1) {
      ASSERT_NE(call.mesh(), nullptr);
      EXPECT_FLOAT_EQ(call.mesh()->vertices[0].position.z, 1);  // 510 / 255 · 0.5
    } else {
      EXPECT_EQ(call.output.count(), 0);
    }
  }
}

// ---- Mirror -----------------------------------------------------------------

TEST(Mirror, ReflectsAboutThePositionAndTurnsTheCopy) {
  // With connect off, the four copied vertices follow the originals, with x equal to position
  // minus the original x and y unchanged. Each copied face keeps its tag and swaps corners 1 and
  // 2, which reverses its winding.
  for (float position : {0.0f, 2.0f}) {
    SCOPED_TRACE(position);
    auto grid = makeGrid(1, 1);
    grid->faces[1].faceTag = 5;
    grid->uvChannels[1] = dataChannel(2);
    grid->Mirror(0, 0, position);
    ASSERT_EQ(grid->VertexCount(), 8);
    ASSERT_EQ(grid->FaceCount(), 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(grid->vertices[i + 4].position.x, position - grid->vertices[i].position.x);
      EXPECT_FLOAT_EQ(grid->vertices[i + 4].position.y, grid->vertices[i].position.y);
    }
    const Face& copy = grid->faces[3];
    EXPECT_EQ(copy.v[0], grid->faces[1].v[0] + 4);
    EXPECT_EQ(copy.v[1], grid->faces[1].v[2] + 4);
    EXPECT_EQ(copy.v[2], grid->faces[1].v[1] + 4);
    EXPECT_EQ(copy.faceTag, 5);
    // The copy's u (the plane's component) is 1 − u, corners 1 and 2 swapped.
    const UVChannel& uv = *grid->uvChannels[1];
    ASSERT_EQ(uv.uvFaceCount(), 4);
    EXPECT_FLOAT_EQ(uv.uv[3 * 3 + 0].x, 0);  // 1 − 1 (face 1)
    EXPECT_FLOAT_EQ(uv.uv[3 * 3 + 1].y, 2);  // corner 2's v
    EXPECT_FLOAT_EQ(uv.uv[3 * 3 + 2].y, 1);
  }
}

// With connect on, the copied faces of an open grid use only the four original vertices. A closed
// cube's copies keep using the new vertices, 8 and up.
TEST(Mirror, ConnectWeldsOpenBordersOnly) {
  auto grid = makeGrid(1, 1);  // all four sides are open borders
  grid->Mirror(0, 1, 0);
  for (int f = 2; f < 4; ++f) {
    for (int32_t v : grid->faces[f].v) EXPECT_LT(v, 4) << "face " << f;
  }
  auto cube = makeCube();  // closed: nothing to weld
  cube->Mirror(0, 1, 0);
  for (int f = 12; f < 24; ++f) {
    for (int32_t v : cube->faces[f].v) EXPECT_GE(v, 8);
  }
}

// ---- Transform --------------------------------------------------------------

TEST(Transform, CopiesStepAndRepeatTheirCoordinates) {
  // Count 3 with a step of 1 in x gives three copies of the quad: 12 vertices and 6 faces. Copy g
  // starts at x = g, face indices move up 4 per copy, and UV data repeats per copy.
  OperatorCall call;
  auto grid = makeGrid(1, 1);
  grid->uvChannels[0] = dataChannel(2);
  call.addInput().append(std::move(grid));
  call.set(slots::Transform::kCount, 3).setVector(slots::Transform::kPosition, 1, 0, 0)
      .setVector(slots::Transform::kScale, 1, 1, 1);
  call.run(executeTransform);
  KObject* m = call.mesh();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->VertexCount(), 12);
  ASSERT_EQ(m->FaceCount(), 6);
  for (int g = 0; g < 3; ++g) EXPECT_FLOAT_EQ(m->vertices[g * 4].position.x, g);
  EXPECT_EQ(m->faces[5].v[0], m->faces[1].v[0] + 8);
  ASSERT_EQ(m->uvChannels[0]->uvFaceCount(), 6);
  EXPECT_FLOAT_EQ(m->uvChannels[0]->uv[5 * 3].x, 1);  // face 1's data again
  // New faces change the connectivity, so the topology is marked dirty.
  EXPECT_EQ(m->topologyDirty, 1);
}

// 7 000 000 copies of the cube's 8 vertices make 56 million, past the limit; 0 and −3 are refused
// too. In each case the mesh stays as it was and the log gets at least one line.
TEST(Transform, RefusesCopiesBeyondFiftyMillionVertices) {
  for (int32_t count : {0, -3, 7'000'000, INT32_MAX}) {
    SCOPED_TRACE(count);
    LogCapture log;
    auto cube = makeCube();
    cube->TransformCopies({1, 0, 0, 0}, {}, {1, 1, 1, 0}, 0, count, 0, 0);
    EXPECT_EQ(cube->VertexCount(), 8);
    EXPECT_EQ(cube->FaceCount(), 12);
    EXPECT_FALSE(log.lines.empty());
  }
}

// ---- Collapse ---------------------------------------------------------------

TEST(Collapse, ThreeMeshesBecomeOne) {
  // The three inputs merge into one mesh, with each mesh's face indices offset by the vertices
  // that came before. Channel 2 exists only on the cube, so the grids' six faces get zero
  // coordinates there, and the later inputs keep their own objects unchanged.
  OperatorCall call;
  auto first = makeCube();
  first->uvChannels[2] = dataChannel(12);
  call.addInput().append(std::move(first));
  call.addInput().append(makeGrid(1, 1));
  call.addInput().append(makeGrid(2, 1));
  call.run(executeCollapse);
  ASSERT_EQ(call.output.count(), 1);
  KObject* m = call.mesh();
  EXPECT_EQ(m->VertexCount(), 8 + 4 + 6);
  EXPECT_EQ(m->FaceCount(), 12 + 2 + 4);
  EXPECT_EQ(m->faces[12].v[0], 8 + 0);       // offset by the vertices before
  EXPECT_EQ(m->faces[14].v[0], 8 + 4 + 0);
  const UVChannel& uv = *m->uvChannels[2];
  ASSERT_EQ(uv.uvFaceCount(), 18);            // the others' faces get zeros
  EXPECT_FLOAT_EQ(uv.uv[11 * 3].x, 11);
  EXPECT_FLOAT_EQ(uv.uv[17 * 3].x, 0);
  EXPECT_EQ(call.inputs[1]->count(), 1);      // the further inputs are untouched
  EXPECT_EQ(call.inputs[1]->at(0)->FaceCount(), 2);
}

// The cube has no channel 4, so its 12 faces get zeros and the grid's faces follow: face 13,
// corner 2 carries the grid's face 1, k = 2.
TEST(Collapse, AChannelOnlyALaterMeshHasStartsAtZero) {
  auto a = makeCube(), b = makeGrid(1, 1);
  b->uvChannels[4] = dataChannel(2);
  KObject* meshes[] = {a.get(), b.get()};
  a->Collapse(meshes, 2);
  ASSERT_TRUE(a->uvChannels[4]);
  ASSERT_EQ(a->uvChannels[4]->uvFaceCount(), 14);
  EXPECT_FLOAT_EQ(a->uvChannels[4]->uv[0].y, 0);
  EXPECT_FLOAT_EQ(a->uvChannels[4]->uv[13 * 3 + 2].y, 2);
}

// ---- copy masks -------------------------------------------------------------

TEST(CopyMasks, AnAnimatedDeformerRecopiesOnlyTheGeometry) {
  // The first run copies everything, UV included. A re-run without changed inputs recopies only
  // geometry: an upstream UV edit is ignored, and the bend is applied to fresh geometry rather
  // than stacked.
  OperatorCall call;
  auto cube = preparedCube();
  cube->uvChannels[0] = dataChannel(12);
  call.addInput().append(std::move(cube));
  call.set(slots::Bend::kAxis, 2).set(slots::Bend::kAngle, 300);
  call.run(executeBend);  // a new object: everything copied
  ASSERT_TRUE(call.mesh()->uvChannels[0]);
  const Vec4 bent = call.mesh()->vertices[7].position;

  // Upstream coordinates change, but this node re-runs on its own animation.
  asMesh(call.inputs[0]->at(0))->uvChannels[0]->uv[0].x = 42;
  call.run(executeBend);
  EXPECT_FLOAT_EQ(call.mesh()->uvChannels[0]->uv[0].x, 0);  // kept from the first copy
  expectNear(call.mesh()->vertices[7].position, bent);      // bent once, not twice

  // When the input changed, what the upstream operator changed comes too.
  call.inputs[0]->at(0)->copyMask = CopyUV;
  call.inputsChanged = true;
  call.run(executeBend);
  EXPECT_FLOAT_EQ(call.mesh()->uvChannels[0]->uv[0].x, 42);
  EXPECT_EQ(call.mesh()->copyMask, CopyUV | CopyGeometry);  // seen downstream
}

// A count of 0 must give zero instances, and a later run with count 2 must bring back two.
TEST(CopyMasks, CloneKeyedToZeroHidesItsObjectUntilTheCountReturns) {
  OperatorCall call;
  call.addInput().append(makeCube());
  call.set(0, 0).setVector(7, 1, 1, 1);
  call.run(executeClone);
  EXPECT_EQ(call.mesh()->InstanceCount(), 0);
  call.set(0, 2);
  call.run(executeClone);
  EXPECT_EQ(call.mesh()->InstanceCount(), 2);
}

// ---- placement --------------------------------------------------------------

TEST(Placement, SetTransformChainsOnThePreviousTransform) {
  // The second call takes the first call's output as input, so the translations chain to (1, 0, 0)
  // + (0, 2, 0).
  OperatorCall first;
  first.addInput().append(makeCube());
  first.setVector(slots::SetTransform::kPosition, 1, 0, 0)
      .setVector(slots::SetTransform::kScale, 1, 1, 1);
  first.run(executeSetTransform);
  OperatorCall second;
  ObjectList& in = second.addInput();
  CopyInputs(first.output, in, CopyAll);
  second.setVector(slots::SetTransform::kPosition, 0, 2, 0)
      .setVector(slots::SetTransform::kScale, 1, 1, 1);
  second.run(executeSetTransform);
  expectNear(second.mesh()->transform.world.t, {1, 2, 0, 0});
}

// Four int32 fields and a float, a base matrix at x 100, then `frames` matrices at x = 10 · i.
// Each matrix is 12 floats, 48 bytes.
std::string pathFile(int32_t hasAnimation, int32_t frameCount, int32_t first, int32_t last,
                     int frames) {
  Bytes b;
  b.i32(hasAnimation).i32(frameCount).i32(first).i32(last).f32(0);
  Mat34 base;
  base.t = {100, 0, 0, 0};
  b.matrix(base);
  for (int i = 0; i < frames; ++i) {
    Mat34 m;
    m.t = {static_cast<float>(i * 10), 0, 0, 0};
    b.matrix(m);
  }
  return b;
}

// With no animation, the base matrix gives 100; 1.5 blends 10 and 20 to 15; 9 holds at frame 3's
// 30. A parameter below the first frame, or frames declared but not stored, fall back to the base
// 100.
TEST(Placement, SetTransform2FollowsItsPath) {
  const struct {
    const char* name;
    std::string file;
    float param;
    float x;
  } cases[] = {
      {"no animation", pathFile(0, 4, 0, 3, 4), 2.5f, 100},
      {"between frames", pathFile(1, 4, 0, 3, 4), 1.5f, 15},
      {"past the last frame", pathFile(1, 4, 0, 3, 4), 9, 30},
      {"below the first frame", pathFile(1, 4, 2, 3, 2), 1, 100},
      {"frames missing from the file", pathFile(1, 4, 0, 3, 1), 2, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const std::optional<Mat34> m = transformPathMatrix(c.file, c.param);
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->t.x, c.x);
  }
  // Thirty zero bytes are shorter than the header and base matrix together, so no matrix comes
  // back.
  EXPECT_FALSE(transformPathMatrix(std::string(30, '\0'), 0));
}

// The leading int32 counts bytes: 3 · 48 for three matrices with y 1, 2 and 3. Time 1.9 gives
// frame 1's 2, so the frame is truncated, not blended. Times past the end hold at the last frame,
// while negative and NaN times use the first.
TEST(Placement, NullTransformReadsOnlyInsideItsBlob) {
  Bytes blob;
  blob.i32(3 * 48);
  for (int i = 0; i < 3; ++i) {
    Mat34 m;
    m.t = {0, static_cast<float>(i + 1), 0, 0};
    blob.matrix(m);
  }
  const struct {
    float time;
    float y;
  } cases[] = {{0, 1}, {1.9f, 2}, {2, 3}, {40, 3}, {-5, 1}, {std::nanf(""), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    const std::optional<Mat34> m = nullTransformMatrix(blob, c.time);
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->t.y, c.y);
  }
  // A byte count larger than the block: only the whole matrices inside count.
  Bytes longCount = blob;
  // The count now claims 1000 bytes, but only the three whole matrices present are read, so time
  // 99 lands on the last.
  longCount.patch(0, 1000);
  EXPECT_FLOAT_EQ(nullTransformMatrix(longCount, 99)->t.y, 3);
  // A count of 16 with no matrix bytes after it, or an empty blob, yields no matrix.
  EXPECT_FALSE(nullTransformMatrix(std::string("\x10\x00\x00\x00", 4), 0));
  EXPECT_FALSE(nullTransformMatrix("", 0));
}

// The blob's matrix moves only output object 0 to z 4; object 1 keeps z 0.
TEST(Placement, NullTransformMovesOnlyTheFirstObject) {
  OperatorCall call;
  call.addInput().append(makeCube());
  call.inputs[0]->append(makeCube());
  Bytes blob;
  Mat34 m;
  m.t = {0, 0, 4, 0};
  blob.i32(48).matrix(m);
  call.setText(blob);
  call.run(executeNullTransform);
  ASSERT_EQ(call.output.count(), 2);
  EXPECT_FLOAT_EQ(call.output.at(0)->transform.world.t.z, 4);
  EXPECT_FLOAT_EQ(call.output.at(1)->transform.world.t.z, 0);
}

// The same arguments must give identical draws. The position of 5 set first must be gone, leaving
// |x| within the amplitude of 1.
TEST(Placement, ShakeReplacesTheTransformWithSeededDraws) {
  for (int32_t type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    auto a = makeCube(), b = makeCube();
    a->SetTransform({5, 5, 5, 0}, {}, {1, 1, 1, 0}, {}, nullptr);
    a->Shake({1, 1, 1, 0}, {10, 10, 10, 0}, {1, 1, 1, 0}, type, 0.3f, 7, 0);
    b->Shake({1, 1, 1, 0}, {10, 10, 10, 0}, {1, 1, 1, 0}, type, 0.3f, 7, 0);
    expectNear(a->transform.world.t, b->transform.world.t, 0);
    EXPECT_LE(std::fabs(a->transform.world.t.x), 1);  // the old position is gone
  }
  auto huge = makeCube();
  // A parameter and seed of 1e30 must still give a finite translation.
  huge->Shake({1, 1, 1, 0}, {}, {1, 1, 1, 0}, 1, 1e30f, 1e30f, 0);  // a seed beyond 64 bits
  EXPECT_TRUE(std::isfinite(huge->transform.world.t.x));
}

}  // namespace
}  // namespace quib
