// Shadow volumes: silhouettes, caps, when they are rebuilt, and the choice
// between counting in front of (z-pass) or behind (z-fail) the receivers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "mesh/shadow_volume.h"
#include "scene/shadow_pass.h"
#include "scene_fixtures.h"

namespace quib {
namespace {

using test::boxMesh;
using test::directionalLight;
using test::localLight;
using test::unitCube;

constexpr int kTriangleVertices = 3;
constexpr int kSideVertices = 2 * kTriangleVertices;  // two triangles per silhouette edge
constexpr int kCapVertices = 2 * kTriangleVertices;   // a lit face and its far copy

struct VolumeCase {
  const char* what;
  KLight light;
  int silhouetteEdges;
  int litFaces;
};

TEST(ShadowVolume, SilhouetteEdgesHaveExactlyOneLitFace) {
  const VolumeCase cases[] = {
      // Above a corner: top, +x and +y lit; the silhouette is a hexagon.
      {"local light above a corner", localLight({3, 3, 5}), 6, 6},
      {"directional light above a corner", directionalLight({1, 1, 2}), 6, 6},
      // Straight above: the zero components of the direction become the
      // tiniest float, tilting it so that two sides count as lit; the
      // silhouette stays one hexagon (no diagonal of a side doubles it).
      {"directional light straight above", directionalLight({0, 0, 1}), 6, 6},
      // Local light straight above: the sides face away from it.
      {"local light straight above", localLight({0, 0, 5}), 4, 2},
      // In the plane of the +x side: that side counts as lit.
      {"local light in a side's plane", localLight({0.5f, 0, 5}), 6, 4},
  };
  for (const VolumeCase& c : cases) {
    auto cube = unitCube();
    ShadowVolume volume;
    volume.build(*cube, c.light);
    EXPECT_EQ(volume.capsStart, c.silhouetteEdges * kSideVertices) << c.what;
    EXPECT_EQ(volume.end - volume.capsStart, c.litFaces * kCapVertices) << c.what;
    EXPECT_EQ(volume.drawCount, volume.end) << c.what;
    ASSERT_EQ(static_cast<int>(volume.vertices.size()), volume.end) << c.what;
  }
}

TEST(ShadowVolume, SidesRunFromTheMeshToInfinityAwayFromTheLight) {
  auto cube = unitCube();
  const KLight light = directionalLight({0, 0, 1});
  ShadowVolume volume;
  volume.build(*cube, light);
  int onMesh = 0, atInfinity = 0;
  for (int i = 0; i < volume.capsStart; ++i) {
    const Vec4& v = volume.vertices[i];
    if (v.w == 1.0f) {
      ++onMesh;  // a corner of the cube
      EXPECT_EQ(std::fabs(v.x), 0.5f);
      EXPECT_EQ(std::fabs(v.y), 0.5f);
      EXPECT_EQ(std::fabs(v.z), 0.5f);
    } else {
      ++atInfinity;
      EXPECT_EQ(v.w, 0.0f);
      EXPECT_NEAR(v.z, -1.0f, 1e-6);  // straight down
    }
  }
  EXPECT_EQ(onMesh, atInfinity);
}

// The box of a ground slab under the cube, as the scene measures it.
WorldBox groundBox() {
  WorldBox box;
  box.grow({-20, -20, -1, 1});
  box.grow({20, 20, 3, 1});
  return box;
}

TEST(ShadowVolume, DirectionalVolumesEndJustPastTheScenesBox) {
  auto cube = unitCube();
  const WorldBox scene = groundBox();
  ShadowVolume volume;
  volume.build(*cube, directionalLight({0, 0, 1}), scene);
  ASSERT_TRUE(volume.finite);
  ASSERT_GT(volume.end, 0);
  // Straight down: every far point lies on one plane just under the box's
  // floor (a margin of a thousandth of the box's diagonal, 0.06 here),
  // straight below its own corner.
  float farZ = 0;
  int far = 0;
  for (int i = 0; i < volume.end; ++i) {
    const Vec4& v = volume.vertices[i];
    ASSERT_EQ(v.w, 1.0f);
    if (v.z < -0.5f) {
      if (far++ == 0) farZ = v.z;
      EXPECT_FLOAT_EQ(v.z, farZ);
      EXPECT_EQ(std::fabs(v.x), 0.5f);
    }
  }
  EXPECT_GT(far, 0);
  EXPECT_GT(scene.low.z - farZ, 0.0f);
  EXPECT_LT(scene.low.z - farZ, 0.1f);
  // A local light still reaches to infinity, and so does a light whose
  // scene cannot tell its box.
  ShadowVolume local, unboxed;
  local.build(*cube, localLight({0, 0, 2}), scene);
  unboxed.build(*cube, directionalLight({0, 0, 1}), WorldBox{});
  for (const ShadowVolume* v : {&local, &unboxed}) {
    EXPECT_FALSE(v->finite);
    EXPECT_TRUE(std::any_of(v->vertices.begin(), v->vertices.begin() + v->end,
                            [](const Vec4& p) { return p.w == 0.0f; }));
  }
}

TEST(ShadowVolume, NoPointOfAFiniteVolumeMovesTowardsTheLight) {
  // A box whose floor cuts the cube (an invisible caster adds nothing to
  // it): the cube's lower corners are already past the exit plane.
  auto cube = unitCube();
  WorldBox cut;
  cut.grow({-5, -5, 0, 1});
  cut.grow({5, 5, 3, 1});
  ShadowVolume volume;
  volume.build(*cube, directionalLight({0, 0, 1}), cut);
  ASSERT_TRUE(volume.finite);
  // The lit side faces reach down to the lower corners, whose far points
  // are the corners themselves; the upper ones go down onto the plane.
  int stayed = 0, moved = 0;
  for (int i = volume.capsStart; i < volume.nearCapsStart; ++i) {
    const Vec4& v = volume.vertices[i];
    ASSERT_EQ(v.w, 1.0f);
    stayed += v.z == -0.5f;
    moved += v.z < cut.low.z && v.z > -0.5f;
  }
  EXPECT_GT(stayed, 0);
  EXPECT_GT(moved, 0);
  EXPECT_EQ(stayed + moved, volume.nearCapsStart - volume.capsStart);
}

TEST(ShadowVolume, TheScenesBoxHoldsEveryCloneAndNeedsEveryObjectToTellItsOwn) {
  auto clones = unitCube();
  clones->instances.assign(3, Instance{});
  for (int i = 0; i < 3; ++i) clones->instances[i].matrix.t = {static_cast<float>(i) * 5 - 5, 0, 0, 0};
  auto hidden = unitCube();
  hidden->SetTransform({100, 0, 0, 0}, {}, {1, 1, 1, 0}, {}, nullptr);
  hidden->visible = false;  // draws nothing, so holds nothing
  WorldBox box = drawnBox({clones.get(), hidden.get()});
  ASSERT_FALSE(box.empty());
  EXPECT_FLOAT_EQ(box.low.x, -5.5f);
  EXPECT_FLOAT_EQ(box.high.x, 5.5f);
  EXPECT_FLOAT_EQ(box.low.z, -0.5f);
  EXPECT_FLOAT_EQ(box.high.z, 0.5f);
  test::CallLog log;
  test::RecordingObject untold(0, log);
  EXPECT_TRUE(drawnBox({clones.get(), &untold}).empty());
}

TEST(ShadowVolume, FiniteVolumesDrawTheirFarCapInFrontOnlyForAnEyePastItsPlane) {
  // Rays slanting down at 45°: the volume ends under the box's floor. An
  // eye over the floor sees every receiver before that end; one under it
  // (and off to the side, outside the volume) may see the end first.
  auto cube = unitCube();
  const KLight light = directionalLight({-1, 0, 1});
  struct Eye {
    Vec4 at;
    bool farCaps;
  };
  for (const Eye& eye : {Eye{{0, -10, 8, 1}, false}, Eye{{-10, 0, -5, 1}, true}}) {
    ShadowVolume volume;
    volume.build(*cube, light, groundBox());
    volume.chooseMode(*cube, eye.at);
    ASSERT_FALSE(volume.zFail);
    EXPECT_GT(volume.nearCapsStart, volume.capsStart);
    EXPECT_EQ(volume.drawCount, eye.farCaps ? volume.nearCapsStart : volume.capsStart)
        << eye.at.x << "," << eye.at.y << "," << eye.at.z;
  }
  ShadowVolume infinite;
  infinite.build(*cube, light);
  infinite.chooseMode(*cube, {-10, 0, -5, 1});
  EXPECT_EQ(infinite.drawCount, infinite.capsStart);  // a far cap at infinity closes nothing
}

TEST(ShadowVolume, OpenMeshesCastNothing) {
  auto square = test::squareMesh(1, 0);
  ShadowVolume volume;
  volume.build(*square, directionalLight({0, 0, 1}));
  EXPECT_EQ(volume.end, 0);
  EXPECT_EQ(volume.drawCount, 0);
}

TEST(ShadowVolume, MeshBeyondALocalLightsReachStaysEmpty) {
  auto cube = unitCube();
  cube->SetTransform({100, 0, 0, 0}, {}, {1, 1, 1, 0}, {}, nullptr);
  KLight light = localLight({0, 0, 0}, 1.0f);  // reach 6.5
  ASSERT_LT(light.range(), 10.0f);
  ShadowVolume volume;
  volume.build(*cube, light);
  EXPECT_EQ(volume.end, 0);
  light.moved = false;
  volume.build(*cube, light);  // a later frame, nothing changed
  EXPECT_EQ(volume.end, 0);
  light.attenuation = 0;  // unlimited reach
  light.moved = true;
  volume.build(*cube, light);
  EXPECT_GT(volume.end, 0);
}

TEST(ShadowVolume, RebuildsOnlyWhenTheLightTheMeshOrTheScenesBoxChanged) {
  auto cube = unitCube();
  KLight light = directionalLight({1, 1, 2});
  ShadowVolume volume;
  volume.build(*cube, light);
  const int built = volume.end;
  volume.vertices.clear();  // a marker: a rebuild would refill it
  light.moved = false;
  volume.build(*cube, light);
  EXPECT_TRUE(volume.vertices.empty());
  volume.stale = true;  // the mesh changed
  volume.build(*cube, light);
  EXPECT_EQ(static_cast<int>(volume.vertices.size()), built);
  volume.vertices.clear();
  light.setPosition({0, 1, 0, 0});  // moved
  light.moved = false;              // even without the flag, another position rebuilds
  volume.build(*cube, light);
  EXPECT_FALSE(volume.vertices.empty());
  volume.vertices.clear();
  light.moved = false;
  volume.build(*cube, light, groundBox());  // the scene can now tell its box
  EXPECT_FALSE(volume.vertices.empty());
  volume.vertices.clear();
  WorldBox smaller = groundBox();
  smaller.high.z = 2;
  volume.build(*cube, light, smaller);  // the volume still ends past it
  EXPECT_TRUE(volume.vertices.empty());
  WorldBox deeper = groundBox();
  deeper.low.z = -5;
  volume.build(*cube, light, deeper);  // it would end inside this one
  EXPECT_FALSE(volume.vertices.empty());
  volume.vertices.clear();
  volume.build(*cube, light, WorldBox{});  // the scene cannot tell any more
  EXPECT_FALSE(volume.vertices.empty());
}

TEST(ShadowVolume, FacingIncludesEachInstancesRotation) {
  // A tetrahedron with a horizontal top face; the second instance is
  // turned upside down, so under a light from above it shows three lit
  // faces where the first shows one.
  auto tetra = test::withNormals(
      test::meshOf({{0, 0, -1}, {1, 0, 0}, {-0.5f, 0.87f, 0}, {-0.5f, -0.87f, 0}},
                   {{1, 2, 3}, {0, 2, 1}, {0, 3, 2}, {0, 1, 3}}));
  ASSERT_TRUE(tetra->closed);
  Instance upright, flipped;
  flipped.matrix = eulerRotation({180, 0, 0});
  flipped.matrix.t = {5, 0, 0, 0};
  tetra->instances = {upright, flipped};
  ShadowVolume volume;
  volume.build(*tetra, directionalLight({0, 0, 1}));
  EXPECT_EQ(volume.end - volume.capsStart, (1 + 3) * kCapVertices);
  EXPECT_EQ(volume.capsStart, (3 + 3) * kSideVertices);
}

TEST(ShadowVolume, ZFailWhenTheEyeMayBeInsideTheVolume) {
  auto cube = test::withNormals(boxMesh({-1, -1, 2}, {1, 1, 4}));
  // The box's bounding sphere: centre (0, 0, 3), radius √3.
  struct EyeCase {
    const char* what;
    KLight light;
    Vec4 eye;
    bool zFail;
    float nearReach = -1;  // unknown: a half-space test alone
  };
  const EyeCase cases[] = {
      {"above, on the light's side", directionalLight({0, 0, 1}), {0, 0, 20, 1}, false},
      {"under the box", directionalLight({0, 0, 1}), {0, 0, 0.5f, 1}, true},
      {"level with the box, far aside", directionalLight({0, 0, 1}), {30, 0, 3, 1}, true},
      {"local light behind the eye", localLight({0, 0, 10}), {0, 0, 8, 1}, false},
      {"local light inside the box", localLight({0, 0, 3}), {0, 0, 20, 1}, true},
      {"below, beyond the box from the light", localLight({0, 0, 10}), {0, 0, -5, 1}, true},
      // With the near plane's reach known, a directional light's volume
      // also rules out eyes off to the side of its cylinder.
      {"far aside, near plane known", directionalLight({0, 0, 1}), {30, 0, 3, 1}, false, 0.1f},
      {"under the box, near plane known", directionalLight({0, 0, 1}), {0, 0, 0.5f, 1}, true, 0.1f},
      {"just outside the cylinder", directionalLight({0, 0, 1}), {1.8f, 0, 1, 1}, false, 0.05f},
      {"its near plane reaching in", directionalLight({0, 0, 1}), {1.8f, 0, 1, 1}, true, 0.1f},
      {"above, near plane known", directionalLight({0, 0, 1}), {0, 0, 20, 1}, false, 0.1f},
  };
  for (const EyeCase& c : cases) {
    ShadowVolume volume;
    volume.build(*cube, c.light);
    volume.chooseMode(*cube, c.eye, c.nearReach);
    EXPECT_EQ(volume.zFail, c.zFail) << c.what;
    EXPECT_EQ(volume.drawCount, c.zFail ? volume.end : volume.capsStart) << c.what;
  }
}

TEST(ShadowVolume, EachInstanceDecidesWhetherTheEyeMayBeInside) {
  // Two clones 10 apart along x, at z 4 (scaled by 2: radius √3) under a
  // light from straight above.
  auto cube = unitCube();
  cube->SetTransform({0, 0, 4, 0}, {}, {2, 2, 2, 0}, {}, nullptr);
  Instance a, b;
  b.matrix.t = {5, 0, 0, 0};  // 10 in the world
  cube->instances = {a, b};
  struct EyeCase {
    const char* what;
    Vec4 eye;
    bool zFail;
  };
  const EyeCase cases[] = {
      {"above both", {0, 0, 100, 1}, false},
      {"under the first", {0, 0, 1, 1}, true},
      {"under the second", {10, 0, 1, 1}, true},
      {"level with the second's top", {10, 30, 5, 1}, true},
      {"above the second's sphere", {10, 30, 6, 1}, false},
  };
  for (const EyeCase& c : cases) {
    ShadowVolume volume;
    volume.build(*cube, directionalLight({0, 0, 1}));
    volume.chooseMode(*cube, c.eye);
    EXPECT_EQ(volume.zFail, c.zFail) << c.what;
  }
}

TEST(ShadowVolume, LargeMeshGrowsItsBufferAsNeeded) {
  // A closed strip of 2000 boxes merged into one mesh of 24,000 faces.
  std::vector<Vec4> p;
  std::vector<test::Triangle> t;
  for (int b = 0; b < 2000; ++b) {
    auto box = boxMesh({static_cast<float>(b) * 2, 0, 0}, {static_cast<float>(b) * 2 + 1, 1, 1});
    const int32_t base = static_cast<int32_t>(p.size());
    for (const Vertex& v : box->vertices) p.push_back(v.position);
    for (const Face& f : box->faces) t.push_back({f.v[0] + base, f.v[1] + base, f.v[2] + base});
  }
  auto strip = test::withNormals(test::meshOf(p, t));
  ShadowVolume volume;
  volume.build(*strip, localLight({2000, 0.5f, 50}));
  EXPECT_EQ(volume.end % 3, 0);
  EXPECT_EQ(static_cast<int>(volume.vertices.size()), volume.end);
  EXPECT_GT(volume.end, 2000 * 4 * kSideVertices);
}

}  // namespace
}  // namespace quib

