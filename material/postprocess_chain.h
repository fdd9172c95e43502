// The sizes of PP Blur's shrinking chain of passes.
#pragma once
#include <cstdint>
#include <vector>

namespace quib {

struct BlurChain {
  struct Step {
    int32_t width, height;
  };
  std::vector<Step> steps;  // one per iteration: floor(Bluriness) + 1, 1 .. 50
  float amount = 0;         // Bluriness clamped to 0 .. 1 (a NaN counts as 0)
};

// Each iteration after the first is 1.1 times smaller, until a side is 8
// or less.
BlurChain blurChain(float bluriness, int32_t width, int32_t height);

}  // namespace quib
