// The seeded random generator (MT19937) every operator with a Seed uses,
// and the process-wide noise table Perlin reads.
#pragma once
#include <cstdint>

namespace quib {

class RandomGenerator {
 public:
  static constexpr int kStateSize = 624;
  uint32_t state[kStateSize] = {};
  int32_t index = kStateSize;

  RandomGenerator() { seed(4357); }
  explicit RandomGenerator(uint32_t s) { seed(s); }

  void seed(uint32_t s);
  // Inline: walks and scatters draw one for every step.
  uint32_t nextUInt() {
    if (index >= kStateSize || index < 0) regenerate();
    uint32_t y = state[index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
  }
  double nextDouble() { return nextUInt() / 4294967295.0; }
  float nextFloat() { return static_cast<float>(nextUInt() / 4294967295.0); }
  // x + (b - x) (a - x), a drawn first, b second, both as doubles.
  double nextAround(float x);

 private:
  void regenerate();
};

class NoiseTable {
 public:
  static constexpr int kSize = 1 << 18;
  void build();  // once per process
  float value(uint32_t i) const { return values_[i & (kSize - 1)]; }
  bool built() const { return built_; }

 private:
  float values_[kSize] = {};
  bool built_ = false;
};

NoiseTable& noiseTable();

// The table's underlying generator, seeded with (ij, kl): the output after
// `skip` draws. For checking against the generator's published test values.
float universalTestValue(int ij, int kl, int skip);

}  // namespace quib
