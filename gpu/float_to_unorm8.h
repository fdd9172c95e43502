// Float samples to 8-bit normalised bytes, as GL stores them in an 8-bit
// texture: clamped to 0 .. 1, times 255, rounded to the nearest (ties to
// even). NaN becomes 0.
#pragma once
#include <cstdint>

namespace quib {

void floatsToUnorm8(const float* in, uint8_t* out, int64_t count);

}  // namespace quib
