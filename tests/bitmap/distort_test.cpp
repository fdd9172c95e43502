// Displacement, Sphere Distort, Zoom / Rotate, Twirl and Resize/Place.
#include <cmath>

#include <gtest/gtest.h>

#include "bitmap/distort.h"
#include "filters_harness.h"

namespace quib {
namespace {

using namespace slots;

using namespace filtertest;

// A smooth image, so that tiny shifts change values only a little.
std::unique_ptr<Bitmap> smooth(int side) {
  // Red follows a sine in x, green a cosine in y and blue a ramp, with alpha 1. Neighbouring
  // texels differ only a little, so bilinear sampling at tiny offsets stays inside the tolerances.
  return makeBitmap(side, [=](int x, int y) {
    return Pixel{0.5f + 0.4f * std::sin(x * 0.4f), 0.5f + 0.4f * std::cos(y * 0.3f),
                 (x + y) / (2.0f * side), 1};
  });
}

// The % operator keeps the sign of its left operand, so adding n and taking % again maps any i
// into 0 to n - 1; for example, wrap(-1, 16) = 15.
inline int wrap(int i, int n) { return ((i % n) + n) % n; }

// --------------------------------------------------------- Displacement

TEST(Displacement, MidGreyMapAlmostKeepsTheImage) {
  FilterCall call;
  call.input(smooth(16))
      .input(flatBitmap(16, Pixel{0.5f, 0.5f, 0.5f, 1}))
      .set(Displacement::kShiftX, 500)
      .set(Displacement::kShiftY, -300);
  // A 0.5 map gives 1.5 * 0.3333 - 0.5 = -0.00005 per unit of k. With k = 500 * 0.25 / 32 = 3.9,
  // that is a shift of about -0.0002 pixel, so the 2e-3 tolerance covers it.
  EXPECT_TRUE(nearBitmaps(call.run(executeDisplacement), call.in(), 2e-3f));
}

// Three inputs: the x shift comes from the third, the y shift from the
// second. White gives (3 * 0.3333 - 0.5) = 0.4999 per unit of k.
TEST(Displacement, ThirdInputShiftsXSecondShiftsY) {
  FilterCall call;
  const float mid = 0.5f;
  call.input(patternBitmap(16)).input(flatBitmap(16, Pixel{mid, mid, mid, 1}))
      .input(flatBitmap(16, Pixel{1, 1, 1, 1}));
  call.set(Displacement::kShiftX, 256)
      .set(Displacement::kShiftY, 256);  // k = 256 * 0.25 / 32 = 2: fx = 0.9998
  const Bitmap& out = call.run(executeDisplacement);
  // fx = (0.9999 - 0.5) * 2 = 0.9998 from the white third input, and fy = (0.49995 - 0.5) * 2 =
  // -0.0001 from the mid-grey second input.
  const float fx = (3 * 0.3333f - 0.5f) * 2.0f, fy = (1.5f * 0.3333f - 0.5f) * 2.0f;
  for (int y : {0, 7, 15}) {
    for (int x : {0, 9, 15}) {
      const float* a = at(call.in(), x, y);
      const float* b = at(call.in(), wrap(x + 1, 16), y);
      const float* d = at(call.in(), x, wrap(y + 1, 16));
      const float* e = at(call.in(), wrap(x + 1, 16), wrap(y + 1, 16));
      for (int c = 0; c < 4; ++c) {
        // Both shifts truncate to zero whole pixels. The sample therefore blends texel (x, y)
        // toward the next column by fx and extrapolates slightly away from the next row by the
        // negative fy, with all neighbours wrapped.
        const float top = a[c] + (b[c] - a[c]) * fx, bottom = d[c] + (e[c] - d[c]) * fx;
        EXPECT_NEAR(at(out, x, y)[c], top + (bottom - top) * fy, 1e-6f) << x << "," << y;
      }
    }
  }
}

// Negative shifts truncate toward zero and extrapolate past the nearer texel.
TEST(Displacement, NegativeShiftExtrapolates) {
  FilterCall call;
  call.input(makeBitmap(16,
                        [](int x, int) {
                          return Pixel{x / 16.0f, 0, 0, 1};
                        }))
      .input(flatBitmap(16, Pixel{1, 1, 1, 1}))
      .set(Displacement::kShiftX, -512)
      .set(Displacement::kShiftY, 0);  // k = -4: fx = -1.9996, ix = -1, tx = -0.9996
  const Bitmap& out = call.run(executeDisplacement);
  // fx = 0.4999 * -4 = -1.9996, which truncates to -1 and leaves a fraction tx of -0.9996.
  const float fx = (3 * 0.3333f - 0.5f) * -4.0f;
  const float tx = fx - std::trunc(fx);
  const float a = 4 / 16.0f, b = 5 / 16.0f;  // columns x - 1 and x for x = 5
  // The expected value is 0.25 + 0.0625 * -0.9996 = 0.1875, which lies past column 4 toward column
  // 3.
  EXPECT_NEAR(at(out, 5, 3)[0], a + (b - a) * tx, 1e-6f);
  EXPECT_LT(at(out, 5, 3)[0], a);  // beyond column 4, not between 4 and 5
}

TEST(Displacement, NonFiniteShiftGivesTransparentBlack) {
  FilterCall call;
  call.input(patternBitmap(8)).input(makeBitmap(8, [](int x, int) {
    // Only column 2 of the map is NaN, so only that column has to come out transparent black,
    // while its neighbour stays finite.
    return x == 2 ? Pixel{std::nanf(""), 0, 0, 1} : Pixel{0.5f, 0.5f, 0.5f, 1};
  }));
  call.set(Displacement::kShiftX, 100).set(Displacement::kShiftY, 100);
  const Bitmap& out = call.run(executeDisplacement);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(at(out, 2, 4)[c], 0.0f);
  EXPECT_TRUE(std::isfinite(at(out, 3, 4)[0]));
}

TEST(Displacement, HugeShiftsWrapSafely) {
  FilterCall call;
  // The extreme int shifts times a 1e30 map give an enormous offset, and the test asks only that
  // every output value stay finite.
  call.input(patternBitmap(8))
      .input(flatBitmap(8, Pixel{1e30f, 1e30f, 1e30f, 1}))
      .set(Displacement::kShiftX, 0x7FFFFFFF)
      .set(Displacement::kShiftY, -0x7FFFFFFF);
  const Bitmap& out = call.run(executeDisplacement);
  for (int i = 0; i < out.valueCount; ++i) ASSERT_TRUE(std::isfinite(out.pixels[i]));
}

// ------------------------------------------------------- Sphere Distort

TEST(SphereDistort, DiscLeavesTransparentBlackOutsideTheCircle) {
  FilterCall call;
  call.input(flatBitmap(32, Pixel{0.8f, 0.6f, 0.4f, 1})).set(SphereDistort::kMappingType, 0);
  const Bitmap& out = call.run(executeSphereDistort);
  int outside = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      // The walk's coordinates: px = -1 + 2/N (x + 1), py = -1 + 2/N y.
      const float px = -1 + 2.0f / 32 * (x + 1), py = -1 + 2.0f / 32 * y;
      const float* p = at(out, x, y);
      // The band of 0.0001 on either side of the unit circle skips the rim pixels, where rounding
      // could put a pixel on either side.
      if (px * px + py * py > 1.0001f) {
        ++outside;
        for (int c = 0; c < 4; ++c) EXPECT_EQ(p[c], 0.0f) << x << "," << y;
      } else if (px * px + py * py < 0.9999f) {
        EXPECT_NEAR(p[0], 0.8f, 1e-5f) << x << "," << y;  // a flat image samples flat
      }
    }
  }
  // The disc covers about pi / 4 of the 1024 pixels, so about 220 lie outside it, and 150 is a
  // safe lower bound.
  EXPECT_GT(outside, 150);
}

