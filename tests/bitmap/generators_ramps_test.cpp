/*
 * Checks the gradient and plasma generators against values recomputed in the tests. Gradient rows
 * must match a running single-precision sum exactly, and reversed or equal bounds must behave as
 * specified. The error-diffusion noise must replay from a RandomGenerator seeded with 23, in the
 * generator's own draw order. Plasma must equal a sum of four cosine waves with negatives clamped
 * to 0. Each test sets slots on an OperatorCall and runs a single execute function.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bitmap/generators.h"
#include "bitmap/random.h"
#include "generators_harness.h"

namespace quib {
namespace {

using namespace slots;

// Size 4 gives side 256, so bounds of 100 and 300 on the 512 scale become rows 50 and 150. Each
// row between them adds step to the previous float. The expected values are accumulated the same
// way, because lo + k · step may round differently.
TEST(Gradient, RampRowsAccumulateInSinglePrecision) {
  OperatorCall call;
  call.set(Gradient::kSize, 4)
      .set(Gradient::kMin, 100)
      .set(Gradient::kMax, 300)
      .set(Gradient::kIntensityMin, 20)
      .set(Gradient::kIntensityMax, 230);  // side 256: rows 50 ... 150
  Bitmap& b = call.run(executeGradient);
  ASSERT_TRUE(allChannelsEqual(b));
  const float lo = 20.0f / 255.0f, hi = 230.0f / 255.0f;
  const float step = (hi - lo) / 100.0f;
  float v = lo;
  for (int y = 0; y < 256; ++y) {
    if (y <= 50) {
      v = lo;
    } else if (y >= 150) {
      v = hi;
    } else {
      v = v + step;
    }
    for (int x = 0; x < 256; x += 17) ASSERT_EQ(b.pixel(x, y)[0], v) << "row " << y;
    ASSERT_EQ(b.pixel(255, y)[0], v);
  }
}

// Giving bounds 50 and 400 in either order must produce identical bitmaps.
TEST(Gradient, MinAboveMaxIsSwapped) {
  OperatorCall a, b;
  a.set(Gradient::kSize, 3)
      .set(Gradient::kMin, 50)
      .set(Gradient::kMax, 400)
      .set(Gradient::kIntensityMin, 0)
      .set(Gradient::kIntensityMax, 255);
  b.set(Gradient::kSize, 3)
      .set(Gradient::kMin, 400)
      .set(Gradient::kMax, 50)
      .set(Gradient::kIntensityMin, 0)
      .set(Gradient::kIntensityMax, 255);
  const Bitmap& x = a.run(executeGradient);
  const Bitmap& y = b.run(executeGradient);
  for (int32_t i = 0; i < x.valueCount; ++i) ASSERT_EQ(x.pixels[i], y.pixels[i]);
}

// At side 512, bound 200 is row 200. Rows up to and including 200 hold the minimum; every later
// row holds the maximum.
TEST(Gradient, MinEqualMaxIsAStep) {
  OperatorCall call;
  call.set(Gradient::kSize, 5)
      .set(Gradient::kMin, 200)
      .set(Gradient::kMax, 200)
      .set(Gradient::kIntensityMin, 10)
      .set(Gradient::kIntensityMax, 250);
  Bitmap& b = call.run(executeGradient);
  for (int y = 0; y < 512; ++y) {
    ASSERT_EQ(b.pixel(7, y)[2], y <= 200 ? 10.0f / 255.0f : 250.0f / 255.0f) << y;
  }
}

// Size 0 gives side 16, so the 0 to 512 ramp spans every row and row y is about y/16.
TEST(Gradient, ErrorDiffusionDrawsTwicePerKeptChannel) {
  OperatorCall call;
  call.set(Gradient::kSize, 0)
      .set(Gradient::kMin, 0)
      .set(Gradient::kMax, 512)
      .set(Gradient::kIntensityMin, 0)
      .set(Gradient::kIntensityMax, 255)
      .set(Gradient::kErrorDiffusion, 1);
  Bitmap& b = call.run(executeGradient);
  // Row 0 is 0: a channel keeps noise only when its first draw is above 0.5.
  RandomGenerator random(23);
  // Row 0's 64 values are walked in memory order. A second draw is consumed only when the first
  // yields positive noise, so the replay must branch the same way to stay in step.
  for (int i = 0; i < 16 * 4; ++i) {
    const float r1 = random.nextFloat();
    if ((r1 - 0.5f) / 256.0f > 0.0f) {
      const float r2 = random.nextFloat();
      ASSERT_EQ(b.pixels[i], (r2 - 0.5f) / 256.0f) << i;
    } else {
      ASSERT_EQ(b.pixels[i], 0.0f) << i;
    }
  }
  const float step = 1.0f / 16.0f;
  for (int y = 1; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      for (int ch = 0; ch < 4; ++ch) {
        // Elsewhere, noise of at most 0.5/256 = 1/512 may separate a value from y/16.
        ASSERT_NEAR(b.pixel(x, y)[ch], y * step, 1.0f / 512.0f + 1e-6f);
      }
    }
  }
}

TEST(Plasma, MatchesTheWaveSumAndIsNeverNegative) {
  OperatorCall call;
  // The twelve floats fill consecutive slots starting at kScaleX. The 99s at indices 8 and 11 are
  // left out of the reference sum.
  const float params[12] = {3.0f, 5.0f, 0.3f, 7.0f, 2.0f, -1.0f, 6.0f, 4.0f, 99.0f, 8.0f, 5.0f, 99.0f};
  call.set(Plasma::kSize, 2);
  for (int i = 0; i < 12; ++i) call.setFloat(Plasma::kScaleX + i, params[i]);
  Bitmap& b = call.run(executePlasma);
  ASSERT_EQ(b.side, 64);
  ASSERT_TRUE(allChannelsEqual(b));
  // Size 2 gives side 64, so the wave step is 0.01 × 512/64.
  const double scale = 0.01 * 8.0;  // referenceScale 512 / 64
  const int n = 64;
  bool aboveOne = false, clamped = false;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      double v = std::cos(x * params[0] * scale + params[2]) * params[6] * 0.1 +
                 std::cos((n - x) * params[1] * scale + params[2]) * params[7] * 0.1 +
                 std::cos(y * params[3] * scale + params[5]) * params[9] * 0.1 +
                 std::cos((n - y) * params[4] * scale + params[5]) * params[10] * 0.1;
      if (v < 0) {
        v = 0;
        clamped = true;
      }
      aboveOne = aboveOne || v > 1.0;
      ASSERT_NEAR(b.pixel(x, y)[0], v, 1e-5) << x << "," << y;
      ASSERT_GE(b.pixel(x, y)[0], 0.0f);
    }
  }
  // These parameters push the sum above 1 somewhere and below 0 elsewhere. Only negative values
  // are clamped.
  EXPECT_TRUE(aboveOne);
  EXPECT_TRUE(clamped);
}

}  // namespace
}  // namespace quib
