// Blur: a separable box blur with running sums, so a pass costs the same
// whatever the radius.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <vector>

#include "bitmap/filters.h"
#include "bitmap/filters_common.h"
#include "engine/log.h"

namespace quib {

namespace {

// Documents use one to four iterations; a count in the billions would hang.
constexpr uint32_t kMaxIterations = 64;
struct BlurPass {
  int64_t radius = 0;
  float gain = 1.0f;
  bool clampEdges = false;
};

int64_t edgeIndex(int64_t i, int64_t n, bool clampEdges) {
  return clampEdges ? clampIndex(i, n) : wrapIndex(i, n);
}

// For each position x along a line, the sample entering the window after x
// is written (x + r + 1) and the one leaving it (x - r), as element offsets.
struct WindowSteps {
  std::vector<int64_t> entering, leaving;
};

WindowSteps windowSteps(int64_t n, const BlurPass& p, int64_t elementStride) {
  WindowSteps s;
  s.entering.resize(n);
  s.leaving.resize(n);
  for (int64_t x = 0; x < n; ++x) {
    s.entering[x] = edgeIndex(x + p.radius + 1, n, p.clampEdges) * elementStride;
    s.leaving[x] = edgeIndex(x - p.radius, n, p.clampEdges) * elementStride;
  }
  return s;
}

// The opening window sum over -r ... r, in that order, of the four
// channels at element offsets 0, stride, 2 stride ... from base.
void openingSum(const float* base, int64_t n, const BlurPass& p, int64_t stride, float sum[4]) {
  sum[0] = sum[1] = sum[2] = sum[3] = 0.0f;
  for (int64_t k = -p.radius; k <= p.radius; ++k) {
    const float* s = base + edgeIndex(k, n, p.clampEdges) * stride;
    for (int c = 0; c < 4; ++c) sum[c] += s[c];
  }
}

// A window at least as wide as the line, summed in time that does not grow
// with the radius: wrapped, whole laps of the line plus the narrower window
// left over; clamped, the line plus copies of its two edge samples.
void wideOpeningSum(const float* base, int64_t n, const BlurPass& p, int64_t stride, float sum[4]) {
  float line[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int64_t k = 0; k < n; ++k)
    for (int c = 0; c < 4; ++c) line[c] += base[k * stride + c];
  const int64_t width = 2 * p.radius + 1;
  if (p.clampEdges) {  // r copies of the first sample, r - n + 1 of the last
    const float* last = base + (n - 1) * stride;
    for (int c = 0; c < 4; ++c)
      sum[c] = static_cast<float>(p.radius) * base[c] + line[c] +
               static_cast<float>(p.radius - n + 1) * last[c];
    return;
  }
  const int64_t laps = width / n;
  for (int c = 0; c < 4; ++c) sum[c] = static_cast<float>(laps) * line[c];
  for (int64_t k = -p.radius + laps * n; k <= p.radius; ++k) {
    const float* s = base + wrapIndex(k, n) * stride;
    for (int c = 0; c < 4; ++c) sum[c] += s[c];
  }
}

// Radii below the side keep the sum over the window sample by sample.
void windowSum(const float* base, int64_t n, const BlurPass& p, int64_t stride, float sum[4]) {
  if (p.radius < n) {
    openingSum(base, n, p, stride, sum);
  } else {
    wideOpeningSum(base, n, p, stride, sum);
  }
}

// Each step rounds (sum + entering) to single precision before taking the
// leaving sample away, as the running sum always has.
inline float slide(float sum, float entering, float leaving) {
  const float grown = sum + entering;
  return grown - leaving;
}

// Answers, like the vertical pass below, whether any value written differs
// bit for bit from the one it replaced in dst.
bool blurRows(const float* src, float* dst, int64_t n, const BlurPass& p) {
  const float inverseCount = 1.0f / static_cast<float>(2 * p.radius + 1);
  const WindowSteps steps = windowSteps(n, p, 4);
  std::atomic<bool> anyChanged{false};
  forRowBands(n, n, [&](int64_t begin, int64_t end) {
    bool changed = false;
    for (int64_t y = begin; y < end; ++y) {
      const float* row = src + y * n * 4;
      float* out = dst + y * n * 4;
      float opening[4];
      windowSum(row, n, p, 4, opening);
      Quad sum = loadQuad(opening);  // the four channels' sums side by side
      for (int64_t x = 0; x < n; ++x) {
        const Quad value = p.gain * sum * inverseCount;
        changed |= std::memcmp(out + x * 4, &value, sizeof value) != 0;
        storeQuad(out + x * 4, value);
        const Quad grown = sum + loadQuad(row + steps.entering[x]);
        sum = grown - loadQuad(row + steps.leaving[x]);
      }
    }
    if (changed) anyChanged.store(true, std::memory_order_relaxed);
  });
  return anyChanged.load();
}

// The vertical pass keeps one running sum per column and walks the rows in
// memory order; each column sees exactly the operations a column walk would.
// It answers whether any value written differs, bit for bit, from the one
// it replaced in dst.
bool blurColumns(const float* src, float* dst, int64_t n, const BlurPass& p) {
  const float inverseCount = 1.0f / static_cast<float>(2 * p.radius + 1);
  const int64_t rowFloats = n * 4;
  const WindowSteps steps = windowSteps(n, p, rowFloats);
  std::atomic<bool> anyChanged{false};
  // Columns are independent: bands of columns, each with its own sums.
  forRowBands(n, n, [&](int64_t begin, int64_t end) {
    const int64_t first = begin * 4, last = end * 4;
    std::vector<float> sums(rowFloats);
    for (int64_t x = begin; x < end; ++x) windowSum(src + x * 4, n, p, rowFloats, &sums[x * 4]);
    uint32_t changed = 0;
    for (int64_t y = 0; y < n; ++y) {
      float* out = dst + y * rowFloats;
      const float* in = src + steps.entering[y];
      const float* away = src + steps.leaving[y];
      for (int64_t i = first; i < last; ++i) {
        const float value = p.gain * sums[i] * inverseCount;
        changed |= std::bit_cast<uint32_t>(value) ^ std::bit_cast<uint32_t>(out[i]);
        out[i] = value;
        sums[i] = slide(sums[i], in[i], away[i]);
      }
    }
    if (changed) anyChanged.store(true, std::memory_order_relaxed);
  });
  return anyChanged.load();
}

int64_t blurRadius(const ExecutionContext& c, int slot, float scale) {
  const int64_t r = pixelParam(c, slot, scale);
  return std::max<int64_t>(r, 0);
}

}  // namespace

void executeBlur(ExecutionContext& c) {
  using namespace slots;
  FilterTarget t;
  if (!beginFilter(c, t)) return;
  const int64_t n = t.side;
  const float scale = referenceScale(*t.out);
  BlurPass horizontal{blurRadius(c, Blur::kX, scale), unsignedParam(c, Blur::kMul) / 32.0f,
                      c.uintAt(Blur::kBoundary) != 0};
  BlurPass vertical = horizontal;
  vertical.radius = blurRadius(c, Blur::kY, scale);
  uint32_t iterations = c.uintAt(Blur::kIterations);
  if (iterations > kMaxIterations) {
    log("Blur: %u iterations held at %u", iterations, kMaxIterations);
    iterations = kMaxIterations;
  }
  if (iterations == 0) {  // no pass at all: the input as it is
    std::copy_n(t.in->pixels, t.out->valueCount, t.out->pixels);
    return;
  }
  Bitmap temporary;
  if (!temporary.allocate(t.side) || !temporary.pixels) {
    t.out->allocate(0);
    return;
  }
  // From the second iteration on, each pass overwrites what it wrote the
  // iteration before. Rows that come out the same would give the same
  // columns, and columns that come out the same are this iteration's input:
  // either way the image has reached its fixed point, and every later
  // iteration would write the same values again. Wide radii get there in a
  // few iterations.
  blurRows(t.in->pixels, temporary.pixels, n, horizontal);
  blurColumns(temporary.pixels, t.out->pixels, n, vertical);
  for (uint32_t i = 1; i < iterations; ++i) {
    if (!blurRows(t.out->pixels, temporary.pixels, n, horizontal)) break;
    if (!blurColumns(temporary.pixels, t.out->pixels, n, vertical)) break;
  }
}

}  // namespace quib