TEST(SphereDistort, SinusoidalSqueezesRowsTowardsTheCentre) {
  FilterCall call;
  call.input(makeBitmap(16,
                        [](int x, int y) {
                          return Pixel{x / 16.0f, y / 16.0f, 0, 1};
                        }))
      .set(SphereDistort::kMappingType, 1);
  // Mapping type 1 is the sinusoidal mapping, in which rows shrink toward the centre column by the
  // cosine of their latitude.
  const Bitmap& out = call.run(executeSphereDistort);
  // The centre column maps onto itself in every row.
  for (int y = 0; y < 16; ++y) EXPECT_EQ(at(out, 8, y)[0], 0.5f) << y;
  // The top row is squeezed to (nearly) one point: column 8.
  for (int x = 0; x < 16; ++x) EXPECT_NEAR(at(out, x, 0)[0], 0.5f, 1e-5f) << x;
  // Near the equator the row is almost unchanged.
  const float lat = (7 - 7.5f) * 3.14159265f / 15;
  // Row 7 has lat = -0.5 * pi / 15 = -0.1047 and cos(lat) = 0.9945. Column 2 therefore samples 8 +
  // 0.9945 * (2 - 8) = 2.033, giving red 0.1271.
  EXPECT_NEAR(at(out, 2, 7)[0], (std::cos(lat) * (2 - 8) + 8) / 16.0f, 1e-5f);
  // The green value is the row's own value, which shows that sampling never moves vertically.
  EXPECT_EQ(at(out, 2, 7)[1], 7 / 16.0f);  // rows never move
}

