#include "bitmap/bitmap.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <bit>
#include <mutex>
#include <new>
#include <vector>

#include "engine/log.h"
#include "engine/memory_budget.h"
#include "engine/node.h"
#include "engine/work_pool.h"

namespace quib {

namespace {

constexpr int32_t kLargestSide = 8192;
constexpr std::align_val_t kAlignment{16};

float* allocateFloats(int64_t count) {
  return static_cast<float*>(
      ::operator new[](static_cast<size_t>(count) * sizeof(float), kAlignment, std::nothrow));
}

void freeFloats(float* p) {
  if (p) ::operator delete[](p, kAlignment);
}

// Freed blocks of the common sides, kept for the next bitmap of that side:
// a fresh block costs a page fault per 4 KB at its first touch, a kept one
// is already mapped. Small sides are the allocator's business; the largest
// are too big to keep idle.
class BlockCache {
 public:
  static constexpr int32_t kSmallestSide = 256, kLargestSide = 2048;
  static constexpr int kPerSide = 4;

  float* take(int32_t side) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<float*>* blocks = blocksOf(side);
    if (!blocks || blocks->empty()) return nullptr;
    float* p = blocks->back();
    blocks->pop_back();
    return p;
  }

  // False when the block is not kept: the caller frees it.
  bool keep(int32_t side, float* p) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<float*>* blocks = blocksOf(side);
    if (!blocks || static_cast<int>(blocks->size()) >= kPerSide) return false;
    blocks->push_back(p);
    return true;
  }

 private:
  // One list per power-of-two side in range; other sides are not kept.
  std::vector<float*>* blocksOf(int32_t side) {
    if (side < kSmallestSide || side > kLargestSide || (side & (side - 1)) != 0) return nullptr;
    return &bySide_[std::countr_zero(static_cast<uint32_t>(side / kSmallestSide))];
  }

  std::mutex mutex_;
  std::array<std::vector<float*>, 4> bySide_;
};

// Never destroyed: bitmaps held by other statics are released at exit,
// in whatever order, and their blocks stay reachable from here.
BlockCache& blockCache() {
  static BlockCache* cache = new BlockCache;
  return *cache;
}

int64_t bytesForSide(int32_t side) { return static_cast<int64_t>(side) * side * 4 * sizeof(float); }

// Storage for a side, or null (with a log line) when the side is refused,
// does not fit the memory budget or the allocator fails. Sizes are
// computed in 64 bits. The budget counts the bitmaps' storage from here to
// releaseStorage, whether the block is new or kept.
float* storageForSide(int32_t side) {
  if (side < 0 || side > kLargestSide) {
    log("Bitmap: side %d refused (largest is %d)", side, kLargestSide);
    return nullptr;
  }
  const int64_t count = static_cast<int64_t>(side) * side * 4;
  if (count == 0) return nullptr;
  MemoryBudget& budget = memoryBudget();
  const int64_t bytes = bytesForSide(side);
  if (!budget.take(bytes)) {
    log("Bitmap: side %d of node \"%s\" refused: %lld MiB more would pass the memory limit of %lld MiB",
        side, executingNodeLabel(), static_cast<long long>(bytes >> 20),
        static_cast<long long>(budget.limit() >> 20));
    return nullptr;
  }
  if (float* kept = blockCache().take(side)) return kept;
  float* p = allocateFloats(count);
  if (!p) {
    budget.give(bytes);
    log("Bitmap: out of memory for side %d", side);
  }
  return p;
}

void releaseStorage(int32_t side, float* p) {
  if (!p) return;
  memoryBudget().give(bytesForSide(side));
  if (!blockCache().keep(side, p)) freeFloats(p);
}

}  // namespace

void Bitmap::release() {
  releaseStorage(side, pixels);
  pixels = nullptr;
}

void Bitmap::dropContents() {
  release();
  setSide(0);
}

void Bitmap::setSide(int32_t newSide) {
  side = newSide;
  pixelCount = newSide * newSide;
  rowStride = newSide * 4;
  valueCount = pixelCount * 4;
}

bool Bitmap::allocate(int32_t newSide) {
  // The same side keeps its storage: the contents are undefined either way.
  if (pixels && newSide == side) return true;
  release();
  float* storage = storageForSide(newSide);
  if (!storage && newSide != 0) {
    setSide(0);
    return false;
  }
  pixels = storage;
  setSide(newSide);
  return true;
}

void Bitmap::resizeTo(int32_t newSide) {
  if (newSide == side) return;
  float* storage = storageForSide(newSide);
  if (!storage && newSide != 0) {
    // A bitmap that cannot take the new side is left empty rather than at a
    // side its consumers do not expect.
    release();
    setSide(0);
    return;
  }
  float* old = pixels;
  const int32_t oldSide = side;
  pixels = storage;
  setSide(newSide);
  place(old, oldSide, 0, 0, newSide, newSide, false);
  releaseStorage(oldSide, old);
}

void Bitmap::clear() {
  if (!pixels) return;
  float* p = pixels;
  const int64_t rowValues = rowStride;
  forRowBands(side, side, [=](int64_t begin, int64_t end) {
    std::fill(p + begin * rowValues, p + end * rowValues, 0.0f);
  });
}

