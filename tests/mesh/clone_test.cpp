// Clone's instances and the copy placements Transform shares.
#include <cmath>

#include "mesh/copy_placement.h"
#include "mesh/kobject.h"
#include "mesh_fixtures.h"

namespace quib {
namespace {

using test::makeCube;

// Only x, y and z are compared; w is ignored, so a point and a direction with the same coordinates
// still match.
void expectNear(const Vec4& a, const Vec4& b, float tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Clone, StepsWithoutNoise) {
  auto cube = makeCube();
  cube->SetInstances({1, 0, 0, 0}, {0, 0, 90, 0}, {2, 1, 1, 0}, 0, 3, 0, 0);
  ASSERT_EQ(cube->InstanceCount(), 3);
  // Instance i has i·position, i·rotation and 1 + i·(scale − 1); instance 0 is the identity.
  for (int i = 0; i < 3; ++i) {
    const Mat34& m = cube->instances[i].matrix;
    expectNear(m.t, {static_cast<float>(i), 0, 0, 0});
    // For instance 1 the x axis is scaled by 1 + 1·(2 − 1) = 2 and turned 90 about z, giving (0,
    // 2, 0); instance 2 scales by 3 and turns 180, giving (−3, 0, 0).
    expectNear(m.applyVector({1, 0, 0, 0}),
               i == 0 ? Vec4{1, 0, 0, 0} : i == 1 ? Vec4{0, 2, 0, 0} : Vec4{-3, 0, 0, 0});
  }
}

// A Clone keyed or scripted to 0 hides its object: no instances, so the
// quick check refuses to draw or copy it; the next count brings it back.
TEST(Clone, CountsBelowOneDrawNothing) {
  // Zero, negative and the most negative count all give zero instances, each on a fresh cube with
  // its own log capture.
  for (int32_t count : {0, -7, INT32_MIN}) {
    testing::LogCapture log;
    auto cube = makeCube();
    cube->SetInstances({1, 0, 0, 0}, {}, {1, 1, 1, 0}, 0, count, 0, 0);
    EXPECT_EQ(cube->InstanceCount(), 0);
    EXPECT_FALSE(cube->CheckConsistencyQuick());
    EXPECT_FALSE(cube->Render(nullptr, 0, 1, 0));
  }
}

TEST(Clone, ExcessiveCountsAreRefusedBeforeAllocating) {
  testing::LogCapture log;
  auto cube = makeCube();
  cube->SetInstances({1, 0, 0, 0}, {}, {1, 1, 1, 0}, 0, 3, 0, 0);
  // This second call asks for INT32_MAX copies and is refused, so the three instances of the first
  // call stay and a log line is written.
  cube->SetInstances({1, 0, 0, 0}, {}, {1, 1, 1, 0}, 0, INT32_MAX, 0, 0);
  EXPECT_EQ(cube->InstanceCount(), 3);
  EXPECT_FALSE(log.lines.empty());
}

// A mesh with no geometry ignores the count of 5 and keeps its single instance.
TEST(Clone, AnEmptyMeshKeepsItsInstance) {
  KObject empty;
  empty.SetInstances({1, 0, 0, 0}, {}, {1, 1, 1, 0}, 0, 5, 0, 0);
  EXPECT_EQ(empty.InstanceCount(), 1);
}

TEST(Clone, NoisyPlacementsAreSeededAndBounded) {
  for (int32_t distribution : {0, 1}) {
    // Same arguments and seed 9 twice must give identical placements, while seed 10 must move at
    // least one position.x. Each offset stays within the given ±4, ±2 and ±30, z stays 0 and scale
    // x lies in 1 … 3.
    const auto a = copyPlacements({4, 2, 0, 0}, {0, 0, 30, 0}, {3, 3, 3, 0}, 9, 50, distribution, 0);
    const auto b = copyPlacements({4, 2, 0, 0}, {0, 0, 30, 0}, {3, 3, 3, 0}, 9, 50, distribution, 0);
    const auto c = copyPlacements({4, 2, 0, 0}, {0, 0, 30, 0}, {3, 3, 3, 0}, 10, 50, distribution, 0);
    bool differs = false;
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].position.x, b[i].position.x);
      EXPECT_EQ(a[i].scale.y, b[i].scale.y);
      differs |= a[i].position.x != c[i].position.x;
      EXPECT_LE(std::fabs(a[i].position.x), 4);
      EXPECT_LE(std::fabs(a[i].position.y), 2);
      EXPECT_EQ(a[i].position.z, 0);
      EXPECT_LE(std::fabs(a[i].rotation.z), 30);
      EXPECT_GE(a[i].scale.x, 1);  // 1 + (scale − 1)·C with C in 0 … 1
      EXPECT_LE(a[i].scale.x, 3);
    }
    EXPECT_TRUE(differs);
  }
}

TEST(Clone, UniformnessOneScalesAllAxesAlike) {
  // With the last argument 1, every placement gets one factor for all three axes even though the
  // scale asks 3, 2 and 5.
  const auto placements = copyPlacements({}, {}, {3, 2, 5, 0}, 4, 20, 0, 1);
  for (const CopyPlacement& p : placements) {
    EXPECT_FLOAT_EQ(p.scale.x, p.scale.y);
    EXPECT_FLOAT_EQ(p.scale.y, p.scale.z);
  }
}

TEST(Clone, InstancesAreCopiedWithTheBase) {
  auto cube = makeCube();
  cube->SetInstances({1, 0, 0, 0}, {}, {1, 1, 1, 0}, 0, 4, 0, 0);
  KObject copy;
  // CopyBase carries the instances, so the copy keeps four, with instance 3 at x = 3.
  cube->CopyTo(&copy, CopyBase);
  ASSERT_EQ(copy.InstanceCount(), 4);
  EXPECT_EQ(copy.instances[3].matrix.t.x, 3);
}

}  // namespace
}  // namespace quib
