/*
 * Checks PlayerClock: with a fixed step, each elapsed() call returns the next multiple of the step
 * counted from the last restart; without one it reads a real clock that starts at the restart.
 */
#include <gtest/gtest.h>

#include "app/player_clock.h"

namespace quib {
namespace {

TEST(PlayerClock, FixedStepReadsNTimesStepAfterEachRestart) {
  PlayerClock clock;
  clock.setFixedStep(0.25);
  EXPECT_EQ(clock.elapsed(), 0.0f);
  EXPECT_EQ(clock.elapsed(), 0.25f);
  EXPECT_EQ(clock.elapsed(), 0.5f);
  clock.restart();
  EXPECT_EQ(clock.elapsed(), 0.0f);
  EXPECT_EQ(clock.elapsed(), 0.25f);
}

TEST(PlayerClock, FixedStepIsMultipliedNotSummed) {
  PlayerClock clock;
  clock.setFixedStep(0.1);
  float last = 0;
  for (int n = 0; n <= 1000; ++n) last = clock.elapsed();
  // The value is computed as a count times the step, not as a running sum. Adding 0.1 a thousand
  // times in float would drift away from exactly 100.
  EXPECT_EQ(last, static_cast<float>(1000 * 0.1));
}

TEST(PlayerClock, RealClockCountsFromTheRestart) {
  PlayerClock clock;
  EXPECT_GT(clock.clockFrequency, 0);
  const float first = clock.elapsed();
  EXPECT_GE(first, 0.0f);
  EXPECT_GE(clock.elapsed(), first);
  clock.restart();
  EXPECT_LT(clock.elapsed(), 1.0f);
}

}  // namespace
}  // namespace quib
