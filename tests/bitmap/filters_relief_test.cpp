// Bump, To Normal Map and Diffusion.
#include <cmath>

#include <gtest/gtest.h>

#include "bitmap/filters.h"
#include "filters_harness.h"

namespace quib {
namespace {

using namespace slots;

using namespace filtertest;

// Converts degrees to radians.
constexpr float kRadians = 3.14159265358979f / 180.0f;
// A factor the expectations below apply to every light component; its value is taken as given.
constexpr float kK = 1.0035294f;

// Grey levels rising by 1/8 per column: luminance x/8 (up to rounding).
std::unique_ptr<Bitmap> columnRamp(int side) {
  return makeBitmap(side, [](int x, int) {
    const float v = x / 8.0f;
    return Pixel{v, v, v, 1};
  });
}

// A constant height field has zero slope everywhere, so only the light's z term remains.
// mapsValues applies one f to all four channels, so alpha is scaled by the same factor.
TEST(Bump, FlatHeightIsLitByTheElevationAlone) {
  FilterCall call;
  call.input(patternBitmap(8))
      .set(Bump::kAzimuth, 30)
      .set(Bump::kElevation, 60)
      .set(Bump::kForce, 20)
      .set(Bump::kMul, 250);
  // The second input is the height field; the first is the image being lit.
  call.input(flatBitmap(8, Pixel{0.4f, 0.4f, 0.4f, 1}));  // the height field
  const Bitmap& out = call.run(executeBump);
  const float lz = std::sin(60 * kRadians) * kK;  // Mul does not apply
  EXPECT_TRUE(mapsValues(call.in(), out, [=](float v, int) { return lz * v; }, 1e-6f));
}

TEST(Bump, SlopesFromTheThreeNeighboursOnEachSideWrapping) {
  FilterCall call;
  call.input(flatBitmap(8, Pixel{1, 0.5f, 0.25f, 1}))
      .set(Bump::kAzimuth, 0)
      .set(Bump::kElevation, 45)
      .set(Bump::kForce, 16)
      .set(Bump::kMul, 100);
  call.input(columnRamp(8));
  const Bitmap& out = call.run(executeBump);
  // Azimuth 0 points the light along +x, so lx = cos(elevation) · cos(azimuth) · kK.
  const float lx = std::cos(45 * kRadians) * std::cos(0.0f) * kK;
  const float lz = std::sin(45 * kRadians) * kK;
  // The expectations take the unnormalised normal as (gx, s), with s = 6 for this Force.
  const float s = 6.0f;
  auto light = [&](float gx) {
    return (gx * lx + s * lz) / std::sqrt(gx * gx + s * s);
  };
  // At column 3, the three neighbours on the left read 2/8 and those on the right read 4/8. That
  // gives gx = 0.75 − 1.5 = −0.75. Red is 1 here, and green, being 0.5, halves the result.
  EXPECT_NEAR(at(out, 3, 2)[0], light(3 * (2 / 8.0f) - 3 * (4 / 8.0f)), 1e-5f);
  EXPECT_NEAR(at(out, 3, 2)[1], 0.5f * light(-0.75f), 1e-5f);
  // Column 0's left neighbours are column 7.
  EXPECT_NEAR(at(out, 0, 5)[0], light(3 * (7 / 8.0f) - 3 * (1 / 8.0f)), 1e-5f);
}

// The two calls differ only in whether the ramp is also passed as a second input. An exact match
// shows that a lone image serves as its own height.
TEST(Bump, WithoutASecondInputTheImageIsItsOwnHeight) {
  FilterCall one, two;
  one.input(columnRamp(8))
      .set(Bump::kAzimuth, 120)
      .set(Bump::kElevation, 30)
      .set(Bump::kForce, 40)
      .set(Bump::kMul, 80);
  two.input(columnRamp(8))
      .set(Bump::kAzimuth, 120)
      .set(Bump::kElevation, 30)
      .set(Bump::kForce, 40)
      .set(Bump::kMul, 80);
  two.input(columnRamp(8));
  EXPECT_TRUE(nearBitmaps(one.run(executeBump), two.run(executeBump), 0.0f));
}

TEST(Bump, LightFromBehindTheSlopeIsZero) {
  FilterCall call;
  // Azimuth 180 lights against the ramp: d < 0 where the slope is steep.
  call.input(columnRamp(8))
      .set(Bump::kAzimuth, 180)
      .set(Bump::kElevation, 5)
      .set(Bump::kForce, 255)
      .set(Bump::kMul, 100);
  const Bitmap& out = call.run(executeBump);
  EXPECT_EQ(at(out, 0, 0)[0], 0.0f);  // gx = +1.5 against Lx < 0
}

// Even with Force 0, no output value may be NaN or infinite. At (3, 3) the alpha channel, whose
// input is 1, comes out as the elevation term sin(40°) · kK.
TEST(Bump, ForceZeroStaysFinite) {
  FilterCall call;
  call.input(columnRamp(8))
      .set(Bump::kAzimuth, 10)
      .set(Bump::kElevation, 40)
      .set(Bump::kForce, 0)
      .set(Bump::kMul, 100);
  const Bitmap& out = call.run(executeBump);
  for (int i = 0; i < out.valueCount; ++i) ASSERT_TRUE(std::isfinite(out.pixels[i])) << i;
  EXPECT_NEAR(at(out, 3, 3)[3], std::sin(40 * kRadians) * kK, 1e-6f);
}

// Zero gradients give the normal (0, 0, 1), and mapping it through (n + 1) / 2 yields 0.5, 0.5 and
// 1. Alpha is forced to 1 regardless of the input's 0.3.
TEST(ToNormalMap, ConstantImageFacesStraightUp) {
  FilterCall call;
  call.input(flatBitmap(8, Pixel{0.7f, 0.1f, 0.2f, 0.3f}));
  const Bitmap& out = call.run(executeToNormalMap);
  for (int i = 0; i < out.pixelCount; ++i) {
    EXPECT_EQ(out.pixels[i * 4 + 0], 0.5f);
    EXPECT_EQ(out.pixels[i * 4 + 1], 0.5f);
    EXPECT_EQ(out.pixels[i * 4 + 2], 1.0f);
    EXPECT_EQ(out.pixels[i * 4 + 3], 1.0f);
  }
}

// Only red is differentiated; the 0.9 in green or blue leaves the expected normals unchanged.
TEST(ToNormalMap, SobelOnRedWithWrapping) {
  FilterCall across, down;
  across.input(makeBitmap(8, [](int x, int) { return Pixel{x / 8.0f, 0.9f, 0, 0}; }));
  down.input(makeBitmap(8, [](int, int y) { return Pixel{y / 8.0f, 0, 0.9f, 0}; }));
  const Bitmap& a = across.run(executeToNormalMap);
  const Bitmap& d = down.run(executeToNormalMap);
  // Red rising to the right: gx = 4 * 2/8 = 1, n = (-1, 0, 1) / sqrt 2.
  const float h = 1 / std::sqrt(2.0f);
  // The x output is (−gx / len + 1) / 2. With gx = 1 and len = √2 this is (1 − h) / 2.
  EXPECT_NEAR(at(a, 3, 4)[0], (1 - h) / 2, 1e-6f);
  EXPECT_NEAR(at(a, 3, 4)[1], 0.5f, 1e-6f);
  EXPECT_NEAR(at(a, 3, 4)[2], (1 + h) / 2, 1e-6f);
  // Red rising downwards: the first kernel row is y - 1, so gy = -1.
  EXPECT_NEAR(at(d, 3, 4)[1], (1 + h) / 2, 1e-6f);
  // At column 0 the left neighbours wrap to column 7: gx = 4 * (1/8 - 7/8).
  const float g = 4 * (1 / 8.0f - 7 / 8.0f), len = std::sqrt(g * g + 1);
  // Here g = −3 and len = √10, so red is (3/√10 + 1) / 2, about 0.974.
  EXPECT_NEAR(at(a, 0, 4)[0], (-g / len + 1) / 2, 1e-6f);
}

// A single white seed; side 8 puts referenceScale at 64.
std::unique_ptr<Bitmap> seedAt(int sx, int sy) {
  // With the Val used in these tests, only the white pixel seeds; the 0.1 background starts from
  // 0.
  return makeBitmap(8, [=](int x, int y) {
    return x == sx && y == sy ? Pixel{1, 1, 1, 1} : Pixel{0.1f, 0.1f, 0.1f, 1};
  });
}

// With Strength 20 and Falloff 0, a pixel passes 0.6 straight up and 0.2 to each upper diagonal.
// Columns wrap, so the seed at column 0 also feeds column 7.
TEST(Diffusion, UpwardFanWrapsLeftAndRight) {
  FilterCall call;
  call.input(seedAt(0, 7))
      .set(Diffusion::kVal, 255)
      .set(Diffusion::kStrength, 20)
      .set(Diffusion::kFalloff, 0)
      .set(Diffusion::kDirection, 0);
  const Bitmap& out = call.run(executeDiffusion);
  EXPECT_NEAR(at(out, 0, 6)[0], 0.6f, 1e-6f);
  EXPECT_NEAR(at(out, 1, 6)[0], 0.2f, 1e-6f);
  EXPECT_NEAR(at(out, 7, 6)[0], 0.2f, 1e-6f);  // wrapped round the left edge
  EXPECT_EQ(at(out, 3, 6)[0], 0.0f);
  // Row 5, column 0 gathers from row 6 at columns 7, 0 and 1 with weights 0.2, 0.6 and 0.2: 0.04 +
  // 0.36 + 0.04 = 0.44.
  EXPECT_NEAR(at(out, 0, 5)[0], 0.2f * 0.2f + 0.6f * 0.6f + 0.2f * 0.2f, 1e-6f);
  EXPECT_NEAR(at(out, 6, 5)[0], 0.2f * 0.2f, 1e-6f);
  EXPECT_EQ(at(out, 0, 7)[0], 1.0f);  // the seed
  EXPECT_EQ(at(out, 4, 7)[0], 0.0f);  // non-seeds start at 0 and nothing comes from below
  // All four channels, alpha included, carry the same value.
  for (int c = 1; c < 4; ++c) EXPECT_EQ(at(out, 0, 5)[c], at(out, 0, 5)[0]);
}

struct DirectionCase {
  int direction, seedX, seedY;
  int x, y;  // a pixel one step from the seed, straight along the walk
};

class DiffusionDirections : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(DiffusionDirections, SpreadOneStepWithFalloff) {
  const DirectionCase k = GetParam();
  FilterCall call;
  // Falloff 16 at side 8: k = 1 - 64 * 16 / 2048 = 0.5.
  call.input(seedAt(k.seedX, k.seedY))
      .set(Diffusion::kVal, 255)
      .set(Diffusion::kStrength, 25)
      .set(Diffusion::kFalloff, 16)
      .set(Diffusion::kDirection, k.direction);
  const Bitmap& out = call.run(executeDiffusion);
  EXPECT_NEAR(at(out, k.x, k.y)[0], 0.5f * 0.5f, 1e-6f);  // centre weight (1 - 0.5) * 0.5
}

// The walks run as follows: direction 0 moves up, 1 moves down, 2 moves right, 3 moves left, and
// any other value moves down. Each seed is placed so that one step stays inside the image.
INSTANTIATE_TEST_SUITE_P(All, DiffusionDirections,
                         ::testing::Values(DirectionCase{0, 3, 5, 3, 4},
                                           DirectionCase{1, 3, 2, 3, 3},
                                           DirectionCase{7, 3, 2, 3, 3},  // any other: downward
                                           DirectionCase{2, 2, 3, 3, 3},
                                           DirectionCase{3, 5, 3, 4, 3}));

// The slot holds the bit pattern of −1. Read as signed, that is below every level, so every pixel
// seeds and each value comes out 1.
TEST(Diffusion, SeedThresholdIsSigned) {
  FilterCall call;
  call.input(flatBitmap(4, Pixel{0, 0, 0, 0}))
      .set(Diffusion::kVal, -1)
      .set(Diffusion::kStrength, 20)
      .set(Diffusion::kFalloff, 0)
      .set(Diffusion::kDirection, 1);
  const Bitmap& out = call.run(executeDiffusion);
  for (int i = 0; i < out.valueCount; ++i) EXPECT_EQ(out.pixels[i], 1.0f);  // 0 >= -1: all seeds
}

}  // namespace
}  // namespace quib