// -------------------------------------------------------- Zoom / Rotate

// At side 16 one pixel is 32 parameter units.
TEST(ZoomRotate, NeutralSettingsKeepTheImage) {
  FilterCall call;
  call.input(smooth(16))
      .set(ZoomRotate::kOffsetX, 0)
      .set(ZoomRotate::kOffsetY, 0)
      .set(ZoomRotate::kAnchorX, 256)
      .set(ZoomRotate::kAnchorY, 256)
      .set(ZoomRotate::kAngle, 0)
      .set(ZoomRotate::kZoomX, 100)
      .set(ZoomRotate::kZoomY, 100)
      .set(ZoomRotate::kBoundary, 0);
  // An anchor of 256 units is pixel 8, the centre. Zoom 100, angle 0 and no offset must reproduce
  // the input within 1e-5.
  EXPECT_TRUE(nearBitmaps(call.run(executeZoomRotate), call.in(), 1e-5f));
}

TEST(ZoomRotate, Angle900TurnsAQuarterAroundTheAnchor) {
  FilterCall call;
  call.input(patternBitmap(16))
      .set(ZoomRotate::kAnchorX, 8 * 32)
      .set(ZoomRotate::kAnchorY, 6 * 32)
      .set(ZoomRotate::kAngle, 900)
      .set(ZoomRotate::kZoomX, 100)
      .set(ZoomRotate::kZoomY, 100)
      .set(ZoomRotate::kBoundary, 0);
  const Bitmap& out = call.run(executeZoomRotate);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // source = anchor + (-dy, dx)
      const int sx = wrap(8 - (y - 6), 16), sy = wrap(6 + (x - 8), 16);
      // For output (10, 6), dx = 2 and dy = 0, so the source is (8, 8).
      for (int c = 0; c < 4; ++c) ASSERT_NEAR(at(out, x, y)[c], at(call.in(), sx, sy)[c], 1e-5f);
    }
  }
}

TEST(ZoomRotate, Zoom200ShrinksFromTheAnchor) {
  FilterCall call;
  call.input(patternBitmap(16))
      .set(ZoomRotate::kAngle, 0)
      .set(ZoomRotate::kZoomX, 200)
      .set(ZoomRotate::kZoomY, 200)
      .set(ZoomRotate::kBoundary, 0);
  // The expected source is (2x, 2y) wrapped, which keeps the origin fixed; for example, output (9,
  // 3) reads source (2, 6).
  const Bitmap& out = call.run(executeZoomRotate);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_NEAR(at(out, x, y)[1], at(call.in(), wrap(2 * x, 16), wrap(2 * y, 16))[1], 1e-5f);
}

TEST(ZoomRotate, OffsetsWrapOrClampByBoundary) {
  for (int boundary : {0, 1}) {
    FilterCall call;
    call.input(patternBitmap(16))
        .set(ZoomRotate::kOffsetX, 64)
        .set(ZoomRotate::kOffsetY, 0)
        .set(ZoomRotate::kAngle, 0)
        .set(ZoomRotate::kZoomX, 100)
        .set(ZoomRotate::kZoomY, 100)
        .set(ZoomRotate::kBoundary, boundary);
    const Bitmap& out = call.run(executeZoomRotate);
    // An offset of 64 units at side 16 is 2 pixels, so output column 5 reads source column 3.
    EXPECT_NEAR(at(out, 5, 3)[0], at(call.in(), 3, 3)[0], 1e-5f);  // shifted right by 2
    const int edge = boundary ? 0 : 15;
    // Output column 1 reads source column -1. Wrapping turns that into column 15, and clamping
    // turns it into column 0.
    EXPECT_NEAR(at(out, 1, 3)[0], at(call.in(), edge, 3)[0], 1e-5f) << boundary;
  }
}

// ---------------------------------------------------------------- Twirl

TEST(Twirl, ScaleZeroKeepsTheImage) {
  FilterCall call;
  call.input(patternBitmap(16))
      .set(Twirl::kPosX, 256)
      .set(Twirl::kPosY, 256)
      .set(Twirl::kAngle, 720)
      .set(Twirl::kScale, 0);
  // A tolerance of 0 shows that Scale 0 leaves every pixel exact, even with a 720 angle.
  EXPECT_TRUE(nearBitmaps(call.run(executeTwirl), call.in(), 0.0f));
}

