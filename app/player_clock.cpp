/*
 * Gives seconds since a start point. A held value wins over the fixed step, which wins over the
 * performance counter.
 */
#include "app/player_clock.h"

#include "platform/clock.h"

namespace quib {

PlayerClock::PlayerClock() {
  clockFrequency = performanceFrequency();
  if (clockFrequency <= 0) clockFrequency = 1;
  clockStart = performanceCounter();
}

void PlayerClock::setFixedStep(double step) {
  fixedStep_ = step;
  readings_ = 0;
}

void PlayerClock::restart() {
  clockStart = performanceCounter();
  readings_ = 0;
}

float PlayerClock::elapsed() {
  if (heldAt_) return static_cast<float>(*heldAt_);
  // The n-th reading returns n times the step: with step 0.04 the readings are 0, 0.04, 0.08.
  if (fixedStep_) return static_cast<float>(static_cast<double>(readings_++) * *fixedStep_);
  const int64_t ticks = performanceCounter() - clockStart;
  return static_cast<float>(static_cast<double>(ticks) / static_cast<double>(clockFrequency));
}

}  // namespace quib
