// Dithering: error diffusion of R, G and B down to a few bits per channel.
#include <algorithm>
#include <cstring>

#include "bitmap/filters.h"
#include "bitmap/filters_common.h"

namespace quib {

namespace {

// One neighbour that receives a share of the error: dx columns to the
// right and dy rows down, addressed in the flat pixel array.
struct ErrorShare {
  int dx, dy;
  float weight;
};

constexpr ErrorShare kFloydSteinberg[] = {
    {1, 0, 7.0f / 16}, {-1, 1, 3.0f / 16}, {0, 1, 5.0f / 16}, {1, 1, 1.0f / 16}};

constexpr ErrorShare kJarvisJudiceNinke[] = {
    {1, 0, 7.0f / 48},  {2, 0, 5.0f / 48},  {-2, 1, 3.0f / 48}, {-1, 1, 5.0f / 48},
    {0, 1, 7.0f / 48},  {1, 1, 5.0f / 48},  {2, 1, 3.0f / 48},  {-2, 2, 1.0f / 48},
    {-1, 2, 3.0f / 48}, {0, 2, 5.0f / 48},  {1, 2, 3.0f / 48},  {2, 2, 1.0f / 48}};

// The quantised value: 0 for an empty level, else the level with every
// low bit set.
float quantise(float v, uint32_t fill) {
  const float scaled = std::clamp(v * 255.0f, 0.0f, 255.0f);
  const uint32_t q = scaled > 0.0f ? static_cast<uint32_t>(scaled) : 0;  // NaN gives 0
  return q == 0 ? 0.0f : static_cast<float>(q | fill) / 255.0f;
}

template <size_t K>
void diffuse(Bitmap& out, uint32_t fill, const ErrorShare (&shares)[K]) {
  const int64_t n = out.side;
  const int64_t count = static_cast<int64_t>(out.pixelCount);
  int64_t offsets[K];
  for (size_t k = 0; k < K; ++k) offsets[k] = shares[k].dy * n + shares[k].dx;
  float* px = out.pixels;
  for (int64_t i = 0; i < count; ++i) {
    for (int ch = 0; ch < 3; ++ch) {
      float& v = px[i * 4 + ch];
      const float quantised = quantise(v, fill);
      const float error = v - quantised;
      v = quantised;
      if (error == 0.0f) continue;
      // A share that would land past either end of the bitmap is dropped;
      // one past the end of a row lands on the next row.
      for (size_t k = 0; k < K; ++k) {
        const int64_t target = i + offsets[k];
        if (target >= 0 && target < count) px[target * 4 + ch] += error * shares[k].weight;
      }
    }
  }
}

}  // namespace

void executeDithering(ExecutionContext& c) {
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  std::memcpy(t.out->pixels, t.in->pixels, static_cast<size_t>(t.out->valueCount) * sizeof(float));
  const int32_t bits = std::clamp(c.intAt(slots::Dithering::kBitDepth), 1, 7);
  const uint32_t fill = 255u >> bits;
  switch (c.uintAt(slots::Dithering::kAlgorithm)) {
    case 0: diffuse(*t.out, fill, kFloydSteinberg); break;
    case 1: diffuse(*t.out, fill, kJarvisJudiceNinke); break;
    default: break;  // other algorithms leave the copy as it is
  }
}

}  // namespace quib