namespace {

struct Span {
  int64_t begin, end;
};

Span clampedSpan(int64_t start, int64_t length, int32_t limit) {
  return {std::clamp<int64_t>(start, 0, limit), std::clamp<int64_t>(start + length, 0, limit)};
}

// Rows `rows` of the placed rectangle, whose top row is firstRow.
void placeNearest(Bitmap& dst, const float* src, int32_t srcSide, Span xs, Span rows, int64_t firstRow,
                  float sx, float sy) {
  for (int64_t y = rows.begin; y < rows.end; ++y) {
    const float fy = static_cast<float>(y - firstRow) * sy;
    const int64_t row = std::min<int64_t>(static_cast<int64_t>(fy), srcSide - 1);
    for (int64_t x = xs.begin; x < xs.end; ++x) {
      const float fx = static_cast<float>(x - xs.begin) * sx;
      const int64_t col = std::min<int64_t>(static_cast<int64_t>(fx), srcSide - 1);
      std::copy_n(src + (row * srcSide + col) * 4, 4, dst.pixel(static_cast<int>(x),
                                                               static_cast<int>(y)));
    }
  }
}

// The two source indices around f and their weights; source pixel k sits
// exactly at coordinate k.
struct Taps {
  int64_t i0, i1;
  float w0, w1;
};

Taps tapsAround(float f, int32_t srcSide) {
  const float up = std::ceil(f);
  const float w0 = up - f;
  const int64_t i1 = static_cast<int64_t>(up);
  return {std::clamp<int64_t>(i1 - 1, 0, srcSide - 1), std::clamp<int64_t>(i1, 0, srcSide - 1),
          w0, 1.0f - w0};
}

void placeBilinear(Bitmap& dst, const float* src, int32_t srcSide, Span xs, Span rows, int64_t firstRow,
                   float sx, float sy) {
  for (int64_t y = rows.begin; y < rows.end; ++y) {
    const Taps ty = tapsAround(static_cast<float>(y - firstRow) * sy, srcSide);
    const float* row0 = src + ty.i0 * srcSide * 4;
    const float* row1 = src + ty.i1 * srcSide * 4;
    for (int64_t x = xs.begin; x < xs.end; ++x) {
      const Taps tx = tapsAround(static_cast<float>(x - xs.begin) * sx, srcSide);
      float* out = dst.pixel(static_cast<int>(x), static_cast<int>(y));
      for (int c = 0; c < 4; ++c) {
        const float top = row0[tx.i0 * 4 + c] * tx.w0 + row0[tx.i1 * 4 + c] * tx.w1;
        const float bottom = row1[tx.i0 * 4 + c] * tx.w0 + row1[tx.i1 * 4 + c] * tx.w1;
        out[c] = top * ty.w0 + bottom * ty.w1;
      }
    }
  }
}

}  // namespace

void Bitmap::place(const float* src, int32_t srcSide, int x, int y, int w, int h,
                   bool bilinear) {
  clear();
  if (!pixels || !src || srcSide <= 0 || w <= 0 || h <= 0) return;
  const float sx = static_cast<float>(srcSide) / static_cast<float>(w);
  const float sy = static_cast<float>(srcSide) / static_cast<float>(h);
  const Span xs = clampedSpan(x, w, side);
  const Span ys = clampedSpan(y, h, side);
  // Rows are independent: bands of the placed rows.
  forRowBands(ys.end - ys.begin, xs.end - xs.begin, [&](int64_t begin, int64_t end) {
    const Span band{ys.begin + begin, ys.begin + end};
    if (bilinear) {
      placeBilinear(*this, src, srcSide, xs, band, ys.begin, sx, sy);
    } else {
      placeNearest(*this, src, srcSide, xs, band, ys.begin, sx, sy);
    }
  });
}

int32_t sizeFromExponent(int32_t size) {
  // Computed as a floating-point power; sides beyond any allocatable one are
  // capped so that the conversion stays defined (allocate refuses them).
  const double side = std::pow(2.0, static_cast<double>(size) + 4.0);
  if (side >= 1073741824.0) return 1073741824;
  return static_cast<int32_t>(side);
}

float referenceScale(const Bitmap& output) {
  if (output.side < 0) return 1.0f;
  return 512.0f / static_cast<float>(output.side);
}

int32_t octaveOffset(int32_t side) {
  if (side <= 0) return 0;
  // ln(512 / side) / ln 2; log2 gives the same whole numbers for the
  // power-of-two sides bitmaps have, and is exact by construction.
  return static_cast<int32_t>(std::log2(512.0 / side));
}

// The smallest power of two that covers max(w, h), found with integers: the
// logarithm formula comes out one power too small for some sides above 16384.
int64_t fitSide(int64_t w, int64_t h) {
  const int64_t largest = std::max(w, h);
  if (largest <= 0) return 0;
  int64_t side = 1;
  while (side < largest && side < (int64_t{1} << 62)) side <<= 1;
  return side;
}

RGBA decodeColour(uint32_t argb) {
  constexpr float kByteScale = 1.0f / 255.0f;
  return {static_cast<float>((argb >> 16) & 0xFF) * kByteScale,
          static_cast<float>((argb >> 8) & 0xFF) * kByteScale,
          static_cast<float>(argb & 0xFF) * kByteScale,
          static_cast<float>((argb >> 24) & 0xFF) * kByteScale};
}

RGBA colourSlot(const ExecutionContext& context, int slot) {
  return decodeColour(context.colourAt(slot));
}

}  // namespace quib
