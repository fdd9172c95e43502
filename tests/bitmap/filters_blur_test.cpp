#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "bitmap/filters.h"
#include "filters_harness.h"

namespace quib {
namespace {

using namespace slots;

using namespace filtertest;

// A straightforward box blur: each output value sums its whole window
// (in double), once horizontally, then vertically.
std::unique_ptr<Bitmap> referenceBlur(const Bitmap& in, int rx, int ry, float gain, bool clampEdges,
                     int iterations) {
  const int n = in.side;
  auto edge = [&](long i) -> long {
    if (clampEdges) return i < 0 ? 0 : (i >= n ? n - 1 : i);
    return ((i % n) + n) % n;
  };
  std::vector<double> cur(in.pixels, in.pixels + in.valueCount), tmp(cur.size());
  for (int it = 0; it < iterations; ++it) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        for (int c = 0; c < 4; ++c) {
          double s = 0;
          for (long k = -rx; k <= rx; ++k) s += cur[(y * n + edge(x + k)) * 4 + c];
          tmp[(y * n + x) * 4 + c] = gain * s / (2 * rx + 1);
        }
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x)
        for (int c = 0; c < 4; ++c) {
          double s = 0;
          for (long k = -ry; k <= ry; ++k) s += tmp[(edge(y + k) * n + x) * 4 + c];
          cur[(y * n + x) * 4 + c] = gain * s / (2 * ry + 1);
        }
  }
  auto out = std::make_unique<Bitmap>();
  out->allocate(n);
  for (int i = 0; i < out->valueCount; ++i) out->pixels[i] = static_cast<float>(cur[i]);
  return out;
}

TEST(Blur, ZeroRadiusWithMul32KeepsTheImage) {
  FilterCall call;
  call.input(patternBitmap(32))
      .set(Blur::kX, 0)
      .set(Blur::kY, 0)
      .set(Blur::kMul, 32)
      .set(Blur::kIterations, 1)
      .set(Blur::kBoundary, 0);
  EXPECT_TRUE(nearBitmaps(call.run(executeBlur), call.in(), 1e-5f));
}

TEST(Blur, Mul64MultipliesEveryValueByFour) {
  FilterCall call;
  call.input(patternBitmap(32))
      .set(Blur::kX, 0)
      .set(Blur::kY, 0)
      .set(Blur::kMul, 64)
      .set(Blur::kIterations, 1)
      .set(Blur::kBoundary, 1);
  EXPECT_TRUE(mapsValues(call.in(), call.run(executeBlur), [](float v, int) { return 4 * v; },
                         2e-5f));
}

struct BlurCase {
  int side, x, y, mul, iterations, boundary;
};

class BlurMatchesReference : public ::testing::TestWithParam<BlurCase> {};

// Radii are given in 512-pixel units; at side 16 one pixel is 32 units.
TEST_P(BlurMatchesReference, OnAPattern) {
  const BlurCase k = GetParam();
  FilterCall call;
  call.input(patternBitmap(k.side, 7))
      .set(Blur::kX, k.x)
      .set(Blur::kY, k.y)
      .set(Blur::kMul, k.mul)
      .set(Blur::kIterations, k.iterations)
      .set(Blur::kBoundary, k.boundary);
  const Bitmap& out = call.run(executeBlur);
  const float scale = 512.0f / k.side;
  const auto expected =
      referenceBlur(call.in(), static_cast<int>(k.x / scale), static_cast<int>(k.y / scale),
                    k.mul / 32.0f, k.boundary != 0, k.iterations);
  EXPECT_TRUE(nearBitmaps(out, *expected, 2e-4f));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlurMatchesReference,
    ::testing::Values(BlurCase{16, 32, 64, 32, 1, 0},     // small radii, wrapping
                      BlurCase{16, 96, 32, 40, 1, 1},     // clamped edges, gain
                      BlurCase{16, 32, 32, 32, 3, 0},     // iterations read the output
                      BlurCase{8, 64 * 8, 64 * 3, 32, 1, 0},  // radius 8 and 3 on side 8: wraps past the side
                      BlurCase{8, 64 * 20, 0, 32, 1, 1},  // radius far beyond the side, clamped
                      BlurCase{8, 64 * 9, 64 * 17, 32, 2, 0},
                      BlurCase{16, 32 * 16, 32 * 15, 32, 2, 0},  // radius the side and one less
                      BlurCase{8, 64 * 8, 64 * 7, 32, 1, 1},     // the same, clamped
                      BlurCase{8, 64 * 45, 64 * 33, 32, 1, 0},   // beyond four sides, wrapping
                      BlurCase{8, 64 * 41, 64 * 70, 40, 2, 1}));  // and clamped

