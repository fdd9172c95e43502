// The 1025 script-driven clocks nodes follow for their keyframes. Channel 0
// never moves.
#pragma once
#include <array>

namespace quib {

struct TimeChannel {
  float current = 0;
  float target = 0;
  float startValue = 0;
  float startTime = 0;
  float frameRate = 30;
  float speed = 1;

  void setCurrent(float value, float now);
  void setTarget(float value);  // a negative target becomes 0
  void setSpeed(float value) { speed = value; }
  void advance(float now);
};

struct TimeChannels {
  static constexpr int kCount = 1025;
  std::array<TimeChannel, kCount> channels{};

  void reset() { channels.fill(TimeChannel{}); }
  void advanceAll(float now);  // channels 1 .. 1024 in order
  TimeChannel& operator[](int i) { return channels[i]; }
};

TimeChannels& timeChannels();

}  // namespace quib