TEST(Twirl, TurnsInsideTheRadiusOnly) {
  FilterCall call;
  // Side 64, centre (32, 32), Scale 100: R^2 = 1024, radius 32.
  call.input(smooth(64))
      .set(Twirl::kPosX, 256)
      .set(Twirl::kPosY, 256)
      .set(Twirl::kAngle, 90)
      .set(Twirl::kScale, 100);
  const Bitmap& out = call.run(executeTwirl);
  for (int c = 0; c < 4; ++c) {
    // Pixel (2, 2) lies about 42.4 pixels from the centre, outside the radius of 32, and the
    // centre itself does not move.
    EXPECT_EQ(at(out, 2, 2)[c], at(call.in(), 2, 2)[c]);      // beyond the radius
    EXPECT_EQ(at(out, 32, 32)[c], at(call.in(), 32, 32)[c]);  // the centre
  }
  // One pixel right of the centre turns by about 90 degrees to below it.
  EXPECT_NEAR(at(out, 33, 32)[1], at(call.in(), 32, 33)[1], 2e-3f);
  // Green depends on y alone: 0.5 + 0.4 * cos(9.6) = 0.106 at row 32 against 0.144 at row 33, a
  // gap of about 0.038, so the pixel did change.
  EXPECT_GT(std::fabs(at(out, 33, 32)[1] - at(call.in(), 33, 32)[1]), 0.01f);
}

// ---------------------------------------------------------- Resize/Place

TEST(ResizePlace, NearestDoublesAndBilinearBlends) {
  FilterCall nearest, bilinear;
  nearest.input(patternBitmap(8))
      .set(ResizePlace::kSize, 0)
      .set(ResizePlace::kFiltering, 0)
      .set(ResizePlace::kPosX, 0)
      .set(ResizePlace::kPosY, 0)
      .set(ResizePlace::kSizeX, 512)
      .set(ResizePlace::kSizeY, 512);
  bilinear.input(patternBitmap(8))
      .set(ResizePlace::kSize, 0)
      .set(ResizePlace::kFiltering, 1)
      .set(ResizePlace::kPosX, 0)
      .set(ResizePlace::kPosY, 0)
      .set(ResizePlace::kSizeX, 512)
      .set(ResizePlace::kSizeY, 512);
  const Bitmap& n = nearest.run(executeResizePlace);
  const Bitmap& b = bilinear.run(executeResizePlace);
  // Size 0 gives side 16, and a size of 512 units spans the whole new side, doubling the 8-pixel
  // input.
  ASSERT_EQ(n.side, 16);
  ASSERT_EQ(b.side, 16);
  // Nearest neighbour halves each coordinate with truncation, so output (5, 7) copies source (2,
  // 3).
  EXPECT_EQ(at(n, 5, 7)[2], at(nearest.in(), 2, 3)[2]);
  // Bilinear filtering mixes in neighbours of (2, 3), so the value differs.
  EXPECT_NE(at(b, 5, 7)[2], at(bilinear.in(), 2, 3)[2]);
}

TEST(ResizePlace, RectangleInPixelsOfTheNewSide) {
  FilterCall call;
  // Size 1: side 32, one pixel is 16 units: corner (8, 4), 16 x 16.
  call.input(flatBitmap(8, Pixel{1, 1, 1, 1}))
      .set(ResizePlace::kSize, 1)
      .set(ResizePlace::kFiltering, 0)
      .set(ResizePlace::kPosX, 128)
      .set(ResizePlace::kPosY, 64)
      .set(ResizePlace::kSizeX, 256)
      .set(ResizePlace::kSizeY, 256);
  const Bitmap& out = call.run(executeResizePlace);
  ASSERT_EQ(out.side, 32);
  // The rectangle covers pixels 8 to 23 across and 4 to 19 down.
  EXPECT_EQ(at(out, 8, 4)[3], 1.0f);
  EXPECT_EQ(at(out, 23, 19)[3], 1.0f);
  // Column 24 lies just past the right edge, and its alpha of 0 shows that uncovered pixels are
  // cleared.
  EXPECT_EQ(at(out, 24, 19)[3], 0.0f);
  EXPECT_EQ(at(out, 7, 4)[3], 0.0f);
}

TEST(ResizePlace, RefusedSizeLeavesAnEmptyOutput) {
  LogCapture log;
  FilterCall call;
  call.input(patternBitmap(8))
      .set(ResizePlace::kSize, 20)
      .set(ResizePlace::kSizeX, 512)
      .set(ResizePlace::kSizeY, 512);
  // A Size of 20 is refused and the output stays empty, while LogCapture collects what the refusal
  // logs.
  EXPECT_EQ(call.run(executeResizePlace).side, 0);
}

}  // namespace
}  // namespace quib
