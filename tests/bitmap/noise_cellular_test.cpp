#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bitmap/generators.h"
#include "bitmap/random.h"
#include "engine/log.h"
#include "generators_harness.h"

namespace quib {
namespace {

using namespace slots;

struct Point {
  int64_t x, y;
  float weight;
};

// Cellular with a one-cell grid (Cells below e, or Func 2), written straight
// from its description: every pixel sees all nine buckets, visited around
// the centre bucket in the fixed order, each in insertion order.
std::vector<float> referenceCellular(int n, int cells, uint32_t seed, int func, int amp, int var,
                                     const float basis[3]) {
  const int offset = static_cast<int>(std::log(512.0 / n) / std::log(2.0));
  const int corrections[4][2] = {{137, 0}, {66, 400}, {138, 300}, {205, -400}};
  if (func >= 0 && func <= 3) amp += corrections[func][0] * offset + corrections[func][1];
  amp = std::min(std::max(amp, 0), 10000);
  const float ampFactor = std::exp(static_cast<float>(amp) * 0.01f) * 0.001f;
  std::vector<Point> buckets[3][3];
  const int tiles[9][2] = {{-n, -n}, {0, -n}, {n, -n}, {-n, 0}, {n, 0}, {-n, n}, {0, n}, {n, n}, {0, 0}};
  for (const auto& tile : tiles) {
    RandomGenerator r(seed);
    for (int i = 0; i < cells; ++i) {
      Point p;
      p.x = static_cast<int64_t>(r.nextFloat() * static_cast<float>(n) + static_cast<float>(tile[0]));
      p.y = static_cast<int64_t>(r.nextFloat() * static_cast<float>(n) + static_cast<float>(tile[1]));
      p.weight = r.nextFloat() * static_cast<float>(var) * 0.05f;
      const int bx = std::min<int64_t>(std::max<int64_t>((p.x + n) / n, 0), 2);
      const int by = std::min<int64_t>(std::max<int64_t>((p.y + n) / n, 0), 2);
      buckets[by][bx].push_back(p);
    }
  }
  const int order[9][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  std::vector<float> out;
  float w[3];
  for (float& v : w) v = buckets[0][0].empty() ? 0.0f : buckets[0][0][0].weight;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float d[3] = {10000000.0f, 10000000.0f, 10000000.0f};
      for (const auto& o : order) {
        for (const Point& p : buckets[1 + o[1]][1 + o[0]]) {
          const int64_t k = std::llabs(x - p.x), l = std::llabs(y - p.y);
          const int64_t di = func == 1 ? k + l : func == 2 ? k * l : func == 3 ? k * k * k + l * l * l : k * k + l * l;
          const float dist = static_cast<float>(di);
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
        f[i] = f[i] + w[i] * f[i];
      }
      const float v = (f[2] + f[1] + f[0]) * ampFactor;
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
  for (int i = 0; i < 3; ++i) call.setFloat(Cellular::kBasis + i, basis[i]);
  return call.run(executeCellular);
}

TEST(Cellular, MatchesTheDirectSearchOnAOneCellGrid) {
  struct Case {
    int size, cells, seed, func, amp, var;
    float basis[3];
  };
  const Case cases[] = {
      {2, 2, 1, 0, 400, 0, {1.0f, 0.5f, 0.2f}},
      {2, 2, 4, 1, 300, 100, {2.0f, -1.0f, 0.5f}},
      {2, 64, 9, 2, 500, 30, {0.5f, 0.5f, 0.5f}},   // Func 2: always one cell per tile
      {6, 2, 3, 3, 800, 10, {1e-6f, 1e-6f, 1e-6f}},  // cubes beyond 32 bits at 1024
      {2, 1, 0, 7, 400, 255, {1.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    OperatorCall call;
    Bitmap& b = runCellular(call, c.size, c.cells, c.seed, c.func, c.amp, c.var, c.basis);
    ASSERT_TRUE(allChannelsEqual(b));
    const std::vector<float> expected =
        referenceCellular(b.side, c.cells, static_cast<uint32_t>(c.seed), c.func, c.amp, c.var, c.basis);
    for (int32_t i = 0; i < b.pixelCount; ++i) {
      const float tolerance = 1e-5f * std::max(1.0f, std::fabs(expected[i]));
      ASSERT_NEAR(b.pixels[i * 4], expected[i], tolerance) << "func " << c.func << " pixel " << i;
    }
  }
}

TEST(Cellular, NeverNegativeAndMayExceedOne) {
  const float basis[3] = {1.0f, 1.0f, -3.0f};
  OperatorCall call;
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
  for (int32_t i = 0; i < x.valueCount; ++i) ASSERT_EQ(x.pixels[i], y.pixels[i]);
}

}  // namespace
}  // namespace quib
