#include "gpu/float_to_unorm8.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quib {
namespace {

uint8_t toUnorm8(float f) {
  if (!(f > 0.0f)) return 0;  // also NaN
  if (f >= 1.0f) return 255;
  // The default rounding mode rounds ties to even, as GL does.
  return static_cast<uint8_t>(std::nearbyint(f * 255.0f));
}

}  // namespace

void floatsToUnorm8(const float* in, uint8_t* out, int64_t count) {
  int64_t i = 0;
#if defined(__SSE2__)
  // Only the upper clamp is done in floats, with 255 first so that NaN
  // passes through: NaN and products below int range convert to INT_MIN,
  // and the saturating packs take everything below 0 to 0. Products of
  // 0 .. 1 round in the conversion, ties to even.
  const __m128 scale = _mm_set1_ps(255.0f);
  auto convert4 = [&](const float* p) {
    return _mm_cvtps_epi32(_mm_min_ps(scale, _mm_mul_ps(_mm_loadu_ps(p), scale)));
  };
  for (; i + 16 <= count; i += 16) {
    __m128i a = convert4(in + i), b = convert4(in + i + 4);
    __m128i c = convert4(in + i + 8), d = convert4(in + i + 12);
    __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
  }
#endif
  for (; i < count; ++i) out[i] = toUnorm8(in[i]);
}

}  // namespace quib
