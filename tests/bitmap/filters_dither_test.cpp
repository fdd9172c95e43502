#include <gtest/gtest.h>

#include "bitmap/filters.h"
#include "filters_harness.h"

namespace quib {
namespace {

using namespace slots;

using namespace filtertest;

struct LevelCase {
  int bits;
  float v, expected;
};

class DitheringLevels : public ::testing::TestWithParam<LevelCase> {};

// The last pixel of black bitmap: every other pixel quantises without
// error and all of its own shares fall past the end.
TEST_P(DitheringLevels, QuantiseTheLastPixel) {
  const LevelCase k = GetParam();
  FilterCall call;
  call.input(makeBitmap(4, [&](int x, int y) {
    return x == 3 && y == 3 ? Pixel{k.v, k.v, k.v, 0.123f} : Pixel{0, 0, 0, 0.123f};
  }));
  call.set(Dithering::kBitDepth, k.bits).set(Dithering::kAlgorithm, 0);
  const Bitmap& out = call.run(executeDithering);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(at(out, 3, 3)[c], k.expected);
  EXPECT_EQ(at(out, 3, 3)[3], 0.123f);
  EXPECT_EQ(at(out, 2, 3)[0], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DitheringLevels,
    ::testing::Values(LevelCase{7, 0.5f, 127 / 255.0f},        // q = 127
                      LevelCase{7, 1 / 255.0f, 1 / 255.0f},    // q = 1 keeps its value
                      LevelCase{7, 0.5f / 255, 0.0f},          // below 1/255
                      LevelCase{7, 128 / 255.0f, 129 / 255.0f},  // the low bit is always set
                      LevelCase{1, 0.3f, 127 / 255.0f},        // one bit: 0, 127 or 255
                      LevelCase{1, 0.9f, 1.0f},
                      LevelCase{0, 0.9f, 1.0f},                // bit depth held at 1
                      LevelCase{99, 128 / 255.0f, 129 / 255.0f},  // and at 7
                      LevelCase{4, 2.0f, 1.0f},                // values above 1 saturate
                      LevelCase{4, -1.0f, 0.0f}));

// Error diffusion addressed in the flat pixel array (a share past the end
// of a row lands on the next row), written out independently: weights over
// a divisor, targets as flat offsets.
void referenceDither(std::vector<float>& px, int n, int bits, bool jarvis) {
  struct Share {
    int dx, dy;
    float w;
  };
  const std::vector<Share> fs = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
  const std::vector<Share> jjn = {{1, 0, 7},  {2, 0, 5},  {-2, 1, 3}, {-1, 1, 5},
                                  {0, 1, 7},  {1, 1, 5},  {2, 1, 3},  {-2, 2, 1},
                                  {-1, 2, 3}, {0, 2, 5},  {1, 2, 3},  {2, 2, 1}};
  const auto& shares = jarvis ? jjn : fs;
  const float divisor = jarvis ? 48.0f : 16.0f;
  const unsigned fill = 255u >> bits;
  const int count = n * n;
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      const float v = px[i * 4 + c];
      float s = v * 255.0f;
      s = s < 0 ? 0 : (s > 255 ? 255 : s);
      const unsigned q = static_cast<unsigned>(s);
      const float nv = q == 0 ? 0.0f : static_cast<float>(q | fill) / 255.0f;
      px[i * 4 + c] = nv;
      const float e = v - nv;
      if (e == 0) continue;
      for (const Share& sh : shares) {
        const int t = i + sh.dy * n + sh.dx;
        if (t >= 0 && t < count) px[t * 4 + c] += e * (sh.w / divisor);
      }
    }
  }
}

class DitheringDiffusion : public ::testing::TestWithParam<int> {};

TEST_P(DitheringDiffusion, MatchesTheFlatArrayReference) {
  const int algorithm = GetParam();
  for (int bits : {1, 3, 6}) {
    FilterCall call;
    call.input(patternBitmap(8, 3))
        .set(Dithering::kBitDepth, bits)
        .set(Dithering::kAlgorithm, algorithm);
    const Bitmap& out = call.run(executeDithering);
    std::vector<float> expected(call.in().pixels, call.in().pixels + call.in().valueCount);
    referenceDither(expected, 8, bits, algorithm == 1);
    for (int i = 0; i < out.valueCount; ++i) {
      ASSERT_EQ(out.pixels[i], expected[i]) << "bits " << bits << " value " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FloydSteinbergAndJarvis, DitheringDiffusion, ::testing::Values(0, 1));

TEST(Dithering, OtherAlgorithmsLeaveTheCopy) {
  FilterCall call;
  call.input(patternBitmap(4)).set(Dithering::kBitDepth, 2).set(Dithering::kAlgorithm, 2);
  EXPECT_TRUE(nearBitmaps(call.run(executeDithering), call.in(), 0.0f));
}

}  // namespace
}  // namespace quib