namespace quib {
namespace {

TEST(ShadowVolume, FacesWithoutStoredNormalsFaceByTheirWinding) {
  // Models loaded with corner normals only keep zero face normals.
  auto withNormals = test::unitCube();
  auto withoutNormals = test::unitCube();
  for (Face& f : withoutNormals->faces) f.normal = {};
  const KLight light = test::localLight({3, 3, 5});
  ShadowVolume a, b;
  a.build(*withNormals, light);
  b.build(*withoutNormals, light);
  EXPECT_EQ(b.capsStart, a.capsStart);
  EXPECT_EQ(b.end, a.end);
}

// A view from (0, -10, 8) towards the origin, 90° wide, on a 200 × 100
// viewport at (10, 20): clip = projection × view, column-major.
ShadowView testView() {
  ShadowView view;
  view.viewport[0] = 10, view.viewport[1] = 20, view.viewport[2] = 200, view.viewport[3] = 100;
  const Vec4 eye{0, -10, 8, 1};
  const Vec4 forward = normalize(Vec4{0, 10, -8, 0});
  const Vec4 right = normalize(cross(forward, Vec4{0, 0, 1, 0}));
  const Vec4 up = cross(right, forward);
  const float aspect = 2, near = 0.5f;
  // Rows of the clip matrix: x / aspect, y, infinite far plane.
  const Vec4 rows[4] = {right * (1 / aspect), up, forward, forward};
  const float offsets[4] = {-dot(rows[0], eye), -dot(rows[1], eye), -dot(forward, eye) - 2 * near,
                            -dot(forward, eye)};
  for (int r = 0; r < 4; ++r) {
    view.clip[0 * 4 + r] = rows[r].x;
    view.clip[1 * 4 + r] = rows[r].y;
    view.clip[2 * 4 + r] = rows[r].z;
    view.clip[3 * 4 + r] = offsets[r];
  }
  return view;
}

TEST(ShadowVolume, ReachHoldsEveryProjectedVertex) {
  auto cube = test::withNormals(boxMesh({-1, -1, 0}, {1, 1, 2}));
  struct Lit {
    KLight light;
    WorldBox scene;  // empty: the volume reaches to infinity
  };
  const Lit cases[] = {{directionalLight({0.3f, 0.5f, 1}), {}},
                       {directionalLight({0.3f, 0.5f, 1}), groundBox()},
                       {localLight({0, -6, 10}), {}},
                       {localLight({-3, -4, 6}), {}}};
  const ShadowView view = testView();
  for (const Lit& lit : cases) {
    ShadowVolume volume;
    volume.build(*cube, lit.light, lit.scene);
    volume.chooseMode(*cube, {0, -10, 8, 1});
    ShadowReach reach;
    ASSERT_TRUE(volume.reachOnScreen(view, reach));
    ASSERT_TRUE(reach.any);
    ASSERT_TRUE(reach.bounded);
    int inFront = 0;
    for (int i = 0; i < volume.end; ++i) {
      const Vec4& p = volume.vertices[i];
      const float* c = view.clip;
      const float w = c[3] * p.x + c[7] * p.y + c[11] * p.z + c[15] * p.w;
      if (w <= 0) continue;
      ++inFront;
      const float x = 10 + 200 * ((c[0] * p.x + c[4] * p.y + c[8] * p.z + c[12] * p.w) / w + 1) / 2;
      const float y = 20 + 100 * ((c[1] * p.x + c[5] * p.y + c[9] * p.z + c[13] * p.w) / w + 1) / 2;
      EXPECT_GE(x, reach.minX - 1e-3f);
      EXPECT_LE(x, reach.maxX + 1e-3f);
      EXPECT_GE(y, reach.minY - 1e-3f);
      EXPECT_LE(y, reach.maxY + 1e-3f);
    }
    EXPECT_EQ(inFront, volume.end);
  }
}

TEST(ShadowVolume, ReachIsUnboundedWhenTheVolumeRunsBehindTheEye) {
  // A light beyond the box from the eye throws the volume towards it.
  auto cube = test::withNormals(boxMesh({-1, -1, 0}, {1, 1, 2}));
  ShadowVolume volume;
  volume.build(*cube, localLight({0, 10, 1}));
  volume.chooseMode(*cube, {0, -10, 8, 1});
  ShadowReach reach;
  EXPECT_TRUE(volume.reachOnScreen(testView(), reach));
  EXPECT_TRUE(reach.any);
  EXPECT_FALSE(reach.bounded);
}

TEST(ShadowVolume, VolumesOffScreenOrEmptyReachNothing) {
  // Far right of the view, its shadow thrown further right.
  auto far = test::withNormals(boxMesh({200, -1, 0}, {202, 1, 2}));
  ShadowVolume aside;
  aside.build(*far, directionalLight({-1, 0, 0.2f}));
  aside.chooseMode(*far, {0, -10, 8, 1});
  ShadowReach reach;
  EXPECT_FALSE(aside.reachOnScreen(testView(), reach));
  ShadowVolume empty;  // never built
  EXPECT_FALSE(empty.reachOnScreen(testView(), reach));
  EXPECT_FALSE(reach.any);
}

}  // namespace
}  // namespace quib
