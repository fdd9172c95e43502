// The C runtime's rand() as stored documents were made with: a 32-bit
// linear congruential generator whose high bits give 0 .. 32767. Particle
// clouds are seeded from it, so its sequence is part of a document's look.
#pragma once
#include <cstdint>

namespace quib {

class CrtRandom {
 public:
  static constexpr int32_t kMax = 0x7FFF;

  explicit CrtRandom(uint32_t seed = 1) : state_(seed) {}

  // The next value, 0 .. 32767.
  int32_t next() {
    state_ = state_ * 214013u + 2531011u;  // modulo 2^32 by unsigned wrap-around
    return static_cast<int32_t>((state_ >> 16) & 0x7FFF);
  }

  void seed(uint32_t seed) { state_ = seed; }

 private:
  uint32_t state_;
};

}  // namespace quib
