#include "engine/time_channels.h"

#include <cmath>

namespace quib {

void TimeChannel::setCurrent(float value, float now) {
  current = value;
  startValue = value;
  startTime = now;
}

void TimeChannel::setTarget(float value) { target = value < 0 ? 0 : value; }

// Moves along the line through (startTime, startValue) towards the target
// and stops on it; a line already past the target lands on it at once.
void TimeChannel::advance(float now) {
  if (std::fabs(current - target) <= 0.0001) {
    current = target;
    return;
  }
  if (target > current) {
    float x = startValue + (now - startTime) * speed;
    current = x <= target ? x : target;
  } else {
    float x = startValue - (now - startTime) * speed;
    current = x >= target ? x : target;
  }
}

void TimeChannels::advanceAll(float now) {
  // Channel 0 never moves: nodes on it stay at time 0.
  for (int i = 1; i < kCount; ++i) channels[i].advance(now);
}

TimeChannels& timeChannels() {
  static TimeChannels channels;
  return channels;
}

}  // namespace quib
