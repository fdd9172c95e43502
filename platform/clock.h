// The monotonic high-resolution counter.
#pragma once
#include <cstdint>

namespace quib {

int64_t performanceCounter();
int64_t performanceFrequency();  // counter ticks per second

}  // namespace quib
