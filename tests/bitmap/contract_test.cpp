// What every operator with a bitmap input shares, and the filter family's
// catalog binding.
#include <cmath>

#include <gtest/gtest.h>

#include "bitmap/distort.h"
#include "bitmap/filters.h"
#include "bitmap/filters_register.h"
#include "filters_harness.h"

namespace quib {
namespace {

using namespace filtertest;

// One row per operator that reads a bitmap input: the filters, the
// distortions and Resize/Place, which keeps its own side.
struct ContractCase {
  const char* name;
  ExecuteFn fn;
  bool ownSide = false;  // the output has the node's Size, not the input's side
};

const ContractCase kOperators[] = {
    {"Blur", executeBlur},
    {"BrightnessContrast", executeBrightnessContrast},
    {"Dithering", executeDithering},
    {"Bump", executeBump},
    {"Clamp", executeClamp},
    {"Colorize", executeColorize},
    {"ColorVar", executeColorVar},
    {"Diffusion", executeDiffusion},
    {"HueSaturation", executeHueSaturation},
    {"Posterize", executePosterize},
    {"Solarize", executeSolarize},
    {"ToneMap", executeToneMap},
    {"ToNormalMap", executeToNormalMap},
    {"Displacement", executeDisplacement},
    {"SphereDistort", executeSphereDistort},
    {"ZoomRotate", executeZoomRotate},
    {"Twirl", executeTwirl},
    {"ResizePlace", executeResizePlace, true},
};

class InputContract : public ::testing::TestWithParam<ContractCase> {};

TEST_P(InputContract, WithoutInputTheOutputIsLeftAsItWas) {
  FilterCall call;
  call.output.allocate(4);
  call.output.clear();
  float* before = call.output.pixels;
  call.run(GetParam().fn);
  EXPECT_EQ(call.output.side, 4);
  EXPECT_EQ(call.output.pixels, before);
}

// An input of another kind counts as an input but gives no bitmap.
TEST_P(InputContract, ACountedInputThatIsNoBitmapIsNotRead) {
  FilterCall call;
  call.otherInputs = 1;
  call.output.allocate(4);
  call.run(GetParam().fn);
  EXPECT_EQ(call.output.side, 4);
}

TEST_P(InputContract, OutputTakesTheInputSideWithFiniteValues) {
  if (GetParam().ownSide) GTEST_SKIP() << "the output has the node's own side";
  FilterCall call;
  // Typical settings for every operator at once: slot meanings differ, but
  // each value is within every operator's authored range.
  call.input(patternBitmap(16)).set(0, 32).set(1, 40).set(2, 32).set(3, 1);
  const Bitmap& out = call.run(GetParam().fn);
  ASSERT_EQ(out.side, 16);
  for (int i = 0; i < out.valueCount; ++i) ASSERT_TRUE(std::isfinite(out.pixels[i])) << i;
}

// Empty, or at the node's own side and cleared.
TEST_P(InputContract, AnEmptyInputGivesAnEmptyOrClearedOutput) {
  FilterCall call;
  call.input(std::make_unique<Bitmap>());
  call.output.allocate(4);
  const Bitmap& out = call.run(GetParam().fn);
  if (!GetParam().ownSide) {
    EXPECT_EQ(out.side, 0);
    return;
  }
  EXPECT_EQ(out.side, 16);  // Size 0
  for (int i = 0; i < out.valueCount; ++i) ASSERT_EQ(out.pixels[i], 0.0f) << i;
}

INSTANTIATE_TEST_SUITE_P(All, InputContract, ::testing::ValuesIn(kOperators),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FilterRegistration, BindsEveryClassOfThisFamily) {
  OperatorRegistry registry;
  registry.build();
  ASSERT_TRUE(registerBitmapFilterOperators(registry));
  const char* names[] = {"Blur", "Brightness / Contrast", "Dithering", "Bump", "Clamp",
                         "Colorize", "Color Var", "Diffusion", "Displacement",
                         "Hue / Saturation", "Load JPEG", "Load PNG", "NullJPG", "Mixer",
                         "Posterize", "Resize/Place", "Solarize", "Sphere Distort", "Tone Map",
                         "To Normal Map", "Twirl", "Zoom / Rotate"};
  for (const char* name : names) {
    const OperatorClass& cls = registry.at(registry.findClass(name));
    EXPECT_EQ(cls.name, name);
    EXPECT_NE(cls.execute, executeNothing) << name;
  }
  EXPECT_EQ(registry.at(registry.findClass("Blur")).execute, executeBlur);
}

}  // namespace
}  // namespace quib
