// The render-pass operators on real GL: read-back, shrinking, the
// post-processing programs and the noise generator against the bitmap one.
#include <cmath>
#include <functional>
#include <set>

#include "bitmap/generators.h"
#include "gpu/shader_program.h"
#include "gpu/texture_test_support.h"
#include "material/postprocess.h"
#include "material/postprocess_chain.h"
#include "material/texture_pass.h"

namespace quib {
namespace {

using test::Pixel;
using test::Texel;

// Fixture for texture operators on real GL. call holds the parameter values and context, upload
// turns a pixel function into a float texture, and run executes an operator into out.
class PostProcess : public test::TextureTest {
 protected:
  // A texture uploaded from a bitmap made by f.
  void upload(KTexture& t, int side, const std::function<Pixel(int, int)>& f) {
    // makeBitmap produces float RGBA pixels, hence the GL_FLOAT upload of a square texture.
    auto bitmap = test::makeBitmap(side, f);
    t.upload2D(side, side, GL_RGBA, GL_FLOAT, false, true, bitmap->pixels, 0, false);
  }
  // Runs a texture operator on inputs into out.
  void run(void (*execute)(ExecutionContext&), KTexture& out, std::vector<KTexture*> inputs) {
    // prepare makes out the texture output and the vector the texture inputs, so a case can pass
    // none, one or two inputs. Every pass is checked for a GL error where it ran.
    execute(call.prepare(out, {}, inputs));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
  test::OperatorCall call;
};

// Alternates 0 and 1 from one texel to the next, so averaging two or more neighbours gives a grey
// near 0.5.
Pixel checker(int x, int y) {
  const float v = ((x + y) & 1) ? 1.0f : 0.0f;
  return {v, v, v, 1};
}

// The spread of the red channel from lowest to highest, skipping a 4-texel border so edge handling
// does not count; a flat image gives 0 and a full checker gives 255.
int contrast(const test::TexImage& img) {
  int lo = 255, hi = 0;
  for (int y = 4; y < img.height - 4; ++y)
    for (int x = 4; x < img.width - 4; ++x) {
      lo = std::min(lo, img.at(x, y)[0]);
      hi = std::max(hi, img.at(x, y)[0]);
    }
  return hi - lo;
}

TEST_F(PostProcess, GL2BitmapGivesTheUploadedBitmapBack) {
  auto source = test::makeBitmap(32, [](int x, int y) {
    return Pixel{x / 31.0f, y / 31.0f, (x * y % 7) / 6.0f, 1};
  });
  KTexture texture;
  texture.upload2D(32, 32, GL_RGBA, GL_FLOAT, false, true, source->pixels, 0, false);
  Bitmap out;
  call.prepare(texture, {}, {&texture});
  // The output goes to the bitmap instead of a texture, and the texture is its own input.
  call.context.textureOutput = nullptr;
  call.context.bitmapOutput = &out;
  executeGL2Bitmap(call.context);
  ASSERT_EQ(out.side, 32);
  float worst = 0;
  for (int i = 0; i < 32 * 32 * 4; ++i)
    worst = std::max(worst, std::fabs(out.pixels[i] - source->pixels[i]));
  // The tolerance is one 8-bit step plus a little rounding.
  EXPECT_LE(worst, 1.0f / 255.0f + 1e-6f);
}

TEST_F(PostProcess, GL2BitmapOfAWideTextureIsASquareOfTheCoveringPowerOfTwo) {
  KTexture wide;
  // A 40 by 24 render target is cleared to blue, so every pixel the quad covers reads blue 1.
  ASSERT_TRUE(wide.beginRender(40, 24, false, true, 0, true, true));
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  wide.endRender();
  Bitmap out;
  call.prepare(wide, {}, {&wide});
  call.context.textureOutput = nullptr;
  call.context.bitmapOutput = &out;
  executeGL2Bitmap(call.context);
  // 64 is the smallest power of two covering 40, and the bitmap is 64 by 64 even though the
  // texture is only 24 high.
  ASSERT_EQ(out.side, 64);
  // The quad keeps the texture's aspect and fills the square's height.
  EXPECT_FLOAT_EQ(out.pixel(32, 32)[2], 1.0f);
  EXPECT_FLOAT_EQ(out.pixel(32, 1)[2], 1.0f);
}

TEST_F(PostProcess, ResizeHalvesQuartersAndFiltersTheShrinking) {
  KTexture input;
  upload(input, 64, checker);
  struct Case {
    int resolution, side;
  };
  // Resolutions 0 to 2 halve the 64 side once, twice and three times; 3 and 4 give 32 and 16, and
  // only those two are checked for grey.
  for (Case k : {Case{0, 32}, Case{1, 16}, Case{2, 8}, Case{3, 32}, Case{4, 16}}) {
    KTexture out;
    call.setInt(slots::Resize::kResolution, k.resolution);
    call.setInt(slots::Resize::kFiltering, 1);
    run(executeResize, out, {&input});
    EXPECT_EQ(out.width, k.side) << "Resolution " << k.resolution;
    if (k.resolution >= 3) {
      // The filtered passes average the checker to grey.
      const test::TexImage img = test::read2D(out);
      // The filtered shrink must average black and white to within 3 of 128.
      EXPECT_NEAR(img.at(5, 5)[0], 128, 3) << "Resolution " << k.resolution;
      EXPECT_LT(contrast(img), 8);
    }
  }
}

TEST_F(PostProcess, NeutralBrightnessContrastGivesTheInputBack) {
  KTexture input, out;
  upload(input, 32, [](int x, int y) { return Pixel{x / 31.0f, 0.5f, y / 31.0f, 1}; });
  // Contrast and gamma 1, with brightness and the other cells left at 0, must give every channel
  // back within 2 levels.
  call.setFloat(slots::PPBRCR::kContrast, 1);
  call.setFloat(slots::PPBRCR::kGamma, 1);
  run(executePPBRCR, out, {&input});
  const test::TexImage a = test::read2D(input), b = test::read2D(out);
  ASSERT_EQ(b.width, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      for (int ch = 0; ch < 4; ++ch) ASSERT_NEAR(a.at(x, y)[ch], b.at(x, y)[ch], 2) << x << "," << y;
}

TEST_F(PostProcess, BrightnessLiftsAndSeededNoiseRepeats) {
  KTexture input, first, second;
  upload(input, 16, [](int, int) { return Pixel{0.25f, 0.25f, 0.25f, 1}; });
  call.setFloat(slots::PPBRCR::kBrightness, 0.5f);
  call.setFloat(slots::PPBRCR::kContrast, 1);
  call.setFloat(slots::PPBRCR::kGamma, 1);
  run(executePPBRCR, first, {&input});
  // 0.25 lifted by 0.5 is 0.75, and 0.75 × 255 = 191.25, so the check is 191 within 2.
  EXPECT_NEAR(test::read2D(first).at(3, 3)[0], 191, 2);
  // Noise and seed are set on top of the earlier values, so brightness stays 0.5 for these runs.
  call.setFloat(slots::PPBRCR::kNoise, 0.5f);
  call.setFloat(slots::PPBRCR::kSeed, 7);
  run(executePPBRCR, first, {&input});
  run(executePPBRCR, second, {&input});
  // Two runs with seed 7 into different textures must match byte for byte, so the grain depends on
  // the seed and not on the run.
  EXPECT_EQ(test::read2D(first).bytes, test::read2D(second).bytes);
  EXPECT_GT(contrast(test::read2D(first)), 40);  // grain is there
}

// The grain: another seed, other grain; Uniformness 1, grey grain; even
// about its mean, so it does not shift the picture.
TEST_F(PostProcess, GrainFollowsItsSeedAndUniformness) {
  KTexture input, out;
  upload(input, 64, [](int, int) { return Pixel{0.5f, 0.5f, 0.5f, 1}; });
  call.setFloat(slots::PPBRCR::kContrast, 1);
  call.setFloat(slots::PPBRCR::kGamma, 1);
  call.setFloat(slots::PPBRCR::kNoise, 0.4f);
  // Each call renders into the same out and reads it back at once, so each image is taken before
  // the next run overwrites it.
  auto grain = [&](float seed, float uniformness) {
    call.setFloat(slots::PPBRCR::kSeed, seed);
    call.setFloat(slots::PPBRCR::kNoiseUniformness, uniformness);
    run(executePPBRCR, out, {&input});
    return test::read2D(out);
  };
  const test::TexImage seven = grain(7, 0), eight = grain(8, 0), grey = grain(7, 1);
  EXPECT_NE(seven.bytes, eight.bytes);
  double sum = 0;
  int coloured = 0, greyColoured = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const Texel a = seven.at(x, y), g = grey.at(x, y);
      sum += a[0] + a[1] + a[2];
      coloured += a[0] != a[1] || a[1] != a[2] ? 1 : 0;
      greyColoured += g[0] != g[1] || g[1] != g[2] ? 1 : 0;
    }
  // The mean over all 64 × 64 × 3 channel values must stay within 3 of 128, the level of the 0.5
  // input.
  EXPECT_NEAR(sum / (64 * 64 * 3), 128, 3);
  // With uniformness 0, more than nine tenths of the pixels must have unequal channels; with
  // uniformness 1, none may.
  EXPECT_GT(coloured, 64 * 64 * 9 / 10);
  EXPECT_EQ(greyColoured, 0);
}

TEST_F(PostProcess, PosterizeWithValueTwoGivesTwoLevels) {
  KTexture input, out;
  // A ramp from 0 to 1 across x; with two levels only black and white may remain, and both must
  // appear.
  upload(input, 32, [](int x, int) { return Pixel{x / 31.0f, x / 31.0f, x / 31.0f, 1}; });
  call.setFloat(slots::PPPosterize::kValue, 2);
  run(executePPPosterize, out, {&input});
  const test::TexImage img = test::read2D(out);
  std::set<int> levels;
  for (int x = 0; x < 32; ++x) levels.insert(img.at(x, 10)[0]);
  EXPECT_EQ(levels, (std::set<int>{0, 255}));
}

TEST_F(PostProcess, HueTurnOf120DegreesMapsRedToGreen) {
  KTexture input, out;
  // Pure red turned by 120 degrees, with every scale at 1, must read as pure green within 2
  // levels.
  upload(input, 8, [](int, int) { return Pixel{1, 0, 0, 1}; });
  call.setFloat(slots::PPHSI::kHueScale, 1);
  call.setFloat(slots::PPHSI::kHueBias, 120);
  call.setFloat(slots::PPHSI::kSaturationScale, 1);
  call.setFloat(slots::PPHSI::kIntensityScale, 1);
  run(executePPHSI, out, {&input});
  const Texel t = test::read2D(out).at(4, 4);
  EXPECT_NEAR(t[0], 0, 2);
  EXPECT_NEAR(t[1], 255, 2);
  EXPECT_NEAR(t[2], 0, 2);
}

TEST_F(PostProcess, EdgesOfAFlatImageAreBlackAndOfAStepAreBright) {
  KTexture flat, step, out;
  upload(flat, 32, [](int, int) { return Pixel{0.6f, 0.3f, 0.9f, 1}; });
  call.setFloat(slots::PPEdgeDetect::kWidth, 1);
  call.setFloat(slots::PPEdgeDetect::kIntensity, 1);
  call.setFloat(slots::PPEdgeDetect::kBrightness, 0.5f);
  call.setFloat(3, 99);  // past the operator's own parameters: never read
  run(executePPEdgeDetect, out, {&flat});
  const test::TexImage img = test::read2D(out);
  for (int y = 0; y < 32; y += 5)
    for (int x = 0; x < 32; x += 5) ASSERT_LE(img.at(x, y)[0] + img.at(x, y)[1] + img.at(x, y)[2], 1);
  // A black-to-white step at x = 16: the column at the step must be bright, and column 4, twelve
  // texels away, must read exactly 0.
  upload(step, 32, [](int x, int) { return x < 16 ? Pixel{0, 0, 0, 1} : Pixel{1, 1, 1, 1}; });
  run(executePPEdgeDetect, out, {&step});
  EXPECT_GT(test::read2D(out).at(16, 16)[0], 200);
  EXPECT_EQ(test::read2D(out).at(4, 16)[0], 0);
}

TEST_F(PostProcess, SharpenRaisesTheContrastOfAnEdge) {
  KTexture input, out;
  // The step lies between x = 15 and x = 16; 0.3 and 0.7 of 255 are about 77 and 179, so the
  // checks ask for overshoot on both sides.
  upload(input, 32, [](int x, int) { return x < 16 ? Pixel{0.3f, 0.3f, 0.3f, 1} : Pixel{0.7f, 0.7f, 0.7f, 1}; });
  call.setFloat(slots::PPSharpen::kSharpness, 1);
  call.setFloat(slots::PPSharpen::kIntensity, 1);
  run(executePPSharpen, out, {&input});
  const test::TexImage img = test::read2D(out);
  EXPECT_LT(img.at(15, 8)[0], 70);   // darker than 0.3 beside the edge
  EXPECT_GT(img.at(16, 8)[0], 185);  // brighter than 0.7
  EXPECT_NEAR(img.at(4, 8)[0], 77, 2);  // unchanged away from it
}

// Busy in every channel and alpha, so every tap weight shows.
Pixel busyPixel(int x, int y) {
  // Each channel uses its own constant and an x·y term, and the modulo keeps values below 256;
  // alpha, 0.5 + v / 2, stays within 0.5 to 1.
  auto v = [&](int k) { return static_cast<float>((x * 37 + y * 91 + k * 53 + x * y * k) % 256) / 255; };
  return Pixel{v(1), v(2), v(3), 0.5f + v(4) / 2};
}

// At a step of one pixel Sharpen and EdgeDetect read single texels, and
// the one-tap passes read with nearest filtering: each must give what the
// filtered program gives on the same image.
TEST_F(PostProcess, PassesReadingTexelsGiveWhatFilteredReadsGive) {
  KTexture input, fast, filtered;
  upload(input, 40, busyPixel);
  struct Case {
    const char* name;
    void (*execute)(ExecutionContext&);
    // The general program that this operator's own pass must agree with.
    PostProcessProgram filteredProgram;
    float param[3];
  };
  const Case cases[] = {
      {"Sharpen", executePPSharpen, kProgramSharpen, {1, 0.8f, 0}},
      {"EdgeDetect", executePPEdgeDetect, kProgramEdgeDetect, {1, 1.5f, 0.5f}},
      {"BRCR", executePPBRCR, kProgramBrcr, {0.1f, 1.3f, 1.4f}},
      {"HSI", executePPHSI, kProgramHsi, {1, 40, 0.7f}},
      {"Posterize", executePPPosterize, kProgramPosterize, {5, 0, 0}},
  };
  for (const Case& k : cases) {
    // Values are reset to 32 zeros each case so that no pass inherits another's parameters.
    call.values.assign(32, 0);
    for (int i = 0; i < 3; ++i) call.setFloat(i, k.param[i]);
    if (k.filteredProgram == kProgramHsi) call.setFloat(4, 1);  // IntensityScale
    run(k.execute, fast, {&input});
    KTexture flat;
    // flat shares the input's image, and the reference draws filteredProgram over it into filtered
    // at the same 40 by 40 size.
    shareFlat(flat, input);
    ASSERT_TRUE(filtered.beginRender(40, 40, false, true, 0, false, true));
    PassShader(k.filteredProgram)
        .param(k.param[0], k.param[1], k.param[2])
        .param2(0, k.filteredProgram == kProgramHsi ? 1.0f : 0.0f, 0)
        .texture(0, &flat)
        .draw(flat);
    filtered.endRender();
    const test::TexImage a = test::read2D(fast), b = test::read2D(filtered), in = test::read2D(input);
    ASSERT_EQ(a.width, 40) << k.name;
    int worst = 0, changed = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        for (int ch = 0; ch < 4; ++ch) {
          worst = std::max(worst, std::abs(a.at(x, y)[ch] - b.at(x, y)[ch]));
          changed += a.at(x, y)[ch] != in.at(x, y)[ch] ? 1 : 0;
        }
    // At most one level of difference per channel. More than 400 of the 6400 channel values must
    // differ from the input, so a pass that changed nothing cannot pass.
    EXPECT_LE(worst, 1) << k.name;
    EXPECT_GT(changed, 400) << k.name << " did something";
  }
}

// The map, here the input itself, is read unfiltered at texel centres
// while the displaced reads of the same texture stay filtered: the result
// is what filtered reads of both give.
TEST_F(PostProcess, DisplaceReadsItsMapUnfilteredAndTheImageFiltered) {
  KTexture input, fast, filtered;
  upload(input, 40, busyPixel);
  call.setFloat(slots::PPDisplace::kShiftX, 200);
  call.setFloat(slots::PPDisplace::kShiftY, 100);
  call.setFloat(slots::PPDisplace::kMix, 0.3f);
  run(executePPDisplace, fast, {&input});
  KTexture flat, map;
  shareFlat(flat, input);
  // map is a second share of the same input, and the reference reads both it and the image
  // filtered.
  shareFlat(map, input);
  ASSERT_TRUE(map.filtering);
  ASSERT_TRUE(filtered.beginRender(40, 40, false, true, 0, false, true));
  PassShader(kProgramDisplace)
      .param(200, 100, 0.3f)
      .param2(-0.5f, -0.5f, 0)
      .texture(0, &flat)
      .texture(1, &map)
      .draw(flat);
  filtered.endRender();
  const test::TexImage a = test::read2D(fast), b = test::read2D(filtered), in = test::read2D(input);
  int worst = 0, changed = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      for (int ch = 0; ch < 4; ++ch) {
        worst = std::max(worst, std::abs(a.at(x, y)[ch] - b.at(x, y)[ch]));
        changed += a.at(x, y)[ch] != in.at(x, y)[ch] ? 1 : 0;
      }
  EXPECT_LE(worst, 1);
  EXPECT_GT(changed, 400) << "it moved";
}

TEST_F(PostProcess, DisplaceWithOneInputUsesItForBothSamplers) {
  KTexture input, one, two;
  upload(input, 32, [](int x, int y) { return Pixel{x / 31.0f, y / 31.0f, 0.5f, 1}; });
  call.setFloat(slots::PPDisplace::kShiftX, 200);
  call.setFloat(slots::PPDisplace::kShiftY, 100);
  run(executePPDisplace, one, {&input});
  // With one input, the image also serves as its own map, so one input and the same input given
  // twice must match byte for byte.
  run(executePPDisplace, two, {&input, &input});
  EXPECT_EQ(test::read2D(one).bytes, test::read2D(two).bytes);
  EXPECT_NE(test::read2D(one).bytes, test::read2D(input).bytes);  // it did move
}

TEST(BlurChain, IterationsFollowBlurinessAndTheChainShrinks) {
  // Bluriness 2.5 gives 3 steps and amount 1. Zero, negative and NaN bluriness each give one step,
  // and 0 and NaN give amount 0.
  EXPECT_EQ(blurChain(2.5f, 64, 64).steps.size(), 3u);
  EXPECT_FLOAT_EQ(blurChain(2.5f, 64, 64).amount, 1.0f);
  EXPECT_EQ(blurChain(0.0f, 64, 64).steps.size(), 1u);
  EXPECT_FLOAT_EQ(blurChain(0.0f, 64, 64).amount, 0.0f);
  EXPECT_EQ(blurChain(100.0f, 64, 64).steps.size(), 50u);
  EXPECT_EQ(blurChain(-3.0f, 64, 64).steps.size(), 1u);
  const BlurChain nan = blurChain(std::nanf(""), 64, 64);
  EXPECT_EQ(nan.steps.size(), 1u);
  EXPECT_FLOAT_EQ(nan.amount, 0.0f);

  const BlurChain chain = blurChain(30.0f, 100, 100);
  // trunc(w / 1.1) in double precision: 66 / 1.1 falls just short of 60.
  const int expected[] = {100, 90, 81, 73, 66, 59, 53, 48, 43, 39, 35, 31, 28, 25, 22, 20, 18, 16, 14, 12, 10, 9, 8, 8};
  // Each width is the previous one divided by 1.1 and truncated (100, 90, 81 and so on). The last
  // two steps both stay at 8, where 8 / 1.1 would give 7.
  for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(chain.steps[i].width, expected[i]) << i;
  EXPECT_EQ(chain.steps.back().width, 8);
}

TEST_F(PostProcess, BlurLowersTheContrastOfACheckerAndGlowAddsTheImage) {
  KTexture input, blurred, glow;
  // checker(x / 4, y / 4) makes squares 4 texels wide, and the blur must smear them below a spread
  // of 160.
  upload(input, 64, [](int x, int y) { return checker(x / 4, y / 4); });
  call.setFloat(slots::PPBlur::kBluriness, 2.5f);
  call.setFloat(slots::PPBlur::kContrast, 1);
  run(executePPBlur, blurred, {&input});
  ASSERT_EQ(blurred.width, 64);
  EXPECT_LT(contrast(test::read2D(blurred)), 160);
  // Mode 1 runs the same blur with the sharp input added on top.
  call.setInt(slots::PPBlur::kMode, 1);
  run(executePPBlur, glow, {&input});
  // The sharp image added on top: white squares stay white, black ones
  // take the blur's grey.
  const test::TexImage img = test::read2D(glow);
  EXPECT_EQ(img.at(2, 2)[0], 255);
}

TEST_F(PostProcess, GenPerlinMatchesTheBitmapPerlin) {
  // Functions 0, 1, 3 and 4 each run on both the bitmap generator and the GPU one with matching
  // settings.
  for (int func : {0, 1, 3, 4}) {
    std::vector<uint32_t> values(16, 0);
    values[0] = 5;  // Size: 512
    values[1] = 4;  // Octave
    values[3] = 64;  // AmpScale
    values[4] = static_cast<uint32_t>(func);
    Bitmap cpu;
    ExecutionContext bc;
    bc.currentValues = values.data();
    bc.bitmapOutput = &cpu;
    executePerlin(bc);
    ASSERT_EQ(cpu.side, 512);

    KTexture gpu;
    // The GPU operator takes its width and height in texels, so 512 here matches the bitmap's size
    // value 5; the scale is 1 on both axes.
    call.setInt(slots::GenPerlin::kWidth, 512);
    call.setInt(slots::GenPerlin::kHeight, 512);
    call.setFloat(slots::GenPerlin::kScaleX, 1);
    call.setFloat(slots::GenPerlin::kScaleY, 1);
    call.setInt(slots::GenPerlin::kOctave, 4);
    call.setFloat(slots::GenPerlin::kAmpScale, 64);
    call.setInt(slots::GenPerlin::kFunc, func);
    run(executeGenPerlin, gpu, {});
    const test::TexImage img = test::read2D(gpu);
    ASSERT_EQ(img.width, 512);
    double total = 0;
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x)
        total += std::fabs(img.at(x, 511 - y)[0] / 255.0 - cpu.pixel(x, y)[0]);
    // The mean absolute difference must stay below 0.01, about 2.5 levels of 255.
    EXPECT_LT(total / (512.0 * 512.0), 0.01) << "Func " << func;
  }
}

TEST_F(PostProcess, GenPerlinWiderThanTheDeviceRendersAtItsLimit) {
  // Limits are queried first so that the lowered maxTextureSize is not overwritten; a width of
  // 8192 then exceeds it.
  gpuState().queryLimits();
  gpuState().maxTextureSize = 256;
  KTexture out;
  call.setInt(slots::GenPerlin::kWidth, 8192);
  call.setInt(slots::GenPerlin::kHeight, 0);
  call.setFloat(slots::GenPerlin::kScaleX, 1);
  call.setFloat(slots::GenPerlin::kScaleY, 1);
  run(executeGenPerlin, out, {});
  // The width is clamped to the limit, 256, and a height of 0 comes out as 1.
  EXPECT_EQ(out.width, 256);
  EXPECT_EQ(out.height, 1);
}

TEST(PassCells, CellsPastTheOperatorsOwnParametersReadZero) {
  std::vector<uint32_t> values(8, 0x3F800000u);  // 1.0 everywhere
  ExecutionContext c;
  c.currentValues = values.data();
  // cellAt(c, i, n) returns cell i only when i is below the n cells the operator owns: (1, 2)
  // reads 1.0, while (2, 2) and (5, 1) read 0 even though every cell holds 1.0.
  EXPECT_FLOAT_EQ(cellAt(c, 1, 2), 1.0f);
  EXPECT_FLOAT_EQ(cellAt(c, 2, 2), 0.0f);
  EXPECT_FLOAT_EQ(cellAt(c, 5, 1), 0.0f);
}

TEST_F(PostProcess, EveryPassProgramBuilds) {
  installPostProcessPrograms();
  // The programs are installed first; a null program for any slot fails the test and names its
  // fragment file.
  for (int i = 0; i < kPostProcessProgramCount; ++i)
    EXPECT_NE(fixedProgram(postProcessSlot(static_cast<PostProcessProgram>(i))), nullptr)
        << postProcessFragmentFile(static_cast<PostProcessProgram>(i));
}

}  // namespace
}  // namespace quib
