#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "bitmap/generators.h"
#include "bitmap/random.h"
#include "generators_harness.h"

namespace quib {
namespace {

using namespace slots;

TEST(Points, CountZeroIsTransparentBlack) {
  for (int32_t count : {0, -5}) {
    OperatorCall call;
    call.set(Points::kSize, 1)
        .set(Points::kColor, static_cast<int32_t>(0xFFFFFFFFu))
        .set(Points::kCount, count)
        .set(Points::kSeed, 9);
    Bitmap& b = call.run(executePoints);
    ASSERT_EQ(b.side, 32);
    for (int32_t i = 0; i < b.valueCount; ++i) ASSERT_EQ(b.pixels[i], 0.0f);
  }
}

TEST(Points, RowIsDrawnBeforeColumn) {
  OperatorCall call;
  call.set(Points::kSize, 2)
      .set(Points::kColor, static_cast<int32_t>(0x00336699u))
      .set(Points::kCount, 3)
      .set(Points::kSeed, 77);
  Bitmap& b = call.run(executePoints);
  RandomGenerator random(77);
  std::set<std::pair<int, int>> dots;
  for (int i = 0; i < 3; ++i) {
    const int row = static_cast<int>(random.nextUInt() % 64);
    const int column = static_cast<int>(random.nextUInt() % 64);
    dots.insert({column, row});
  }
  const RGBA colour = decodeColour(0x00336699u);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const float* p = b.pixel(x, y);
      if (dots.count({x, y})) {
        ASSERT_EQ(p[0], colour.r);
        ASSERT_EQ(p[1], colour.g);
        ASSERT_EQ(p[2], colour.b);
        ASSERT_EQ(p[3], 1.0f);  // opaque whatever the colour's alpha
      } else {
        ASSERT_EQ(p[3], 0.0f);
      }
    }
  }
}

int markedCount(const Bitmap& b) {
  int marked = 0;
  for (int32_t i = 0; i < b.pixelCount; ++i) marked += b.pixels[i * 4] > 0.0f;
  return marked;
}

TEST(Maze, StartOutsideTheFrameMarksNothing) {
  // No single step from these lands inside 1 ... N - 2.
  const std::pair<int32_t, int32_t> starts[] = {{-1, 40}, {40, -1}, {128, 40}, {40, 128}, {-3, 40}, {5000, 5000}};
  for (auto [x, y] : starts) {
    OperatorCall call;
    call.set(Maze::kSize, 3)
        .set(Maze::kStartPosX, x)
        .set(Maze::kStartPosY, y)
        .set(Maze::kSeed, 1)
        .set(Maze::kIterations, 500)
        .set(Maze::kLength, 228)
        .set(Maze::kLengthVariation, 0);
    Bitmap& b = call.run(executeMaze);
    ASSERT_EQ(b.side, 128);
    EXPECT_EQ(markedCount(b), 0) << x << "," << y;
  }
}

TEST(Maze, CorridorsAreOnePixelWideAndConnected) {
  OperatorCall call;
  call.set(Maze::kSize, 3)
      .set(Maze::kStartPosX, 64)
      .set(Maze::kStartPosY, 64)
      .set(Maze::kSeed, 5)
      .set(Maze::kIterations, 3000)
      .set(Maze::kLength, 50)
      .set(Maze::kLengthVariation, 0);
  Bitmap& b = call.run(executeMaze);
  ASSERT_TRUE(allChannelsEqual(b));
  const int marked = markedCount(b);
  EXPECT_GT(marked, 100);
  EXPECT_LE(marked, 3000);
  EXPECT_EQ(b.pixel(64, 64)[0], 0.0f);  // the start cell is never marked
  auto at = [&](int x, int y) { return b.pixel(x, y)[0] > 0.0f; };
  int loose = 0;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      if (!at(x, y)) continue;
      ASSERT_TRUE(x >= 1 && y >= 1 && x < 127 && y < 127);
      ASSERT_EQ(b.pixel(x, y)[0], 1.0f);
      // No 2 x 2 block is fully marked.
      if (x < 127 && y < 127) {
        ASSERT_FALSE(at(x + 1, y) && at(x, y + 1) && at(x + 1, y + 1));
      }
      loose += !(at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1));
    }
  }
  EXPECT_EQ(loose, 0);  // every cell but the first touches the one before
}

