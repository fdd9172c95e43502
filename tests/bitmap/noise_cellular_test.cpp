/*
 * Checks the Cellular generator against referenceCellular, a per-pixel rewrite that scans the 3 x
 * 3 buckets around each pixel. The generator must match it bit for bit over many sizes, point
 * counts, seeds and metrics, on 1 and 4 bands. The reference places the same seeded points in nine
 * tiles shifted by the side, keeps the three nearest distances and their weights, and scales their
 * weighted sum. Further tests check that values are never negative but may exceed one, that bad
 * point counts log a second line, and that equal parameters give equal images.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bitmap/generators.h"
#include "bitmap/random.h"
#include "engine/bits.h"
#include "engine/log.h"
#include "engine/work_pool.h"
#include "generators_harness.h"

namespace quib {
namespace {

using namespace slots;

// A feature point with integer coordinates, which may lie outside the image, and its random
// weight.
struct Point {
  int64_t x, y;
  float weight;
};

// Cellular written straight from its description, every pixel scanning the
// 3 x 3 buckets around its own in the fixed order, each in insertion order.
std::vector<float> referenceCellular(int n, int cells, uint32_t seed, int func, int amp, int var,
                                     const float basis[3]) {
  // The truncated log2 of 512 / n: n = 128 gives 2, and n = 512 gives 0.
  const int offset = static_cast<int>(std::log(512.0 / n) / std::log(2.0));
  const int corrections[4][2] = {{137, 0}, {66, 400}, {138, 300}, {205, -400}};
  // Metrics 0..3 add a per-metric correction that grows as the side shrinks: metric 0 at n = 128
  // adds 137 * 2 = 274.
  if (func >= 0 && func <= 3) amp += corrections[func][0] * offset + corrections[func][1];
  amp = std::min(std::max(amp, 0), 10000);
  // The factor is exp(amp / 100) / 1000, with amp already clamped to [0, 10000].
  const float ampFactor = std::exp(static_cast<float>(amp) * 0.01f) * 0.001f;
  // The grid count is the truncated natural log of the point count, for example 40 points give 3.
  // It is forced to 1 for the product metric or when the log is below 1.
  int g = static_cast<int>(std::log(static_cast<double>(cells)));
  if (func == 2 || g < 1) g = 1;
  // Points span three tiles, from -n to 2n, so each axis gets 3g buckets.
  const int buckets = 3 * g;
  const int cellSize = std::max(1, n / g);
  auto bucketOf = [&](int64_t v) {
    // Adding n shifts the range to start at 0, and out-of-range values are clamped into the edge
    // buckets.
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>((v + n) / cellSize, 0), buckets - 1));
  };
  std::vector<std::vector<Point>> table(static_cast<size_t>(buckets) * buckets);
  const int tiles[9][2] = {{-n, -n}, {0, -n}, {n, -n}, {-n, 0}, {n, 0}, {-n, n}, {0, n}, {n, n}, {0, 0}};
  for (const auto& tile : tiles) {
    // Every tile reseeds the generator, so all nine tiles hold the same points shifted by a whole
    // side.
    RandomGenerator r(seed);
    for (int i = 0; i < cells; ++i) {
      Point p;
      // Each point draws x, y, then its weight; the generator must draw in the same order to
      // match.
      p.x = static_cast<int64_t>(r.nextFloat() * static_cast<float>(n) + static_cast<float>(tile[0]));
      p.y = static_cast<int64_t>(r.nextFloat() * static_cast<float>(n) + static_cast<float>(tile[1]));
      p.weight = r.nextFloat() * static_cast<float>(var) * 0.05f;
      table[bucketOf(p.y) * buckets + bucketOf(p.x)].push_back(p);
    }
  }
  // The fixed neighbour order and the insertion order within buckets decide which point is kept
  // among equal distances.
  const int order[9][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  std::vector<float> out;
  float w[3];
  // The weights are set once, outside the pixel loop. Where fewer than three points are in reach,
  // slots keep weights from earlier pixels, which the generator must reproduce.
  for (float& v : w) v = table[0].empty() ? 0.0f : table[0][0].weight;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // 10000000 stands for no point found and stays in any slot left unfilled.
      float d[3] = {10000000.0f, 10000000.0f, 10000000.0f};
      for (const auto& o : order) {
        const int bx = bucketOf(x) + o[0], by = bucketOf(y) + o[1];
        if (bx < 0 || by < 0 || bx >= buckets || by >= buckets) continue;
        for (const Point& p : table[by * buckets + bx]) {
          const int64_t k = std::llabs(x - p.x), l = std::llabs(y - p.y);
          // Metric 1 sums the offsets, 2 multiplies them, 3 sums their cubes, and any other value
          // sums their squares.
          const int64_t di = func == 1 ? k + l : func == 2 ? k * l : func == 3 ? k * k * k + l * l * l : k * k + l * l;
          const float dist = static_cast<float>(di);
          // Keeps the three smallest distances in order. Because only a strictly smaller distance
          // replaces one, the earlier point wins a tie.
          if (dist < d[0]) {
            d[2] = d[1], w[2] = w[1], d[1] = d[0], w[1] = w[0], d[0] = dist, w[0] = p.weight;
          } else if (dist < d[1]) {
            d[2] = d[1], w[2] = w[1], d[1] = dist, w[1] = p.weight;
          } else if (dist < d[2]) {
            d[2] = dist, w[2] = p.weight;
          }
        }
      }
      float f[3];
      for (int i = 0; i < 3; ++i) {
        f[i] = d[i] * basis[i] * 0.001f;
        // Each term is scaled by one plus its point's weight.
        f[i] = f[i] + w[i] * f[i];
      }
      const float v = (f[2] + f[1] + f[0]) * ampFactor;
      // Only negative results are clamped; there is no upper bound.
      out.push_back(v < 0 ? 0.0f : v);
    }
  }
  return out;
}

Bitmap& runCellular(OperatorCall& call, int size, int cells, int seed, int func, int amp, int var,
                    const float basis[3]) {
  call.set(Cellular::kSize, size)
      .set(Cellular::kCells, cells)
      .set(Cellular::kSeed, seed)
      .set(Cellular::kFunc, func)
      .set(Cellular::kAmp, amp)
      .set(Cellular::kVar, var);
  // The three basis values occupy consecutive float slots starting at kBasis.
  for (int i = 0; i < 3; ++i) call.setFloat(Cellular::kBasis + i, basis[i]);
  return call.run(executeCellular);
}

// The local search keeps exactly what the full scan keeps: the same three
// distances, the same points among equal ones, the same remembered weights
// where fewer than three points are in reach, on every grid and metric, on
// one core and on several.
TEST(Cellular, MatchesTheFullBucketScanBitForBit) {
  struct Case {
    const char* what;
    int size, cells, seed, func, amp, var;
    float basis[3];
  };
  const Case cases[] = {
      {"one cell", 2, 1, 0, 7, 400, 255, {1.0f, 1.0f, 1.0f}},
      {"few cells", 2, 2, 1, 0, 400, 0, {1.0f, 0.5f, 0.2f}},
      {"few, sum", 2, 2, 4, 1, 300, 100, {2.0f, -1.0f, 0.5f}},
      {"authored", 3, 40, 7, 0, 400, 20, {1.0f, 0.3f, 0.1f}},
      {"authored most", 4, 255, 3, 0, 900, 255, {1.0f, 1.0f, -3.0f}},
      {"grid not dividing the side", 3, 1100, 5, 0, 500, 30, {0.7f, 0.2f, 0.9f}},
      {"many, squares", 3, 5000, 2, 0, 400, 60, {1.0f, 0.5f, 0.25f}},
      {"many, sum", 3, 5000, 2, 1, 400, 60, {1.0f, 0.5f, 0.25f}},
      {"many, cubes", 3, 5000, 2, 3, 400, 60, {1.0f, 0.5f, 0.25f}},
      {"many, other func", 3, 3000, 8, -5, 400, 60, {1.0f, 0.5f, 0.25f}},
      {"beyond the old limit", 3, 65536, 11, 0, 400, 10, {1.0f, 0.5f, 0.25f}},
      {"crowded: ties at distance 0", 0, 3000, 4, 0, 400, 200, {1.0f, 1.0f, 1.0f}},
      {"crowded sum", 0, 3000, 4, 1, 400, 200, {1.0f, 1.0f, 1.0f}},
      {"cubes out of reach", 6, 2, 3, 3, 800, 10, {1e-6f, 1e-6f, 1e-6f}},
      {"cubes, sparse", 5, 60, 9, 3, 800, 90, {1e-4f, 1e-4f, 1e-4f}},
      {"product, few", 2, 3, 9, 2, 500, 30, {0.5f, 0.5f, 0.5f}},
      {"product, some", 3, 40, 9, 2, 500, 30, {0.5f, 0.5f, 0.5f}},
      {"product, medium", 4, 200, 6, 2, 500, 30, {0.5f, 0.5f, 0.5f}},
      {"product, many", 2, 3000, 1, 2, 500, 30, {0.5f, 0.5f, 0.5f}},
      {"product, crowded", 0, 3000, 1, 2, 500, 30, {0.5f, 0.5f, 0.5f}},
  };
  // The band limit is global, so it is saved here and restored after the loop.
  const int savedBands = bandLimit();
  for (const Case& c : cases) {
    for (int bands : {1, 4}) {
      setBandLimit(bands);
      OperatorCall call;
      Bitmap& b = runCellular(call, c.size, c.cells, c.seed, c.func, c.amp, c.var, c.basis);
      // All channels are equal, so only channel 0 is compared.
      ASSERT_TRUE(allChannelsEqual(b));
      const std::vector<float> expected =
          referenceCellular(b.side, c.cells, static_cast<uint32_t>(c.seed), c.func, c.amp, c.var, c.basis);
      // Comparing raw bits also catches differences that float equality hides, such as the sign of
      // zero.
      for (int32_t i = 0; i < b.pixelCount; ++i)
        ASSERT_EQ(bitsFromFloat(b.pixels[i * 4]), bitsFromFloat(expected[i]))
            << c.what << ", " << bands << " bands, pixel " << i;
    }
  }
  setBandLimit(savedBands);
}

TEST(Cellular, NeverNegativeAndMayExceedOne) {
  const float basis[3] = {1.0f, 1.0f, -3.0f};
  OperatorCall call;
  // A basis of -3 lets some sums go negative and clamp to 0, while amp 900 pushes others above 1.
  Bitmap& b = runCellular(call, 4, 16, 2, 0, 900, 40, basis);
  bool above = false, zero = false;
  for (int32_t i = 0; i < b.valueCount; ++i) {
    ASSERT_GE(b.pixels[i], 0.0f);
    ASSERT_TRUE(std::isfinite(b.pixels[i]));
    above = above || b.pixels[i] > 1.0f;
    zero = zero || b.pixels[i] == 0.0f;
  }
  EXPECT_TRUE(above);
  EXPECT_TRUE(zero);
}

TEST(Cellular, CrowdedAndOutOfRangeCellCountsAreSafe) {
  std::vector<std::string> lines;
  setLogSink([&](const char* text) { lines.emplace_back(text); });
  const float basis[3] = {1.0f, 1.0f, 1.0f};
  // Many points crowd the edge buckets of a small grid; 0, negative and huge
  // counts are clamped.
  for (int cells : {255, 0, -4, 1000000}) {
    OperatorCall call;
    lines.clear();
    Bitmap& b = runCellular(call, 0, cells, 1, 0, 400, 0, basis);
    EXPECT_EQ(b.side, 16);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Cellular");
    EXPECT_EQ(lines.size(), cells >= 1 && cells <= 255 ? 1u : 2u) << cells;
  }
  setLogSink({});
}

TEST(Cellular, EqualParametersGiveEqualImages) {
  const float basis[3] = {1.0f, 0.3f, 0.1f};
  OperatorCall a, c;
  Bitmap& x = runCellular(a, 4, 40, 7, 0, 400, 20, basis);
  Bitmap& y = runCellular(c, 4, 40, 7, 0, 400, 20, basis);
  // Generation depends only on its parameters, so two calls must agree exactly.
  for (int32_t i = 0; i < x.valueCount; ++i) ASSERT_EQ(x.pixels[i], y.pixels[i]);
}

}  // namespace
}  // namespace quib
