// The angle comparison that spares the acos gives the answers angleBetween gives.
#include "mesh/angle_limit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quib {
namespace {

TEST(AngleLimit, AgreesWithAngleBetween) {
  const float limits[] = {0.0f, 1e-6f, 0.1f, 1.2199851f, 1.5707964f, 2.9f, 3.0f, 3.1415927f, 4.0f, -1.0f};
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f * 2 - 1;
  };
  for (float limit : limits) {
    const AngleLimit test(limit);
    // Random directions, plus pairs placed right at the limit.
    for (int i = 0; i < 20000; ++i) {
      Vec4 a{next(), next(), next(), 0}, b{next(), next(), next(), 0};
      if (i % 2) {
        const float t = limit + (next() * 1e-6f);
        a = {1, 0, 0, 0};
        b = {std::cos(t), std::sin(t), 0, 0};
      }
      const float angle = angleBetween(a, b);
      const float l = length(a) * length(b);
      ASSERT_EQ(test.atMost(a, b, l), angle <= limit) << limit << " " << angle;
      ASSERT_EQ(test.below(a, b, l), angle < limit) << limit << " " << angle;
    }
    EXPECT_EQ(test.atMost({}, {1, 0, 0, 0}, 0), 0 <= limit);
  }
}

}  // namespace
}  // namespace quib
