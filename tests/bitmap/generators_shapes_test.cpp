#include <gtest/gtest.h>

#include "bitmap/generators.h"
#include "generators_harness.h"

namespace quib {
namespace {

using namespace slots;

// Size 7 (2,048 pixels) is large enough to be written around the caches.
TEST(Fill, IgnoresColourAlphaAtEverySize) {
  const struct {
    int32_t size, side;
  } sizes[] = {{0, 16}, {7, 2048}};
  for (const auto& s : sizes) {
    for (uint32_t colour : {0x00FF8000u, 0xFFFF8000u, 0x7F102030u}) {
      SCOPED_TRACE(s.side);
      OperatorCall call;
      call.set(Fill::kSize, s.size).set(Fill::kColor, static_cast<int32_t>(colour));
      Bitmap& b = call.run(executeFill);
      ASSERT_EQ(b.side, s.side);
      const RGBA expected = decodeColour(colour);
      for (int32_t i = 0; i < b.pixelCount; ++i) {
        const float* p = b.pixels + i * 4;
        ASSERT_EQ(p[0], expected.r);
        ASSERT_EQ(p[1], expected.g);
        ASSERT_EQ(p[2], expected.b);
        ASSERT_EQ(p[3], 1.0f);
      }
    }
  }
}

TEST(Generators, RefusedSizeLeavesAnEmptyBitmap) {
  for (ExecuteFn fn : {executeFill, executeChecker, executeCircle, executeRectangle, executeGradient,
                       executePlasma, executePoints, executeMaze, executeMotion, executeText,
                       executeWebpage, executePerlin, executeCellular}) {
    for (int32_t size : {10, 40, -30}) {
      OperatorCall call;
      // Size is slot 0 in every generator; the other values suit them all.
      call.set(0, size).set(2, 1000).set(1, 4).set(4, 100);
      Bitmap& b = call.run(fn);
      EXPECT_EQ(b.side, 0);
      EXPECT_EQ(b.pixels, nullptr);
    }
  }
}

TEST(Generators, TinySidesAreSafe) {
  // Size -4 gives a one-pixel bitmap; nothing may read outside it.
  for (ExecuteFn fn : {executeFill, executeChecker, executeCircle, executeRectangle, executeGradient,
                       executePlasma, executePoints, executeMaze, executeMotion, executeWebpage,
                       executePerlin, executeCellular}) {
    for (int32_t size : {-4, -3}) {
      OperatorCall call;
      // Size is slot 0 in every generator; the other values suit them all.
      call.set(0, size).set(1, 1).set(2, 1000).set(3, 1).set(4, 100);
      Bitmap& b = call.run(fn);
      EXPECT_EQ(b.side, size == -4 ? 1 : 2);
    }
  }
}

TEST(Checker, CellCounts) {
  struct Case {
    int32_t size, u, v;
    int cellWidth, cellHeight;
  };
  const Case cases[] = {
      {5, 0, 0, 512, 512},  // 2^0 is below two cells: one cell per axis
      {5, 9, 1, 1, 256},    // every column alternates
      {5, 12, 4, 1, 32},    // more cells than pixels: one per pixel
      {0, 31, 3, 16, 2},    // 1 << 31 is negative: one cell
      {0, 32, 2, 16, 4},    // the exponent is taken mod 32
  };
  for (const Case& c : cases) {
    OperatorCall call;
    call.set(Checker::kSize, c.size).set(Checker::kU, c.u).set(Checker::kV, c.v);
    Bitmap& b = call.run(executeChecker);
    ASSERT_TRUE(allChannelsEqual(b));
    for (int y = 0; y < b.side; y += 3) {
      for (int x = 0; x < b.side; x += 3) {
        const float expected = ((x / c.cellWidth + y / c.cellHeight) % 2) ? 1.0f : 0.0f;
        ASSERT_EQ(b.pixel(x, y)[0], expected) << "U " << c.u << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(b.pixel(0, 0)[0], 0.0f);  // the top-left cell is black
  }
}

TEST(Circle, SoftRimIsLinearInSquaredDistance) {
  OperatorCall call;
  // Side 256: positions and radii are halved.
  call.set(Circle::kSize, 4)
      .set(Circle::kPosX, 200)
      .set(Circle::kPosY, 100)
      .set(Circle::kInnerRadius, 20)
      .set(Circle::kOuterRadius, 40);
  Bitmap& b = call.run(executeCircle);
  ASSERT_TRUE(allChannelsEqual(b));
  const int cx = 100, cy = 50;
  EXPECT_EQ(b.pixel(cx, cy)[0], 1.0f);
  EXPECT_EQ(b.pixel(cx + 10, cy)[0], 1.0f);  // on the inner radius
  const float k = 1.0f / (400.0f - 100.0f);
  EXPECT_EQ(b.pixel(cx + 15, cy)[0], (400.0f - 225.0f) * k);
  EXPECT_EQ(b.pixel(cx, cy - 19)[0], (400.0f - 361.0f) * k);
  EXPECT_EQ(b.pixel(cx + 20, cy)[0], 0.0f);  // the box's upper bound is exclusive
  EXPECT_EQ(b.pixel(cx + 15, cy + 15)[0], 0.0f);
  EXPECT_EQ(b.pixel(0, 0)[3], 0.0f);
}

TEST(Circle, InnerAtLeastOuterDrawsAHardDisc) {
  OperatorCall call;
  call.set(Circle::kSize, 5)
      .set(Circle::kPosX, 256)
      .set(Circle::kPosY, 256)
      .set(Circle::kInnerRadius, 300)
      .set(Circle::kOuterRadius, 100);
  Bitmap& b = call.run(executeCircle);
  for (int y = 150; y < 362; ++y) {
    for (int x = 150; x < 362; ++x) {
      // The visited box ends before cx + ro and cy + ro.
      const int d = (x - 256) * (x - 256) + (y - 256) * (y - 256);
      const bool inBox = x < 356 && y < 356;
      ASSERT_EQ(b.pixel(x, y)[0], d <= 10000 && inBox ? 1.0f : 0.0f) << x << "," << y;
    }
  }
}

// At side 2048 an outer radius of 2^32 - 1 units is 2^34 pixels: its square
// lies past 64 bits. Every pixel is well inside the rim.
TEST(Circle, LargestRadiusAtALargeSideCoversTheImage) {
  OperatorCall call;
  call.set(Circle::kSize, 7)
      .set(Circle::kPosX, 0)
      .set(Circle::kPosY, 0)
      .set(Circle::kInnerRadius, 0)
      .set(Circle::kOuterRadius, 0xFFFFFFFF);
  Bitmap& b = call.run(executeCircle);
  ASSERT_EQ(b.side, 2048);
  for (int y = 0; y < b.side; y += 97) {
    for (int x = 0; x < b.side; x += 89) ASSERT_NEAR(b.pixel(x, y)[0], 1.0f, 1e-6f) << x << "," << y;
  }
}

TEST(Circle, PartlyOutsideIsCropped) {
  OperatorCall call;
  call.set(Circle::kSize, 0)
      .set(Circle::kPosX, 0)
      .set(Circle::kPosY, 4096)
      .set(Circle::kInnerRadius, 100)
      .set(Circle::kOuterRadius, 5000);
  Bitmap& b = call.run(executeCircle);
  EXPECT_EQ(b.side, 16);
  EXPECT_GT(b.pixel(0, 15)[0], 0.0f);
}

TEST(Rectangle, CornersSizesAndClamping) {
  struct Case {
    int32_t size, px, py, sx, sy;
    int x0, y0, x1, y1;  // expected half-open box
  };
  const Case cases[] = {
      {5, 10, 20, 100, 50, 10, 20, 110, 70},
      {6, 10, 20, 100, 50, 20, 40, 220, 140},      // side 1024: doubled
      {4, 10, 20, 100, 50, 5, 10, 55, 35},         // side 256: halved
      {5, 400, 500, 300, 300, 400, 500, 512, 512}, // clamped to the side
      {5, 10, 10, -5, 0, 0, 0, 0, 0},              // unsigned: a huge size, then swap
  };
  for (const Case& c : cases) {
    OperatorCall call;
    call.set(Rectangle::kSize, c.size)
        .set(Rectangle::kPosX, c.px)
        .set(Rectangle::kPosY, c.py)
        .set(Rectangle::kSizeX, c.sx)
        .set(Rectangle::kSizeY, c.sy);
    Bitmap& b = call.run(executeRectangle);
    ASSERT_TRUE(allChannelsEqual(b));
    if (c.sx < 0) {
      // -5 read unsigned is far past the side: x runs from 10 to the edge;
      // the height is 0, so nothing is drawn.
      for (int32_t i = 0; i < b.valueCount; ++i) ASSERT_EQ(b.pixels[i], 0.0f);
      continue;
    }
    for (int y = 0; y < b.side; ++y) {
      for (int x = 0; x < b.side; ++x) {
        const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        ASSERT_EQ(b.pixel(x, y)[0], inside ? 1.0f : 0.0f) << c.size << ": " << x << "," << y;
      }
    }
  }
}

TEST(Webpage, ClearedToTransparentBlack) {
  OperatorCall call;
  call.set(Webpage::kSize, 2).setText("http://example.invalid/");
  Bitmap& b = call.run(executeWebpage);
  ASSERT_EQ(b.side, 64);
  for (int32_t i = 0; i < b.valueCount; ++i) ASSERT_EQ(b.pixels[i], 0.0f);
}

}  // namespace
}  // namespace quib
