/*
 * Checks the Mixer filter. A table of cases combines two flat 2 x 2 bitmaps with one mix type and
 * compares one pixel with hand-computed channels. The other tests cover three inputs applied in
 * link order, type 12 sharing alpha over several inputs, links that are not bitmaps, inputs of
 * another side, a single input, and no input at all. Each test builds a FilterCall with its inputs
 * and type, then runs executeMixer on it.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "bitmap/mixer.h"
#include "filters_harness.h"

namespace quib {
namespace {

using namespace slots;

using namespace filtertest;

struct MixCase {
  int type;
  Pixel v, w, expected;
};

class MixerTypes : public ::testing::TestWithParam<MixCase> {};

TEST_P(MixerTypes, CombineTwoPixels) {
  const MixCase k = GetParam();
  FilterCall call;
  // Both inputs are flat, so pixel (1, 1) stands for the whole output.
  call.input(flatBitmap(2, k.v)).input(flatBitmap(2, k.w)).set(Mixer::kType, k.type);
  const Bitmap& out = call.run(executeMixer);
  const float* p = at(out, 1, 1);
  EXPECT_NEAR(p[0], k.expected.r, 1e-5f) << "type " << k.type;
  EXPECT_NEAR(p[1], k.expected.g, 1e-5f) << "type " << k.type;
  EXPECT_NEAR(p[2], k.expected.b, 1e-5f) << "type " << k.type;
  EXPECT_NEAR(p[3], k.expected.a, 1e-5f) << "type " << k.type;
}

const Pixel kV{0.2f, 0.6f, 0.7f, 0.4f}, kW{0.5f, 0.25f, 0.7f, 0.8f};

INSTANTIATE_TEST_SUITE_P(
    Table, MixerTypes,
    ::testing::Values(
        MixCase{0, kV, kW, {0.7f, 0.85f, 1.4f, 1.2f}},              // add, no upper clamp
        MixCase{1, kV, kW, {0, 0.35f, 0, 0}},                       // subtract, negatives to 0
        MixCase{2, kV, kW, {0.1f, 0.15f, 0.49f, 0.32f}},
        MixCase{3, kV, kW, {0.3f, 0.7f, 0.91f, 0.72f}},             // v < 0.5: v + vw, else screen
        MixCase{4, kV, kW, {0.6f, 0.7f, 0.91f, 0.88f}},
        MixCase{5, kV, kW, {0.1f, 0.45f, 0.21f, 0.08f}},
        MixCase{6, kV, kW, {0.2f, 0.25f, 0.7f, 0}},                 // alpha zeroed first
        MixCase{7, kV, kW, {0.5f, 0.6f, 0.7f, 0.8f}},
        MixCase{8, kV, kW, {0.2f * 0.8f + 0.5f * 0.2f, 0.6f * 0.8f + 0.25f * 0.2f, 0.7f, 0.4f}},
        MixCase{9, kV, kW, {0.2f * 0.4f + 0.5f * 0.6f, 0.6f * 0.4f + 0.25f * 0.6f, 0.7f, 0.4f}},
        MixCase{10, kV, kW, {0.2f * 0.2f + 0.5f, 0.6f * 0.2f + 0.25f, 0.7f * 0.2f + 0.7f, 0.4f}},
        MixCase{11, kV, kW, {0.2f * 0.6f + 0.5f, 0.6f * 0.6f + 0.25f, 0.7f * 0.6f + 0.7f, 0.4f}},
        MixCase{12, kV, kW, {0.2f, 0.6f, 0.7f, 1.2f}},              // alpha only
        MixCase{13, kV, kW, {0.2f, 0.55f, 0.78f, 0.34f}},            // (v - 0.5) 2w + 0.5
        // Hue: + luminance * 360; a third turns red to green.
        MixCase{14, {1, 0, 0, 0.5f}, {1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 1}, {0, 1, 0, 0.5f}},
        MixCase{14, {1, 0, 0, 0.5f}, {1, 1, 1, 1}, {1, 0, 0, 0.5f}},  // a full turn
        // Saturation: + 2 luminance - 1.
        MixCase{15, {1, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 1}, {1, 0.5f, 0.5f, 0.5f}},
        MixCase{15, {1, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 1}, {1, 1, 1, 0.5f}},
        MixCase{16, kV, kW, kV},                                    // unknown: the copy
        MixCase{0, {-1, 0.5f, 0, 0}, {0.2f, 0, 0, 0}, {0, 0.5f, 0, 0}}));

TEST(Mixer, AddSaturatesOnlyBelow) {
  FilterCall add, sub;
  add.input(flatBitmap(2, Pixel{0.7f, 0.7f, 0.7f, 0.7f}))
      .input(flatBitmap(2, Pixel{0.7f, 0.7f, 0.7f, 0.7f}))
      .set(Mixer::kType, 0);
  sub.input(flatBitmap(2, Pixel{0.2f, 0.2f, 0.2f, 0.2f}))
      .input(flatBitmap(2, Pixel{0.7f, 0.7f, 0.7f, 0.7f}))
      .set(Mixer::kType, 1);
  // 0.7 + 0.7 stays at 1.4, while 0.2 - 0.7 becomes 0, so only the lower bound is enforced.
  EXPECT_NEAR(at(add.run(executeMixer), 0, 0)[0], 1.4f, 1e-6f);
  EXPECT_EQ(at(sub.run(executeMixer), 0, 0)[0], 0.0f);
}

TEST(Mixer, InputsCombineInLinkOrder) {
  FilterCall call;
  call.input(flatBitmap(2, Pixel{0.9f, 0, 0, 0}))
      .input(flatBitmap(2, Pixel{0.5f, 0, 0, 0}))
      .input(flatBitmap(2, Pixel{0.3f, 0, 0, 0}))
      .set(Mixer::kType, 1);
  // Subtraction runs in link order: 0.9 - 0.5 - 0.3 = 0.1, an order-dependent result.
  EXPECT_NEAR(at(call.run(executeMixer), 0, 0)[0], 0.1f, 1e-6f);
}

TEST(Mixer, Type12WithThreeInputsAddsHalfOfEachOtherAlpha) {
  FilterCall call;
  call.input(flatBitmap(2, Pixel{0.1f, 0.2f, 0.3f, 0.2f}))
      .input(flatBitmap(2, Pixel{0, 0, 0, 0.4f}))
      .input(flatBitmap(2, Pixel{0, 0, 0, 0.6f}))
      .set(Mixer::kType, 12);
  const float* p = at(call.run(executeMixer), 1, 0);
  // The first alpha is kept whole and each other input adds half its alpha: 0.2 + 0.4 / 2 + 0.6 /
  // 2 = 0.7. The colour of the first input is unchanged.
  EXPECT_NEAR(p[3], 0.2f + 0.2f + 0.3f, 1e-6f);
  EXPECT_EQ(p[0], 0.1f);
}

// Only bitmaps that exist count: an input of another kind neither combines
// nor divides.
TEST(Mixer, CountsTheBitmapsThatExist) {
  FilterCall call;
  call.input(flatBitmap(2, Pixel{0, 0, 0, 0.2f}))
      .input(flatBitmap(2, Pixel{0, 0, 0, 0.4f}))
      .set(Mixer::kType, 12);
  // With only two bitmaps counted, the second alpha is added whole: 0.2 + 0.4 = 0.6, not halved as
  // with three.
  call.otherInputs = 1;  // three inputs, two of them bitmaps
  EXPECT_NEAR(at(call.run(executeMixer), 0, 0)[3], 0.6f, 1e-6f);
}

TEST(Mixer, LeavesOutInputsOfAnotherSide) {
  LogCapture log;
  FilterCall call;
  call.input(flatBitmap(4, Pixel{0.5f, 0.5f, 0.5f, 1}))
      .input(flatBitmap(2, Pixel{1, 1, 1, 1}))
      .set(Mixer::kType, 0);
  const Bitmap& out = call.run(executeMixer);
  // The side-2 input is skipped and logged once, so the output keeps the first input's side and
  // value 0.5.
  ASSERT_EQ(out.side, 4);
  EXPECT_EQ(at(out, 3, 3)[0], 0.5f);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(Mixer, OneInputIsCopiedAndType6ClearsItsAlpha) {
  FilterCall copy, darken;
  copy.input(patternBitmap(4)).set(Mixer::kType, 0);
  darken.input(patternBitmap(4)).set(Mixer::kType, 6);
  // With one input, type 0 is an exact copy, while type 6 zeroes alpha and leaves the colour
  // channels as they were.
  EXPECT_TRUE(nearBitmaps(copy.run(executeMixer), copy.in(), 0.0f));
  const Bitmap& d = darken.run(executeMixer);
  for (int i = 0; i < d.pixelCount; ++i) {
    EXPECT_EQ(d.pixels[i * 4 + 3], 0.0f);
    EXPECT_EQ(d.pixels[i * 4 + 1], darken.in().pixels[i * 4 + 1]);
  }
}

TEST(Mixer, WithoutInputTheOutputIsLeftAsItWas) {
  FilterCall call;
  call.output.allocate(4);
  float* before = call.output.pixels;
  call.run(executeMixer);
  // Without inputs the existing output is neither reallocated nor resized.
  EXPECT_EQ(call.output.pixels, before);
  EXPECT_EQ(call.output.side, 4);
}

}  // namespace
}  // namespace quib
