// The monotonic high-resolution counter, and resting the thread.
#pragma once
#include <cstdint>

namespace quib {

int64_t performanceCounter();
int64_t performanceFrequency();  // counter ticks per second
void sleepMilliseconds(int ms);

}  // namespace quib
