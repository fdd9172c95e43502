// The shared helpers' rounding must be the standard library's, bit for bit.
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "bitmap/filters_common.h"
#include "engine/bits.h"

namespace quib {
namespace {

// Each result is compared by its bit pattern, not its value, so -0.0 and 0.0 count as different.
// For example, truncFloat(-0.5f) must give negative zero, as std::trunc does. The list also covers
// 2^23, where every float is already a whole number.
TEST(FiltersCommon, RoundingMatchesTheLibraryIncludingSignedZeros) {
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {0.0f,   -0.0f,     0.5f,       -0.5f,      1.0f,       -1.0f,
                          1.5f,   -1.5f,     2.999999f,  -2.999999f, 8388607.5f, -8388607.5f,
                          8388608.0f, -8388609.0f, 3e9f, -3e9f, 1e-30f, -1e-30f, inf, -inf};
  for (float v : values) {
    EXPECT_EQ(bitsFromFloat(truncFloat(v)), bitsFromFloat(std::trunc(v))) << v;
    EXPECT_EQ(bitsFromFloat(floorFloat(v)), bitsFromFloat(std::floor(v))) << v;
    EXPECT_EQ(bitsFromFloat(ceilFloat(v)), bitsFromFloat(std::ceil(v))) << v;
  }
  // A NaN has many bit patterns, so only its NaN-ness is checked here.
  EXPECT_TRUE(std::isnan(ceilFloat(std::nanf(""))));
}

TEST(FiltersCommon, IndicesWrapAndClampForAnySide) {
  for (int64_t n : {1, 5, 8}) {
    const Wrapper wrap(n);
    for (int64_t i : {-17, -8, -1, 0, 3, 7, 8, 100}) {
      // The reference ((i % n) + n) % n lands in [0, n) for negative i too: for i = -17 and n = 5,
      // ((-2) + 5) % 5 = 3.
      EXPECT_EQ(wrap(i), ((i % n) + n) % n) << n << " " << i;
      EXPECT_EQ(wrapIndex(i, n), ((i % n) + n) % n);
    }
  }
  EXPECT_EQ(clampIndex(-3, 8), 0);
  EXPECT_EQ(clampIndex(9, 8), 7);
}

TEST(FiltersCommon, FloatToIntIsAlwaysDefined) {
  EXPECT_EQ(truncToInt(3.9f), 3);
  EXPECT_EQ(truncToInt(-3.9f), -3);
  // These expectations make out-of-range magnitudes come back as plus or minus 2^30, and NaN come
  // back as 0.
  EXPECT_EQ(truncToInt(1e20f), 1 << 30);
  EXPECT_EQ(truncToInt(-1e20f), -(1 << 30));
  EXPECT_EQ(truncToInt(std::nanf("")), 0);
}

}  // namespace
}  // namespace quib