TEST(Maze, EqualParametersGiveEqualImages) {
  OperatorCall a, c;
  for (OperatorCall* call : {&a, &c})
    call->set(Maze::kSize, 3)
        .set(Maze::kStartPosX, 30)
        .set(Maze::kStartPosY, 90)
        .set(Maze::kSeed, 11)
        .set(Maze::kIterations, 800)
        .set(Maze::kLength, 200)
        .set(Maze::kLengthVariation, 50);
  const Bitmap& x = a.run(executeMaze);
  const Bitmap& y = c.run(executeMaze);
  for (int32_t i = 0; i < x.valueCount; ++i) ASSERT_EQ(x.pixels[i], y.pixels[i]);
}

// A walk of one move of one step (side 16: 16 / 10 moves per iteration).
// The start comes from the first two draws; the one written pixel shows
// the step taken.
std::pair<int, int> firstStep(uint32_t seed, int32_t type) {
  OperatorCall call;
  call.set(Motion::kSize, 0)
      .set(Motion::kIterations, 1)
      .set(Motion::kSeed, static_cast<int32_t>(seed))
      .set(Motion::kWalkLength, 0)
      .set(Motion::kProbability, 0)
      .set(Motion::kType, type);
  Bitmap& b = call.run(executeMotion);
  RandomGenerator random(seed);
  const int x = static_cast<int>(random.nextUInt() % 16);
  const int y = static_cast<int>(random.nextUInt() % 16);
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (b.pixel((x + dx + 16) % 16, (y + dy + 16) % 16)[0] > 0.0f) {
        if (dx != 0 && dy != 0) return {dx, dy};
      }
    }
  }
  return {0, 0};
}

TEST(Motion, TypeOneNeverMovesDiagonally) {
  int diagonalWithTypeZero = 0;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    const auto straight = firstStep(seed, 1);
    EXPECT_FALSE(straight.first != 0 && straight.second != 0) << "seed " << seed;
    const auto free = firstStep(seed, 0);
    diagonalWithTypeZero += free.first != 0 && free.second != 0;
  }
  EXPECT_GT(diagonalWithTypeZero, 0);  // the check above can see a diagonal
}

TEST(Motion, GreyLevelsAreHundredthsBelowOne) {
  OperatorCall call;
  call.set(Motion::kSize, 3)
      .set(Motion::kIterations, 50)
      .set(Motion::kSeed, 4)
      .set(Motion::kWalkLength, 20)
      .set(Motion::kProbability, 3)
      .set(Motion::kType, 0);
  Bitmap& b = call.run(executeMotion);
  ASSERT_TRUE(allChannelsEqual(b));
  int written = 0;
  for (int32_t i = 0; i < b.pixelCount; ++i) {
    const float v = b.pixels[i * 4];
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 0.99f);
    const int z = static_cast<int>(std::lround(v * 100.0f));
    ASSERT_EQ(v, static_cast<float>(z) * 0.01f);
    written += v > 0.0f;
  }
  EXPECT_GT(written, 100);
}

TEST(Motion, ExtremeParametersStayBounded) {
  OperatorCall call;
  // Probability -1 and WalkLength -1 read unsigned: no division by zero;
  // huge walks are cut short instead of stalling the frame.
  call.set(Motion::kSize, 0)
      .set(Motion::kIterations, 2000000)
      .set(Motion::kSeed, 1)
      .set(Motion::kWalkLength, -1)
      .set(Motion::kProbability, -1)
      .set(Motion::kType, 1);
  Bitmap& b = call.run(executeMotion);
  EXPECT_EQ(b.side, 16);
  OperatorCall longWalk;
  longWalk.set(Motion::kSize, 0)
      .set(Motion::kIterations, 1)
      .set(Motion::kSeed, 1)
      .set(Motion::kWalkLength, 2000000000)
      .set(Motion::kProbability, 0)
      .set(Motion::kType, 0);
  EXPECT_EQ(longWalk.run(executeMotion).side, 16);
}

}  // namespace
}  // namespace quib
