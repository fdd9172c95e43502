// The presentation clock: seconds since its origin, from the monotonic
// counter or, for reproducible runs, n x step at the n-th reading.
#pragma once
#include <cstdint>
#include <optional>

namespace quib {

class PlayerClock {
 public:
  PlayerClock();  // starts the clock

  // Every reading after the next restart (or now) advances by step seconds.
  void setFixedStep(double step);
  void restart();
  // Every reading from now on gives seconds (previews of one moment).
  void holdAt(double seconds) { heldAt_ = seconds; }
  float elapsed();

  int64_t clockStart = 0;
  int64_t clockFrequency = 1;

 private:
  std::optional<double> fixedStep_;
  std::optional<double> heldAt_;
  int64_t readings_ = 0;
};

}  // namespace quib
