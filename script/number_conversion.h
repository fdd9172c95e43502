// Conversions of script numbers to the player's 32-bit integers. Scripts
// can hand back any double, so every conversion is defined: NaN gives 0 and
// values beyond the int32 range stop at its ends.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace quib {

inline int32_t clampToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// Readers (getNumber, flags, handwriting points) discard the fraction.
inline int32_t truncateToInt32(double value) { return clampToInt32(std::trunc(value)); }

// Node-script results take the nearest integer (halves to even, as the
// FPU's default rounding does).
inline int32_t nearestInt32(double value) { return clampToInt32(std::nearbyint(value)); }

}  // namespace quib
