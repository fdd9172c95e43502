// The one pair of conversions between a float and the 32-bit word that
// stores it (value slots, keyframes, document words, script exchange).
#pragma once
#include <bit>
#include <cstdint>

namespace quib {

inline float floatFromBits(uint32_t bits) { return std::bit_cast<float>(bits); }
inline uint32_t bitsFromFloat(float value) { return std::bit_cast<uint32_t>(value); }

}  // namespace quib
