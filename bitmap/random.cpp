#include "bitmap/random.h"

namespace quib {

namespace {
constexpr int kStateSize = RandomGenerator::kStateSize;
constexpr int kShift = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

uint32_t twist(uint32_t upper, uint32_t lower, uint32_t shifted) {
  const uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
  return shifted ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
}
}  // namespace

void RandomGenerator::seed(uint32_t s) {
  // The seeding routine of the 1998 reference implementation (Knuth's
  // multiplier), so that stored seeds keep giving the same images.
  for (uint32_t& word : state) {
    word = s & 0xFFFF0000u;
    s = 69069u * s + 1u;
    word |= s >> 16;
    s = 69069u * s + 1u;
  }
  index = kStateSize;
}

// The whole state at once, in three runs so that no index wraps.
void RandomGenerator::regenerate() {
  int k = 0;
  for (; k < kStateSize - kShift; ++k) state[k] = twist(state[k], state[k + 1], state[k + kShift]);
  for (; k < kStateSize - 1; ++k)
    state[k] = twist(state[k], state[k + 1], state[k + kShift - kStateSize]);
  state[k] = twist(state[k], state[0], state[kShift - 1]);
  index = 0;
}

double RandomGenerator::nextAround(float x) {
  const double a = nextDouble();
  const double b = nextDouble();
  const double centre = x;
  return centre + (b - centre) * (a - centre);
}

namespace {

// The universal generator of Marsaglia, Zaman and Tsang, all in single
// precision: every value is a multiple of 2^-24, so float is exact.
class UniversalGenerator {
 public:
  UniversalGenerator(int ij, int kl) {
    int i = (ij / 177) % 177 + 2;
    int j = ij % 177 + 2;
    int k = (kl / 169) % 178 + 1;
    int l = kl % 169;
    for (float& lag : lags_) {
      float s = 0.0f;
      float t = 0.5f;
      for (int bit = 0; bit < 24; ++bit) {
        const int m = (((i * j) % 179) * k) % 179;
        i = j;
        j = k;
        k = m;
        l = (53 * l + 1) % 169;
        if ((l * m) % 64 >= 32) s += t;
        t *= 0.5f;
      }
      lag = s;
    }
  }

  float next() {
    float u = lags_[i97_ - 1] - lags_[j97_ - 1];
    if (u < 0.0f) u += 1.0f;
    lags_[i97_ - 1] = u;
    if (--i97_ == 0) i97_ = 97;
    if (--j97_ == 0) j97_ = 97;
    c_ -= kCd;
    if (c_ < 0.0f) c_ += kCm;
    u -= c_;
    if (u < 0.0f) u += 1.0f;
    return u;
  }

 private:
  static constexpr float kCd = 7654321.0f / 16777216.0f;
  static constexpr float kCm = 16777213.0f / 16777216.0f;
  float lags_[97] = {};
  float c_ = 362436.0f / 16777216.0f;
  int i97_ = 97;
  int j97_ = 33;
};

}  // namespace

float universalTestValue(int ij, int kl, int skip) {
  UniversalGenerator g(ij, kl);
  for (int n = 0; n < skip; ++n) g.next();
  return g.next();
}

void NoiseTable::build() {
  if (built_) return;
  UniversalGenerator generator(1802, 9373);
  for (float& v : values_) v = 2.0f * generator.next() - 1.0f;
  built_ = true;
}

NoiseTable& noiseTable() {
  static NoiseTable table;
  return table;
}

}  // namespace quib
