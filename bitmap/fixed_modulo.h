// a % d for 32-bit a and a divisor d in 1 ... 2^32 fixed beforehand, by two
// multiplications instead of a division: random walks take one or two per
// step, hundreds of millions of times.
#pragma once
#include <cstdint>

namespace quib {

class FixedModulo {
 public:
  explicit FixedModulo(uint64_t d) : d_(d), m_(d > UINT32_MAX ? 0 : UINT64_MAX / d + 1) {}

  uint64_t of(uint32_t a) const {
    if (d_ > UINT32_MAX) return a;  // 2^32 leaves every 32-bit value as it is
    // The fraction a / d in 64 bits (m_ a, wrapping), times d: its top word.
    return static_cast<uint64_t>((static_cast<unsigned __int128>(m_ * a) * d_) >> 64);
  }

 private:
  uint64_t d_, m_;
};

}  // namespace quib
