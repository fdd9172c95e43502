#include "bitmap/loaders_place.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace quib {

namespace {

// Each byte divided by 255, looked up rather than divided per sample.
const std::array<float, 256>& byteValues() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<float>(i) / 255.0f;
    return t;
  }();
  return table;
}

// The two source indices around f and their weights, exactly as
// Bitmap::place computes them: source pixel k sits at coordinate k.
struct Taps {
  int64_t i0, i1;
  float w0, w1;
};

Taps tapsAround(float f, int64_t side) {
  const float up = std::ceil(f);
  const float w0 = up - f;
  const int64_t i1 = static_cast<int64_t>(up);
  return {std::clamp<int64_t>(i1 - 1, 0, side - 1), std::clamp<int64_t>(i1, 0, side - 1), w0,
          1.0f - w0};
}

typedef float Quad __attribute__((vector_size(16)));

inline Quad load(const float* p) {
  Quad q;
  std::memcpy(&q, p, sizeof q);
  return q;
}

inline void store(float* p, Quad q) { std::memcpy(p, &q, sizeof q); }

// One pixel as floats, as convertSampleRow writes it.
inline void convertPixel(const uint8_t* src, int32_t components, float* dst) {
  const auto& v = byteValues();
  switch (components) {
    case 1: dst[0] = dst[1] = dst[2] = dst[3] = v[src[0]]; break;
    case 3:
      dst[0] = v[src[0]], dst[1] = v[src[1]], dst[2] = v[src[2]];
      dst[3] = 0.3f * dst[0] + 0.59f * dst[1] + 0.11f * dst[2];
      break;
    case 4: dst[0] = v[src[0]], dst[1] = v[src[1]], dst[2] = v[src[2]], dst[3] = v[src[3]]; break;
    default: break;  // no decoder gives another layout: such pixels stay 0
  }
}

// Rows of the virtual square as floats, zero beyond the image. Only the
// columns the scaling weighs are converted; the others keep an earlier
// finite value (or 0) and are only ever multiplied by a zero weight. The
// last two rows asked for are kept, as consecutive output rows share them.
class SourceRows {
 public:
  SourceRows(const DecodedImage& image, int64_t side, std::vector<int32_t> columns)
      : image_(image), columns_(std::move(columns)), zero_(side * 4, 0.0f),
        rows_{std::vector<float>(side * 4, 0.0f), std::vector<float>(side * 4, 0.0f)} {}

  const float* zero() const { return zero_.data(); }

  const float* row(int64_t y) {
    if (y >= image_.height) return zero_.data();
    for (int k = 0; k < 2; ++k) {
      if (index_[k] == y) return rows_[k].data();
    }
    const int k = next_;
    next_ = 1 - next_;
    index_[k] = y;
    const uint8_t* src = image_.samples.data() + y * image_.rowBytes();
    float* dst = rows_[k].data();
    for (int32_t x : columns_) convertPixel(src + static_cast<int64_t>(x) * image_.components,
                                            image_.components, dst + static_cast<int64_t>(x) * 4);
    return dst;
  }

 private:
  const DecodedImage& image_;
  std::vector<int32_t> columns_;  // within the image, in increasing order
  std::vector<float> zero_;
  std::vector<float> rows_[2];
  int64_t index_[2] = {-1, -1};
  int next_ = 0;
};

// The image columns some output column weighs with a non-zero weight.
std::vector<int32_t> weighedColumns(const std::vector<Taps>& taps, int32_t width) {
  std::vector<char> used(width, 0);
  for (const Taps& t : taps) {
    if (t.w0 != 0.0f && t.i0 < width) used[t.i0] = 1;
    if (t.w1 != 0.0f && t.i1 < width) used[t.i1] = 1;
  }
  std::vector<int32_t> columns;
  for (int32_t x = 0; x < width; ++x) {
    if (used[x]) columns.push_back(x);
  }
  return columns;
}

}  // namespace

void convertSampleRow(const uint8_t* src, int32_t width, int32_t components, float* dst) {
  const auto& v = byteValues();
  switch (components) {
    case 1:
      for (int32_t x = 0; x < width; ++x, dst += 4) dst[0] = dst[1] = dst[2] = dst[3] = v[src[x]];
      break;
    case 3:
      for (int32_t x = 0; x < width; ++x, src += 3, dst += 4) {
        dst[0] = v[src[0]], dst[1] = v[src[1]], dst[2] = v[src[2]];
        dst[3] = 0.3f * dst[0] + 0.59f * dst[1] + 0.11f * dst[2];
      }
      break;
    case 4:
      for (int32_t i = 0; i < width * 4; ++i) dst[i] = v[src[i]];
      break;
    default:  // no decoder gives another layout: such pixels stay 0
      std::fill(dst, dst + static_cast<int64_t>(width) * 4, 0.0f);
      break;
  }
}

void placeSamples(const DecodedImage& image, int64_t virtualSide, int32_t s, Bitmap& out) {
  if (!out.pixels) return;
  if (virtualSide <= 0 || s <= 0) {
    out.clear();
    return;
  }
  const float scale = static_cast<float>(virtualSide) / static_cast<float>(s);
  const int64_t end = std::min<int64_t>(s, out.side);
  // Only what lies outside the placed square is cleared.
  const int64_t n = out.side;
  for (int64_t y = 0; y < end; ++y) {
    float* row = out.pixel(0, static_cast<int>(y));
    std::fill(row + end * 4, row + n * 4, 0.0f);
  }
  std::fill(out.pixels + end * n * 4, out.pixels + n * n * 4, 0.0f);
  std::vector<Taps> columns(end);
  for (int64_t x = 0; x < end; ++x) columns[x] = tapsAround(static_cast<float>(x) * scale, virtualSide);
  SourceRows rows(image, virtualSide, weighedColumns(columns, image.width));
  for (int64_t y = 0; y < end; ++y) {
    const Taps ty = tapsAround(static_cast<float>(y) * scale, virtualSide);
    // A row of zero weight contributes +0 whatever its finite values: it
    // is not converted.
    const float* row0 = ty.w0 != 0.0f ? rows.row(ty.i0) : rows.zero();
    const float* row1 = ty.w1 != 0.0f ? rows.row(ty.i1) : rows.zero();
    float* o = out.pixel(0, static_cast<int>(y));
    for (int64_t x = 0; x < end; ++x, o += 4) {
      const Taps& tx = columns[x];
      // The four channels side by side: each lane does exactly the
      // single-precision operations of one channel.
      const Quad top = load(row0 + tx.i0 * 4) * tx.w0 + load(row0 + tx.i1 * 4) * tx.w1;
      const Quad bottom = load(row1 + tx.i0 * 4) * tx.w0 + load(row1 + tx.i1 * 4) * tx.w1;
      store(o, top * ty.w0 + bottom * ty.w1);
    }
  }
}

}  // namespace quib
