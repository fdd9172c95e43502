/*
 * Tests TimeChannel, which moves current toward target at speed units per time step from the point
 * given to setCurrent. Each advance call recomputes current for the given time and stops it on the
 * target. TimeChannels holds many channels; channel 0 never advances, and reset restores frame
 * rate 30 and speed 1.
 */
#include <gtest/gtest.h>

#include "engine/time_channels.h"

namespace quib {
namespace {

TEST(TimeChannels, MovesTowardsAHigherTargetAndStopsOnIt) {
  TimeChannel c;
  c.setCurrent(10, 100);
  c.setTarget(20);
  c.setSpeed(2);
  // From (time 100, value 10) at speed 2: time 101 gives 12, and time 105 gives exactly 20, the
  // target.
  c.advance(101);
  EXPECT_FLOAT_EQ(c.current, 12);
  c.advance(105);
  EXPECT_FLOAT_EQ(c.current, 20);
  c.advance(200);
  EXPECT_FLOAT_EQ(c.current, 20);
}

TEST(TimeChannels, MovesDownTowardsALowerTarget) {
  TimeChannel c;
  c.setCurrent(10, 0);
  c.setTarget(5);
  // At speed 1 the value drops by 2 over 2 time steps, to 8; by time 6 it would pass 5, so it
  // stops there.
  c.advance(2);
  EXPECT_FLOAT_EQ(c.current, 8);
  c.advance(6);
  EXPECT_FLOAT_EQ(c.current, 5);
}

TEST(TimeChannels, NegativeTargetsBecomeZero) {
  TimeChannel c;
  c.setTarget(-3);
  EXPECT_EQ(c.target, 0);
}

TEST(TimeChannels, ChangingOnlyTheTargetKeepsTheLineAndReversingJumps) {
  TimeChannel c;
  c.setCurrent(0, 0);
  c.setTarget(100);
  c.advance(4);
  EXPECT_FLOAT_EQ(c.current, 4);
  c.setTarget(50);  // same direction: the line through (0, 0) continues
  c.advance(6);
  EXPECT_FLOAT_EQ(c.current, 6);
  c.setTarget(2);  // now below: x = 0 - 7 lies past the target, so it lands there
  c.advance(7);
  EXPECT_FLOAT_EQ(c.current, 2);
}

TEST(TimeChannels, ChannelZeroNeverMovesAndResetRestoresDefaults) {
  TimeChannels channels;
  channels[0].target = 50;
  channels[7].setTarget(50);
  channels.advanceAll(3);
  EXPECT_EQ(channels[0].current, 0);
  EXPECT_FLOAT_EQ(channels[7].current, 3);
  channels.reset();
  EXPECT_EQ(channels[7].current, 0);
  EXPECT_EQ(channels[7].frameRate, 30);
  EXPECT_EQ(channels[7].speed, 1);
}

}  // namespace
}  // namespace quib
