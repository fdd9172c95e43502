/*
 * Tests Bitmap, a square buffer of four floats per pixel: the sizes and 16-byte alignment that
 * allocate sets, refusal of bad sides with one log line, nearest-pixel resizeTo, and place(),
 * which scales a square source into a rectangle and clears everything outside it. It also checks
 * the shared size and colour helpers: sizeFromExponent, referenceScale, octaveOffset, fitSide and
 * decodeColour. Pixel values come from index patterns, so each expected value points back to one
 * source pixel and channel.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "engine/log.h"

namespace quib {
namespace {

// A distinct value for every channel of every pixel.
void fillPattern(Bitmap& b) {
  // Each value is its own index: value / 4 gives the pixel and value % 4 gives the channel.
  for (int32_t i = 0; i < b.valueCount; ++i) b.pixels[i] = static_cast<float>(i);
}

std::vector<float> pattern(int side) {
  std::vector<float> v(static_cast<size_t>(side) * side * 4);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i);
  return v;
}

TEST(Bitmap, ConstructedEmpty) {
  Bitmap b;
  EXPECT_EQ(b.side, 0);
  EXPECT_EQ(b.pixelCount, 0);
  EXPECT_EQ(b.rowStride, 0);
  EXPECT_EQ(b.valueCount, 0);
  EXPECT_EQ(b.pixels, nullptr);
}

TEST(Bitmap, AllocateSetsSizesAndAligns) {
  Bitmap b;
  ASSERT_TRUE(b.allocate(64));
  EXPECT_EQ(b.side, 64);
  EXPECT_EQ(b.pixelCount, 64 * 64);
  EXPECT_EQ(b.rowStride, 64 * 4);
  EXPECT_EQ(b.valueCount, 64 * 64 * 4);
  ASSERT_NE(b.pixels, nullptr);
  // The pixel block must start on a 16-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b.pixels) % 16, 0u);
  b.pixels[b.valueCount - 1] = 1.0f;  // the whole block is writable
  // pixel(63, 63) + 3 is the last float, so pixel() uses rowStride and four floats per pixel.
  EXPECT_EQ(b.pixel(63, 63) + 3, b.pixels + b.valueCount - 1);
  b.release();
  EXPECT_EQ(b.pixels, nullptr);
}

TEST(Bitmap, RefusedSidesLeaveItEmptyWithALogLine) {
  std::vector<std::string> lines;
  setLogSink([&](const char* text) { lines.emplace_back(text); });
  // 8193 is one above the 8192 largest side; negative sides are refused too. The earlier
  // allocation of 16 checks that a refusal also drops storage already held.
  for (int32_t side : {8193, 16384, 1 << 20, -1, INT32_MIN}) {
    Bitmap b;
    ASSERT_TRUE(b.allocate(16));
    lines.clear();
    EXPECT_FALSE(b.allocate(side)) << side;
    EXPECT_EQ(b.side, 0);
    EXPECT_EQ(b.valueCount, 0);
    EXPECT_EQ(b.pixels, nullptr);
    // Each refusal writes exactly one log line.
    EXPECT_EQ(lines.size(), 1u) << side;
  }
  setLogSink({});
}

TEST(Bitmap, ResizeToSameSideKeepsStorageAndContents) {
  Bitmap b;
  b.allocate(8);
  fillPattern(b);
  float* before = b.pixels;
  b.resizeTo(8);
  // Resizing to the same side keeps the same block, with no reallocation or clearing.
  EXPECT_EQ(b.pixels, before);
  EXPECT_EQ(b.pixels[100], 100.0f);
}

TEST(Bitmap, ResizeUpDoublesEveryPixelWithoutBlending) {
  Bitmap b;
  b.allocate(256);
  fillPattern(b);
  b.resizeTo(512);
  ASSERT_EQ(b.side, 512);
  ASSERT_EQ(b.valueCount, 512 * 512 * 4);
  for (int y = 0; y < 512; y += 7) {
    for (int x = 0; x < 512; x += 5) {
      const float* p = b.pixel(x, y);
      // Destination (x, y) copies source (x/2, y/2). For example, (5, 7) reads source (2, 3),
      // whose value is (3·256 + 2)·4 = 3080.
      const float base = static_cast<float>(((y / 2) * 256 + x / 2) * 4);
      for (int c = 0; c < 4; ++c) ASSERT_EQ(p[c], base + c) << x << "," << y;
    }
  }
}

TEST(Bitmap, ResizeDownSamplesNearest) {
  Bitmap b;
  b.allocate(8);
  fillPattern(b);
  b.resizeTo(4);
  ASSERT_EQ(b.side, 4);
  // Shrinking 8 → 4 reads source (2x, 2y): pixel (1, 1) reads (2, 2), which is (2·8 + 2)·4 = 72.
  EXPECT_EQ(b.pixel(1, 1)[0], static_cast<float>((2 * 8 + 2) * 4));
  EXPECT_EQ(b.pixel(3, 3)[2], static_cast<float>((6 * 8 + 6) * 4 + 2));
}

TEST(Bitmap, ResizeOfEmptyBitmapGivesCleared) {
  Bitmap b;
  b.resizeTo(4);
  ASSERT_EQ(b.side, 4);
  for (int i = 0; i < b.valueCount; ++i) ASSERT_EQ(b.pixels[i], 0.0f);
}

TEST(Bitmap, PlaceClearsOutsideTheRectangleAlphaIncluded) {
  Bitmap b;
  b.allocate(16);
  std::fill_n(b.pixels, b.valueCount, 9.0f);
  std::vector<float> src(2 * 2 * 4, 1.0f);
  // The arguments are source, source side 2, x 4, y 6, width 4, height 2, no bilinear filtering,
  // so only x 4..7 and y 6..7 are written and the rest is set to zero.
  b.place(src.data(), 2, 4, 6, 4, 2, false);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool inside = x >= 4 && x < 8 && y >= 6 && y < 8;
      for (int c = 0; c < 4; ++c) ASSERT_EQ(b.pixel(x, y)[c], inside ? 1.0f : 0.0f) << x << "," << y;
    }
  }
}

TEST(Bitmap, PlaceCropsTheRightPartAndKeepsTheScale) {
  const std::vector<float> src = pattern(4);
  Bitmap b;
  b.allocate(8);
  // 4 px source into an 8 px wide rectangle starting at x = 4: only the
  // left half of the scaled image fits; each source column covers two.
  b.place(src.data(), 4, 4, 0, 8, 8, false);
  for (int x = 4; x < 8; ++x) {
    const int srcCol = (x - 4) / 2;
    // Row 3 of the destination maps to source row 3 / 2 = 1.
    EXPECT_EQ(b.pixel(x, 3)[0], src[(1 * 4 + srcCol) * 4]) << x;
  }
  // Columns left of the rectangle are cleared.
  EXPECT_EQ(b.pixel(3, 3)[0], 0.0f);
}

TEST(Bitmap, PlaceBilinearBlendsBetweenNeighbours) {
  // Source pixel k sits at coordinate k: with scale 0.5 the odd
  // destination columns fall halfway between two source columns.
  std::vector<float> src(2 * 2 * 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int c = 0; c < 4; ++c) src[(y * 2 + x) * 4 + c] = static_cast<float>(x * 10 + y * 100 + c);
  Bitmap b;
  b.allocate(4);
  b.place(src.data(), 2, 0, 0, 4, 4, true);
  EXPECT_EQ(b.pixel(0, 0)[0], 0.0f);
  // Column 1 falls halfway between source values 0 and 10, giving 5.
  EXPECT_EQ(b.pixel(1, 0)[0], 5.0f);
  EXPECT_EQ(b.pixel(2, 0)[0], 10.0f);
  EXPECT_EQ(b.pixel(3, 0)[0], 10.0f);  // beyond the last column: clamped
  // Both axes are at 0.5: 0.5·10 + 0.5·100 = 55; channel 3 adds 3, giving 58.
  EXPECT_EQ(b.pixel(1, 1)[0], 55.0f);
  EXPECT_EQ(b.pixel(1, 1)[3], 58.0f);
  // y = 1.5 is past the last source row, so it is clamped to row 1: 100 plus channel 1 gives 101.
  EXPECT_EQ(b.pixel(0, 3)[1], 101.0f);
}

TEST(Bitmap, PlaceWithDegenerateInputsOnlyClears) {
  const std::vector<float> src = pattern(2);
  struct Case {
    const float* src;
    int srcSide, x, y, w, h;
  };
  // The cases are a null source, a zero source side, zero width, negative height, a rectangle
  // wholly outside the 4-pixel bitmap, and a position and width that would overflow int32 when
  // added.
  const Case cases[] = {
      {nullptr, 2, 0, 0, 4, 4}, {src.data(), 0, 0, 0, 4, 4}, {src.data(), 2, 0, 0, 0, 4},
      {src.data(), 2, 0, 0, 4, -3}, {src.data(), 2, 9, 9, 4, 4}, {src.data(), 2, INT32_MAX, 0, INT32_MAX, 4},
  };
  for (const Case& c : cases) {
    Bitmap b;
    b.allocate(4);
    std::fill_n(b.pixels, b.valueCount, 3.0f);
    b.place(c.src, c.srcSide, c.x, c.y, c.w, c.h, true);
    for (int i = 0; i < b.valueCount; ++i) ASSERT_EQ(b.pixels[i], 0.0f);
  }
}

TEST(BitmapShared, SizeFromExponent) {
  // side = 16·2^size: 5 → 512 and 9 → 8192; -4 → 1, and -5 or below → 0.
  const std::pair<int32_t, int32_t> cases[] = {{0, 16}, {5, 512}, {8, 4096}, {9, 8192}, {-4, 1}, {-5, 0}};
  for (auto [size, side] : cases) EXPECT_EQ(sizeFromExponent(size), side) << size;
  Bitmap b;
  // Exponent 10 gives 16384, which allocate refuses.
  EXPECT_FALSE(b.allocate(sizeFromExponent(10)));
  EXPECT_FALSE(b.allocate(sizeFromExponent(INT32_MAX)));
  EXPECT_EQ(sizeFromExponent(INT32_MIN), 0);
}

TEST(BitmapShared, ReferenceScaleConvertsAuthoredPixels) {
  struct Case {
    int32_t side;
    float scale;
    int32_t pixelOf256;
  };
  // scale = 512 / side, so an authored 256 px is 256 / scale real pixels: at side 1024 it becomes
  // 512.
  const Case cases[] = {{512, 1.0f, 256}, {1024, 0.5f, 512}, {256, 2.0f, 128}, {4096, 0.125f, 2048}};
  for (const Case& c : cases) {
    Bitmap b;
    b.allocate(c.side);
    EXPECT_EQ(referenceScale(b), c.scale);
    EXPECT_EQ(static_cast<int32_t>(256u / referenceScale(b)), c.pixelOf256);
  }
}

TEST(BitmapShared, OctaveOffset) {
  // The offset is log2(512 / side): 256 → 1, 16 → 5, 4096 → -3; a side of 0 gives 0.
  const std::pair<int32_t, int32_t> cases[] = {{512, 0}, {256, 1}, {16, 5}, {1024, -1}, {2048, -2}, {4096, -3}, {0, 0}};
  for (auto [side, offset] : cases) EXPECT_EQ(octaveOffset(side), offset) << side;
}

TEST(BitmapShared, FitSide) {
  struct Case {
    int64_t w, h, side;
  };
  // The result is the smallest power of two at least as large as the longer edge (640×480 → 1024,
  // 3×2 → 4), 0 when an edge is not positive, and it is not capped at the allocation limit.
  const Case cases[] = {{640, 480, 1024}, {512, 100, 512}, {513, 1, 1024}, {1, 1, 1},
                        {0, 0, 0},        {-5, 0, 0},      {3, 2, 4},       {100, 4096, 4096},
                        {16385, 1, 32768}, {16384, 7, 16384}, {1, (int64_t{1} << 40) + 1, int64_t{1} << 41}};
  for (const Case& c : cases) EXPECT_EQ(fitSide(c.w, c.h), c.side) << c.w << "x" << c.h;
}

TEST(BitmapShared, DecodeColourTakesEachByteOver255) {
  // The expected values read the word as alpha 0x80, red 0xFF, green 0x40, blue 0x00, each byte
  // times 0.003921569.
  const RGBA c = decodeColour(0x80FF4000u);
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(c.g, 64.0f * 0.003921569f);
  EXPECT_EQ(c.b, 0.0f);
  EXPECT_EQ(c.a, 128.0f * 0.003921569f);
}

}  // namespace
}  // namespace quib