TEST(Blur, WrappingBlendsOppositeEdgesClampingDoesNot) {
  auto halves = [] {
    return makeBitmap(16, [](int x, int) {
      const float v = x < 8 ? 1.0f : 0.0f;
      return Pixel{v, v, v, 1};
    });
  };
  FilterCall wrap, clamp;
  wrap.input(halves())
      .set(Blur::kX, 32)
      .set(Blur::kY, 0)
      .set(Blur::kMul, 32)
      .set(Blur::kIterations, 1)
      .set(Blur::kBoundary, 0);
  clamp.input(halves())
      .set(Blur::kX, 32)
      .set(Blur::kY, 0)
      .set(Blur::kMul, 32)
      .set(Blur::kIterations, 1)
      .set(Blur::kBoundary, 1);
  const Bitmap& w = wrap.run(executeBlur);
  const Bitmap& c = clamp.run(executeBlur);
  EXPECT_NEAR(at(w, 15, 3)[0], 1.0f / 3, 1e-6f);  // the white left edge reaches the right
  EXPECT_NEAR(at(w, 0, 3)[0], 2.0f / 3, 1e-6f);
  EXPECT_EQ(at(c, 15, 3)[0], 0.0f);
  EXPECT_NEAR(at(c, 0, 3)[0], 1.0f, 1e-6f);
}

TEST(Blur, NoIterationsCopiesTheInput) {
  FilterCall call;
  call.input(patternBitmap(8))
      .set(Blur::kX, 64)
      .set(Blur::kY, 64)
      .set(Blur::kMul, 32)
      .set(Blur::kIterations, 0);
  EXPECT_TRUE(nearBitmaps(call.run(executeBlur), call.in(), 0.0f));
}

// Many iterations give, bit for bit, what that many single iterations give
// one after another, also where the image reaches its fixed point early
// (wide radii) and where it never does (a gain above one).
TEST(Blur, IterationsEqualSingleIterationsChained) {
  const BlurCase cases[] = {
      {16, 32 * 64, 32 * 64, 32, 64, 0},  // four sides, wrapping: settles at once
      {16, 32 * 64, 32 * 64, 32, 64, 1},  // four sides, clamped: settles slowly
      {16, 32, 64, 32, 64, 0},            // narrow
      {16, 96, 32, 40, 64, 1},            // narrow, gain 1.25
  };
  for (const BlurCase& k : cases) {
    auto configured = [&](FilterCall& call, int iterations) -> FilterCall& {
      return call.set(Blur::kX, k.x)
          .set(Blur::kY, k.y)
          .set(Blur::kMul, k.mul)
          .set(Blur::kIterations, iterations)
          .set(Blur::kBoundary, k.boundary);
    };
    FilterCall all;
    const Bitmap& many = configured(all.input(patternBitmap(k.side, 3)), k.iterations).run(executeBlur);
    std::unique_ptr<Bitmap> chained = patternBitmap(k.side, 3);
    for (int i = 0; i < k.iterations; ++i) {
      FilterCall one;
      const Bitmap& step = configured(one.input(std::move(chained)), 1).run(executeBlur);
      chained = std::make_unique<Bitmap>();
      chained->allocate(step.side);
      std::copy_n(step.pixels, step.valueCount, chained->pixels);
    }
    ASSERT_EQ(many.valueCount, chained->valueCount);
    EXPECT_EQ(std::memcmp(many.pixels, chained->pixels, sizeof(float) * many.valueCount), 0)
        << "x " << k.x << " boundary " << k.boundary << " mul " << k.mul;
  }
}

TEST(Blur, HugeRadiusAndIterationCountStayBounded) {
  LogCapture log;
  FilterCall call;
  call.input(patternBitmap(8))
      .set(Blur::kX, 0xFFFFFFFF)
      .set(Blur::kY, 0x7FFFFFFF)
      .set(Blur::kMul, 32)
      .set(Blur::kIterations, 0xFFFFFFFF)
      .set(Blur::kBoundary, 0);
  const Bitmap& out = call.run(executeBlur);
  ASSERT_EQ(out.side, 8);
  for (int i = 0; i < out.valueCount; ++i) ASSERT_TRUE(std::isfinite(out.pixels[i]));
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace quib
