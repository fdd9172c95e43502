// Every bitmap operator gives the same bits whether its rows run in one
// band or are split across the work pool.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bitmap/distort.h"
#include "bitmap/filters.h"
#include "bitmap/generators.h"
#include "bitmap/mixer.h"
#include "bitmap/random.h"
#include "engine/work_pool.h"
#include "filters_harness.h"

namespace quib {
namespace {

using namespace filtertest;
using namespace slots;

// sizeFromExponent(5) is 512, so kSize and kSide describe one bitmap side.
constexpr int kSide = 512;  // Size 5
constexpr int kSize = 5;

// setUp fills a FilterCall with inputs and parameters. It is run on two separate calls, so each
// run gets its own equal, freshly made inputs.
struct BandCase {
  std::string name;
  ExecuteFn fn;
  std::function<void(FilterCall&)> setUp;
};

// Smooth and noisy parts, so that every branch of a filter is taken.
std::unique_ptr<Bitmap> picture(uint32_t seed) {
  // The left half of red is noise and the right half a horizontal ramp; green and alpha are noise
  // and blue is a vertical ramp. This gives smooth and rough areas in every band.
  auto noise = patternBitmap(kSide, seed);
  return makeBitmap(kSide, [&](int x, int y) {
    const float* n = noise->pixel(x, y);
    return Pixel{x < kSide / 2 ? n[0] : x / float(kSide), n[1], y / float(kSide), n[3]};
  });
}

// Seed 1 gives each one-input filter the same picture on both runs.
auto oneInput = [](FilterCall& call) { call.input(picture(1)); };

std::vector<BandCase> cases() {
  std::vector<BandCase> v = {
      {"Fill", executeFill, [](FilterCall& c) { c.set(Fill::kSize, kSize).set(Fill::kColor, 0xFF336699); }},
      {"Checker", executeChecker, [](FilterCall& c) { c.set(Checker::kSize, kSize).set(Checker::kU, 3).set(Checker::kV, 5); }},
      {"Circle", executeCircle,
       [](FilterCall& c) {
         c.set(Circle::kSize, kSize).set(Circle::kPosX, 256).set(Circle::kPosY, 200);
         c.set(Circle::kInnerRadius, 100).set(Circle::kOuterRadius, 300);
       }},
      {"Rectangle", executeRectangle,
       [](FilterCall& c) {
         c.set(Rectangle::kSize, kSize).set(Rectangle::kPosX, 30).set(Rectangle::kPosY, 60);
         c.set(Rectangle::kSizeX, 300).set(Rectangle::kSizeY, 200);
       }},
      {"Plasma", executePlasma,
       [](FilterCall& c) {
         c.set(Plasma::kSize, kSize);
         // Twelve consecutive float slots, starting at kScaleX, are set from this table.
         const float k[12] = {3, 5, 0.3f, 7, 2, -1, 6, 4, 99, 8, 5, 99};
         for (int i = 0; i < 12; ++i) c.setFloat(Plasma::kScaleX + i, k[i]);
       }},
      {"Points", executePoints,
       [](FilterCall& c) { c.set(Points::kSize, kSize).set(Points::kCount, 5000).set(Points::kSeed, 9); }},
      {"Maze", executeMaze,
       [](FilterCall& c) {
         c.set(Maze::kSize, kSize).set(Maze::kStartPosX, 128).set(Maze::kStartPosY, 147);
         c.set(Maze::kIterations, 2000).set(Maze::kLength, 200);
       }},
      {"Motion", executeMotion,
       [](FilterCall& c) { c.set(Motion::kSize, kSize).set(Motion::kIterations, 100).set(Motion::kSeed, 4); }},
      {"Webpage", executeWebpage, [](FilterCall& c) { c.set(Webpage::kSize, kSize); }},
      {"Blur", executeBlur,
       [](FilterCall& c) {
         oneInput(c);
         c.set(Blur::kX, 40).set(Blur::kY, 24).set(Blur::kMul, 32).set(Blur::kIterations, 2);
       }},
      {"BlurClamped", executeBlur,
       [](FilterCall& c) {
         oneInput(c);
         c.set(Blur::kX, 9).set(Blur::kY, 70).set(Blur::kMul, 40).set(Blur::kIterations, 1);
         c.set(Blur::kBoundary, 1);
       }},
      {"BrightnessContrast", executeBrightnessContrast,
       [](FilterCall& c) {
         oneInput(c);
         c.set(BrightnessContrast::kBrightness, 140).set(BrightnessContrast::kContrast, 60);
         c.setFloat(BrightnessContrast::kGamma, 2.2f);
       }},
      {"Dithering", executeDithering,
       [](FilterCall& c) { oneInput(c), c.set(Dithering::kBitDepth, 3).set(Dithering::kAlgorithm, 1); }},
      {"Bump", executeBump,
       [](FilterCall& c) {
         oneInput(c);
         c.set(Bump::kAzimuth, 60).set(Bump::kElevation, 30).set(Bump::kForce, 20).set(Bump::kMul, 100);
       }},
      {"Clamp", executeClamp,
       [](FilterCall& c) { oneInput(c), c.set(Clamp::kColor, 0xFF102030).set(Clamp::kMin, 30).set(Clamp::kMax, 200); }},
      {"Colorize", executeColorize,
       [](FilterCall& c) {
         oneInput(c);
         c.set(Colorize::kDarkColor, 0xFF000000).set(Colorize::kMiddleColor, 0xFF7F0000);
         c.set(Colorize::kLightColor, 0xFFFF007F).set(Colorize::kWeight, 128);
       }},
      {"ColorVar", executeColorVar,
       [](FilterCall& c) {
         oneInput(c);
         c.set(ColorVar::kGreenMangenta, 100).set(ColorVar::kYellowBlue, 150).set(ColorVar::kBlackWhite, 130);
       }},
      {"Diffusion", executeDiffusion,
       [](FilterCall& c) {
         oneInput(c);
         c.set(Diffusion::kVal, 200).set(Diffusion::kStrength, 20).set(Diffusion::kFalloff, 1);
         c.set(Diffusion::kDirection, 2);
       }},
      {"HueSaturation", executeHueSaturation,
       [](FilterCall& c) { oneInput(c), c.set(HueSaturation::kHue, 60).set(HueSaturation::kSaturation, 140); }},
      {"Posterize", executePosterize, [](FilterCall& c) { oneInput(c), c.set(Posterize::kLevel, 5); }},
      {"Solarize", executeSolarize, [](FilterCall& c) { oneInput(c), c.set(Solarize::kAmount, 128); }},
      {"ToneMap", executeToneMap, [](FilterCall& c) { oneInput(c), c.setFloat(ToneMap::kMidZone, 1.5f); }},
      {"ToNormalMap", executeToNormalMap, oneInput},
      {"Displacement", executeDisplacement,
       [](FilterCall& c) {
         // Three pictures with different seeds, so no two inputs of the same operator are equal.
         c.input(picture(1)).input(picture(2)).input(picture(3));
         c.set(Displacement::kShiftX, 300).set(Displacement::kShiftY, -200);
       }},
      {"SphereDistortSinusoidal", executeSphereDistort,
       [](FilterCall& c) { oneInput(c), c.set(SphereDistort::kMappingType, 1); }},
      {"SphereDistortDisc", executeSphereDistort, oneInput},
      {"ZoomRotate", executeZoomRotate,
       [](FilterCall& c) {
         oneInput(c);
         c.set(ZoomRotate::kOffsetX, 10).set(ZoomRotate::kOffsetY, 20).set(ZoomRotate::kAnchorX, 256);
         c.set(ZoomRotate::kAnchorY, 256).set(ZoomRotate::kAngle, 300).set(ZoomRotate::kZoomX, 120);
         c.set(ZoomRotate::kZoomY, 90);
       }},
      {"Twirl", executeTwirl,
       [](FilterCall& c) {
         oneInput(c);
         c.set(Twirl::kPosX, 256).set(Twirl::kPosY, 256).set(Twirl::kAngle, 100).set(Twirl::kScale, 100);
       }},
      {"ResizePlaceBilinear", executeResizePlace,
       [](FilterCall& c) {
         // A 64-pixel source is stretched into a 512 bitmap at an offset, so rows outside the
         // placed rectangle are covered as well as rows inside it.
         c.input(patternBitmap(64));
         c.set(ResizePlace::kSize, kSize).set(ResizePlace::kFiltering, 1).set(ResizePlace::kPosX, 20);
         c.set(ResizePlace::kPosY, 8).set(ResizePlace::kSizeX, 480).set(ResizePlace::kSizeY, 500);
       }},
      {"ResizePlaceNearest", executeResizePlace,
       [](FilterCall& c) {
         c.input(patternBitmap(64));
         // kFiltering is left unset here, unlike the bilinear case.
         c.set(ResizePlace::kSize, kSize).set(ResizePlace::kPosY, 30).set(ResizePlace::kSizeX, 512);
         c.set(ResizePlace::kSizeY, 400);
       }},
  };
  // Each Gradient case is run with kErrorDiffusion both off and on.
  for (int gradient : {0, 1}) {
    v.push_back({"Gradient" + std::to_string(gradient), executeGradient, [=](FilterCall& c) {
                   c.set(Gradient::kSize, kSize).set(Gradient::kMin, 40).set(Gradient::kMax, 400);
                   c.set(Gradient::kIntensityMin, 10).set(Gradient::kIntensityMax, 250);
                   c.set(Gradient::kErrorDiffusion, gradient);
                 }});
  }
  // One case for each Perlin kFunc value from 0 to 5.
  for (int func = 0; func <= 5; ++func) {
    v.push_back({"Perlin" + std::to_string(func), executePerlin, [=](FilterCall& c) {
                   c.set(Perlin::kSize, kSize).set(Perlin::kOctave, 8).set(Perlin::kSeed, 7);
                   c.set(Perlin::kAmpScale, 64).set(Perlin::kFunc, func);
                 }});
  }
  // Few cells leave pixels with fewer than three points in reach (cubes of
  // long distances are beyond it): those pixels carry weights over from the
  // pixels before them, across the start of a band.
  for (int cells : {3, 64}) {
    for (int func = 0; func <= 3; ++func) {
      // Every kFunc from 0 to 3, for both the sparse 3-cell and the dense 64-cell layouts.
      v.push_back({"Cellular" + std::to_string(cells) + "x" + std::to_string(func), executeCellular,
                   [=](FilterCall& c) {
                     c.set(Cellular::kSize, kSize).set(Cellular::kCells, cells).set(Cellular::kSeed, 3);
                     c.set(Cellular::kFunc, func).set(Cellular::kAmp, 400).set(Cellular::kVar, 200);
                     c.setFloat(Cellular::kBasis, 1).setFloat(Cellular::kBasis + 1, 0.5f);
                     c.setFloat(Cellular::kBasis + 2, 0.25f);
                   }});
    }
  }
  // One case for each Mixer type from 0 to 15, each on three distinct inputs.
  for (int type = 0; type <= 15; ++type) {
    v.push_back({"Mixer" + std::to_string(type), executeMixer, [=](FilterCall& c) {
                   c.input(picture(1)).input(picture(2)).input(picture(3)).set(Mixer::kType, type);
                 }});
  }
  return v;
}

// gtest prints a case by its name in failure messages instead of dumping its raw bytes.
void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class OneBandOrMany : public ::testing::TestWithParam<BandCase> {
 protected:
  // Sets the band limit back to 0 so the value 7 does not carry into later tests.
  void TearDown() override { setBandLimit(0); }
};

TEST_P(OneBandOrMany, GiveTheSameBits) {
  // The noise table is built before either run, so both runs read the same table.
  noiseTable().build();
  FilterCall one, many;
  GetParam().setUp(one);
  GetParam().setUp(many);
  // A single band gives the reference output.
  setBandLimit(1);
  const Bitmap& a = one.run(GetParam().fn);
  setBandLimit(7);  // bands of unequal heights, more of them than cores
  const Bitmap& b = many.run(GetParam().fn);
  ASSERT_EQ(a.side, kSide);
  ASSERT_EQ(b.side, kSide);
  // memcmp compares bits, not float values: -0.0 against 0.0, or two NaNs with different bits,
  // count as a difference.
  EXPECT_EQ(std::memcmp(a.pixels, b.pixels, static_cast<size_t>(a.valueCount) * sizeof(float)), 0);
}

// Each instance's name comes from BandCase::name; the names built by the loops use only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(All, OneBandOrMany, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quib
