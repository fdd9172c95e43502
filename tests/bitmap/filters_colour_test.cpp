// Brightness / Contrast, Posterize, Solarize, Tone Map, Clamp, Colorize,
// Color Var and Hue / Saturation.
#include <cmath>

#include <gtest/gtest.h>

#include "bitmap/filters.h"
#include "filters_harness.h"

namespace quib {
namespace {

using namespace slots;

using namespace filtertest;

// A one-pixel input with every channel at v.
std::unique_ptr<Bitmap> single(float r, float g, float b, float a) {
  // A 1 x 1 bitmap makes out.pixels[0] to [3] exactly that pixel's four channels.
  return flatBitmap(1, Pixel{r, g, b, a});
}

struct ToneCase {
  const char* what;
  int brightness, contrast;
  float gamma, v, expected;
};

class BrightnessContrast : public ::testing::TestWithParam<ToneCase> {};

TEST_P(BrightnessContrast, MapsEveryChannel) {
  const ToneCase k = GetParam();
  FilterCall call;
  // The same value goes into all four channels, so each table row also checks that alpha is mapped
  // like colour.
  call.input(single(k.v, k.v, k.v, k.v))
      .set(slots::BrightnessContrast::kBrightness, k.brightness)
      .set(slots::BrightnessContrast::kContrast, k.contrast)
      .setFloat(slots::BrightnessContrast::kGamma, k.gamma);
  const Bitmap& out = call.run(executeBrightnessContrast);
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(out.pixels[c], k.expected, 1e-6f) << k.what;
}

// NaN feeds the gamma row, which expects a gamma of 0.001 to be used instead.
const float kNaN = std::nanf("");

INSTANTIATE_TEST_SUITE_P(
    Table, BrightnessContrast,
    ::testing::Values(ToneCase{"identity", 127, 50, 1.0f, 0.3f, 0.3f},
                      ToneCase{"identity keeps values above 1", 127, 50, 1.0f, 1.7f, 1.7f},
                      ToneCase{"brightness adds, no upper clamp", 254, 50, 1.0f, 0.8f, 1.8f},
                      ToneCase{"low contrast uses b + 0.5", 0, 25, 1.0f, 0.9f, 0.0f},
                      ToneCase{"low contrast offset", 127, 25, 1.0f, 0.9f, 0.7f},
                      ToneCase{"high contrast scales the offset", 254, 100, 1.0f, 0.5f, 2.5f},
                      ToneCase{"gamma 2 takes the square root", 127, 50, 2.0f, 0.25f, 0.5f},
                      ToneCase{"gamma above 10 is held at 10", 127, 50, 100.0f, 0.5f,
                               std::pow(0.5f, 0.1f)},
                      ToneCase{"gamma NaN becomes 0.001", 127, 50, kNaN, 0.5f, 0.0f},
                      ToneCase{"negative results become 0", 0, 50, 1.0f, 0.2f, 0.0f},
                      ToneCase{"a negative value under a gamma gives 0, not NaN", 127, 50, 2.0f,
                               -0.5f, 0.0f}));

TEST(Posterize, FloorsToLevels) {
  FilterCall call;
  // Level 4 floors each value to quarters: 0.3 * 4 = 1.2 floors to 1, giving 0.25, and 0.99 * 4 =
  // 3.96 floors to 3, giving 0.75.
  call.input(single(0.3f, 0.99f, 0.5f, 1.0f)).set(Posterize::kLevel, 4);
  const Bitmap& out = call.run(executePosterize);
  EXPECT_EQ(out.pixels[0], 0.25f);
  EXPECT_EQ(out.pixels[1], 0.75f);
  EXPECT_EQ(out.pixels[2], 0.5f);
  EXPECT_EQ(out.pixels[3], 1.0f);  // alpha too
}

TEST(Posterize, LevelZeroGivesBlackNotNaN) {
  FilterCall call;
  // Level 0 would put zero under a division, and the test requires plain 0 in every channel
  // instead.
  call.input(single(0.3f, 0.9f, 0.5f, 1.0f)).set(Posterize::kLevel, 0);
  const Bitmap& out = call.run(executePosterize);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(out.pixels[c], 0.0f);
}

TEST(Solarize, Amount255DoublesEveryValueBelowOne) {
  FilterCall call;
  // Amount 255 sets the threshold at 1, so every value below it doubles and the rest become 0.
  call.input(patternBitmap(8)).set(Solarize::kAmount, 255);
  EXPECT_TRUE(mapsValues(call.in(), call.run(executeSolarize),
                         [](float v, int) { return v < 1.0f ? 2 * v : 0.0f; }, 0.0f));
}

TEST(Solarize, FoldsAboveTheThresholdAndClampsNegatives) {
  FilterCall call;
  // The threshold is 128 / 255, about 0.502. The value 0.25 doubles to 0.5, while 0.75 and 1.25
  // come out as 0.5 and 0, which fits 2 * (1 - v) with negatives clamped.
  call.input(single(0.25f, 0.75f, 1.25f, 0.5f)).set(Solarize::kAmount, 128);
  const Bitmap& out = call.run(executeSolarize);
  EXPECT_EQ(out.pixels[0], 0.5f);
  EXPECT_EQ(out.pixels[1], 0.5f);
  EXPECT_EQ(out.pixels[2], 0.0f);
  EXPECT_EQ(out.pixels[3], 1.0f);  // 0.5 is below 128 / 255
}

TEST(ToneMap, ScalesColourByLuminanceOverTheAverage) {
  FilterCall call;
  // With an image average of 0.5 and a mid zone of 1, the luminance is scaled to 1 and the factor
  // is 1/2.
  call.input(flatBitmap(4, Pixel{0.5f, 0.5f, 0.5f, 0.7f})).setFloat(ToneMap::kMidZone, 1.0f);
  const Bitmap& out = call.run(executeToneMap);
  // average 0.5: Ls = 1, f = 1/2
  EXPECT_NEAR(at(out, 2, 1)[0], 0.25f, 1e-6f);
  EXPECT_NEAR(at(out, 2, 1)[2], 0.25f, 1e-6f);
  // Alpha has to pass through bit for bit.
  EXPECT_EQ(at(out, 2, 1)[3], 0.7f);
}

TEST(ToneMap, BlackImageStaysBlack) {
  FilterCall call;
  call.input(flatBitmap(4, Pixel{0, 0, 0, 1})).setFloat(ToneMap::kMidZone, 1.0f);
  const Bitmap& out = call.run(executeToneMap);
  // An average luminance of 0 must not turn the colour into NaN; colour stays 0 and alpha stays 1.
  for (int i = 0; i < out.valueCount; ++i) EXPECT_EQ(out.pixels[i], i % 4 == 3 ? 1.0f : 0.0f);
}

TEST(Clamp, Type1ReplacesOnlyTheExtremesWithTheTransparentColour) {
  FilterCall call;
  call.input(makeBitmap(3, [](int x, int) {
    const float v = x * 0.5f;  // black, grey, white
    return Pixel{v, v, v, 1};
  }));
  // The colour bytes 0x33, 0x66 and 0x99 divide by 255 to 0.2, 0.4 and 0.6, and the replaced
  // pixel's alpha is expected to be 0.
  call.set(Clamp::kColor, 0xFF336699)
      .set(Clamp::kMin, 0)
      .set(Clamp::kMax, 255)
      .set(Clamp::kType, 1);
  const Bitmap& out = call.run(executeClamp);
  const float replaced[4] = {0.2f, 0.4f, 0.6f, 0.0f};
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(at(out, 0, 0)[c], replaced[c], 1e-6f);
    EXPECT_NEAR(at(out, 2, 0)[c], replaced[c], 1e-6f);
    EXPECT_EQ(at(out, 1, 0)[c], at(call.in(), 1, 0)[c]);
  }
}

TEST(Clamp, Type0ReplacesInsideTheRange) {
  FilterCall call;
  call.input(makeBitmap(3, [](int x, int) {
    const float v = x * 0.5f;
    return Pixel{v, v, v, 1};
  }));
  // The range 100 to 200 out of 255 holds only the grey 0.5 (127.5), so only the middle pixel
  // takes the red colour with alpha 0.
  call.set(Clamp::kColor, 0xFFFF0000)
      .set(Clamp::kMin, 100)
      .set(Clamp::kMax, 200)
      .set(Clamp::kType, 0);
  const Bitmap& out = call.run(executeClamp);
  EXPECT_EQ(at(out, 1, 0)[0], 1.0f);
  EXPECT_EQ(at(out, 1, 0)[3], 0.0f);
  EXPECT_EQ(at(out, 0, 0)[3], 1.0f);
  EXPECT_EQ(at(out, 2, 0)[3], 1.0f);
}

struct ColorizeCase {
  float luminance;
  int weight;
  float r, g, b;  // expected
};

class Colorize : public ::testing::TestWithParam<ColorizeCase> {};

// Dark black, middle red, light white.
TEST_P(Colorize, MapsLuminanceThroughThreeStops) {
  const ColorizeCase k = GetParam();
  FilterCall call;
  // Alpha 0.25 must come out unchanged, whatever the luminance.
  call.input(single(k.luminance, k.luminance, k.luminance, 0.25f))
      .set(slots::Colorize::kDarkColor, 0xFF000000)
      .set(slots::Colorize::kMiddleColor, 0xFFFF0000)
      .set(slots::Colorize::kLightColor, 0xFFFFFFFF)
      .set(slots::Colorize::kWeight, k.weight);
  const Bitmap& out = call.run(executeColorize);
  EXPECT_NEAR(out.pixels[0], k.r, 1e-5f);
  EXPECT_NEAR(out.pixels[1], k.g, 1e-5f);
  EXPECT_NEAR(out.pixels[2], k.b, 1e-5f);
  EXPECT_EQ(out.pixels[3], 0.25f);
}

// Weight 51 puts the middle stop at 0.2, so 0.6 lies halfway to the light stop. At 1.8, (1.8 -
// 0.2) / 0.8 = 2 extrapolates green and blue to 2.
INSTANTIATE_TEST_SUITE_P(
    Table, Colorize,
    ::testing::Values(ColorizeCase{0.0f, 51, 0, 0, 0},           // the dark stop
                      ColorizeCase{-1.0f, 51, 0, 0, 0},          // negatives count as 0
                      ColorizeCase{0.1f, 51, 0.5f, 0, 0},        // halfway to the middle (w = 0.2)
                      ColorizeCase{0.2f, 51, 1, 0, 0},           // the middle stop
                      ColorizeCase{0.6f, 51, 1, 0.5f, 0.5f},     // halfway to the light stop
                      ColorizeCase{1.0f, 51, 1, 1, 1},           // the light stop
                      ColorizeCase{1.8f, 51, 1, 2, 2},           // beyond it: extrapolated
                      ColorizeCase{1.0f, 255, 1, 0, 0},          // middle stop at 1: no division by 0
                      ColorizeCase{0.5f, 0, 1, 0.5f, 0.5f}));    // middle stop at 0

TEST(ColorVar, AllParametersAt127AreTheIdentity) {
  FilterCall call;
  call.input(patternBitmap(8))
      .set(ColorVar::kGreenMangenta, 127)
      .set(ColorVar::kYellowBlue, 127)
      .set(ColorVar::kBlackWhite, 127);
  // A tolerance of 0 requires each output value to equal its input exactly.
  EXPECT_TRUE(nearBitmaps(call.run(executeColorVar), call.in(), 0.0f));
}

// The RGB shift d must satisfy M d = o in the opponent space.
TEST(ColorVar, ShiftsByTheInverseOfTheOpponentMatrix) {
  // The rows of M; each target is o = p / 127 - 1, so 254 gives 1, 0 gives -1 and 200 gives
  // 0.5748.
  const float m[3][3] = {{0.5f, -1, 0.5f}, {-1, 0, 1.5f}, {0.5f, 1.5f, 1.5f}};
  const int params[3][3] = {{254, 127, 127}, {127, 0, 127}, {127, 127, 200}};
  for (const auto& p : params) {
    FilterCall call;
    // The input is black, so the output colour is the shift d itself.
    call.input(single(0, 0, 0, 0.5f))
        .set(ColorVar::kGreenMangenta, p[0])
        .set(ColorVar::kYellowBlue, p[1])
        .set(ColorVar::kBlackWhite, p[2]);
    const Bitmap& out = call.run(executeColorVar);
    for (int row = 0; row < 3; ++row) {
      const float o = p[row] / 127.0f - 1.0f;
      const float md = m[row][0] * out.pixels[0] + m[row][1] * out.pixels[1] +
                       m[row][2] * out.pixels[2];
      EXPECT_NEAR(md, o, 1e-5f);
    }
    EXPECT_EQ(out.pixels[3], 0.5f);
  }
}

struct HueCase {
  float r, g, b;
  int hue, saturation;
  float er, eg, eb;
};

class HueSaturation : public ::testing::TestWithParam<HueCase> {};

TEST_P(HueSaturation, TurnsAndSaturates) {
  const HueCase k = GetParam();
  FilterCall call;
  call.input(single(k.r, k.g, k.b, 0.4f))
      .set(slots::HueSaturation::kHue, k.hue)
      .set(slots::HueSaturation::kSaturation, k.saturation);
  const Bitmap& out = call.run(executeHueSaturation);
  EXPECT_NEAR(out.pixels[0], k.er, 1e-5f);
  EXPECT_NEAR(out.pixels[1], k.eg, 1e-5f);
  EXPECT_NEAR(out.pixels[2], k.eb, 1e-5f);
  EXPECT_EQ(out.pixels[3], 0.4f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HueSaturation,
    ::testing::Values(HueCase{1, 0, 0, 120, 127, 0, 1, 0},          // red to green
                      HueCase{1, 0, 0, 240, 127, 0, 0, 1},          // red to blue
                      HueCase{1, 0, 0, 300, 127, 1, 0, 1},          // the last sector
                      HueCase{0, 0, 1, 200, 127, 0.6666667f, 1, 0}, // 440 wraps once to 80
                      HueCase{0.2f, 0.6f, 0.4f, 360, 127, 0.2f, 0.6f, 0.4f},
                      HueCase{1, 0.5f, 0.5f, 0, 0, 1, 1, 1},        // desaturated to grey
                      HueCase{1, 0.5f, 0.5f, 0, 254, 1, -0.5f, -0.5f},  // S 1.5: no clamp at 1
                      HueCase{0, 0, 0, 90, 200, 0, 0, 0}));         // black stays black

}  // namespace
}  // namespace quib
