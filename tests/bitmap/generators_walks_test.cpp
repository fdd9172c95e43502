/*
 * Tests three random generators, executePoints, executeMaze and executeMotion, by running them
 * through OperatorCall. Where an exact image is expected, the test replays the same
 * RandomGenerator sequence itself. Points and Motion are checked pixel for pixel against such
 * replays; the Motion replay is a full step-by-step walk with its own modulo. Maze is checked for
 * structure instead: border, corridor width, connectivity and repeatability. The size slot maps 0,
 * 1, 2 and 3 to sides 16, 32, 64 and 128.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <utility>

#include "bitmap/generators.h"
#include "bitmap/random.h"
#include "generators_harness.h"

namespace quib {
namespace {

using namespace slots;

TEST(Points, CountZeroIsTransparentBlack) {
  // Both zero and negative counts must draw nothing, even with an all-ones colour.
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
  // Each point takes its row from the first draw and its column from the second; the set stores
  // (column, row) as (x, y), so swapping the draw order would move the dots, and points that land
  // on the same pixel collapse into one entry.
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
  // Pixels are four floats each, so index i * 4 is channel 0 of pixel i.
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
    // With Length 228 and 500 iterations, any step that entered the frame would show at least one
    // marked pixel.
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
  // The start pixel stays zero even though every corridor grows from it.
  EXPECT_EQ(b.pixel(64, 64)[0], 0.0f);  // the start cell is never marked
  auto at = [&](int x, int y) { return b.pixel(x, y)[0] > 0.0f; };
  int loose = 0;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      if (!at(x, y)) continue;
      // Marked cells never touch the outer rows or columns, and this is also what keeps the
      // neighbour lookups below inside 0 to 127.
      ASSERT_TRUE(x >= 1 && y >= 1 && x < 127 && y < 127);
      ASSERT_EQ(b.pixel(x, y)[0], 1.0f);
      // No 2 x 2 block is fully marked.
      if (x < 127 && y < 127) {
        ASSERT_FALSE(at(x + 1, y) && at(x, y + 1) && at(x + 1, y + 1));
      }
      // A marked cell with no marked 4-neighbour counts as loose; diagonal contact does not count.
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
  // Identical slots must give identical floats, so the maze uses no state beyond its seed.
  for (int32_t i = 0; i < x.valueCount; ++i) ASSERT_EQ(x.pixels[i], y.pixels[i]);
}

// A walk of one move of one step (side 16: 16 / 10 moves per iteration).
// The start comes from the first two draws; the one written pixel shows
// the step taken.
std::pair<int, int> firstStep(uint32_t seed, int32_t type) {
  // Side 16 gives 16 / 10 = 1 move per iteration, and WalkLength 0 with Probability 0 makes each
  // jump 1 + (draw % 1) = 1 step, so exactly one pixel is written.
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
      // Neighbours are wrapped modulo 16 like the walk itself. Only a diagonal offset is returned;
      // a straight step, no move, or a pixel written with grey level 0 (which cannot be seen) all
      // return {0, 0}, which the caller reads as not diagonal.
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
  // Type 0 must show at least one diagonal in the 200 seeds; otherwise the type-1 check above
  // could pass because the probe is blind.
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
    // Rounding recovers the integer level z, and the exact comparison then requires every value to
    // be z * 0.01 computed in float, with z from 0 to 99.
    const int z = static_cast<int>(std::lround(v * 100.0f));
    ASSERT_EQ(v, static_cast<float>(z) * 0.01f);
    written += v > 0.0f;
  }
  EXPECT_GT(written, 100);
}

// The walk as written out step by step, with a whole modulo at each step.
std::unique_ptr<Bitmap> referenceMotion(int32_t sizeExponent, int32_t iterations, uint32_t seed,
                                        uint32_t walkLength, uint32_t probability, int32_t type) {
  auto made = std::make_unique<Bitmap>();
  Bitmap& out = *made;
  out.allocate(sizeFromExponent(sizeExponent));
  out.clear();
  const int64_t n = out.side;
  // The double modulo maps negatives into range: -1 with range 16 gives (-1 % 16) + 16 = 15, then
  // 15 % 16 = 15.
  auto wrap = [](int64_t v, int64_t range) { return ((v % range) + range) % range; };
  RandomGenerator random(seed);
  // The start takes three draws in the order x, y, z. z is taken modulo the side, not 100, so on
  // side 512 it can start above 99 until the first step wraps it.
  int64_t x = random.nextUInt() % n, y = random.nextUInt() % n, z = random.nextUInt() % n;
  // The move count truncates: side 16 gives 1 move per iteration and side 512 gives 51.
  const int64_t moves = (n / 10) * iterations;
  for (int64_t move = 0; move < moves; ++move) {
    int64_t dx = static_cast<int64_t>(random.nextUInt() % 3) - 1;
    int64_t dy = static_cast<int64_t>(random.nextUInt() % 3) - 1;
    const int64_t dz = static_cast<int64_t>(random.nextUInt() % 3) - 1;
    // A diagonal under a nonzero type costs one extra draw, and its low bit chooses which axis to
    // zero: 1 clears dx, 0 clears dy.
    if (type != 0 && dx != 0 && dy != 0) (random.nextUInt() & 1u) ? dx = 0 : dy = 0;
    int64_t steps = 1;
    // Widening to 64 bits before adding 1 keeps 0xFFFFFFFF from wrapping to a zero divisor.
    // Probability 0 divides by 1, so every move jumps, and the length draw is only made when the
    // jump happens.
    if (random.nextUInt() % (uint64_t{probability} + 1) == 0) steps += random.nextUInt() % (uint64_t{walkLength} + 1);
    for (int64_t s = 0; s < steps; ++s) {
      x = wrap(x + dx, n);
      y = wrap(y + dy, n);
      z = wrap(z + dz, 100);
      float* p = out.pixel(static_cast<int>(x), static_cast<int>(y));
      // All four channels take the grey level, and later steps overwrite earlier ones on the same
      // pixel.
      p[0] = p[1] = p[2] = p[3] = static_cast<float>(z) * 0.01f;
    }
  }
  return made;
}

// Long jumps (many laps of the side and of the grey levels), short ones,
// and sides where the first grey level is drawn above 200.
TEST(Motion, MatchesTheStepByStepWalk) {
  struct Case {
    int32_t size, iterations;
    uint32_t walkLength, probability;
    int32_t type;
  };
  // A walk length of 100000 on side 16 laps both the side and the 100 grey levels many times;
  // Probability 1 and 2 make some moves skip the length draw, which tests that the generator draws
  // in the same order.
  const Case cases[] = {
      {0, 3, 100000, 0, 0}, {0, 3, 100000, 0, 1}, {1, 4, 5000, 1, 0},
      {1, 20, 50, 2, 1},    {5, 2, 3000, 0, 0},   {5, 1, 0, 0, 0},
  };
  for (const Case& k : cases) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      OperatorCall call;
      call.set(Motion::kSize, k.size)
          .set(Motion::kIterations, k.iterations)
          .set(Motion::kSeed, static_cast<int32_t>(seed))
          .set(Motion::kWalkLength, static_cast<int32_t>(k.walkLength))
          .set(Motion::kProbability, static_cast<int32_t>(k.probability))
          .set(Motion::kType, k.type);
      const Bitmap& walked = call.run(executeMotion);
      const auto expected =
          referenceMotion(k.size, k.iterations, seed, k.walkLength, k.probability, k.type);
      ASSERT_EQ(walked.valueCount, expected->valueCount);
      // memcmp compares the float bit patterns, so even an equal value reached by a different
      // float route would fail.
      EXPECT_EQ(std::memcmp(walked.pixels, expected->pixels, sizeof(float) * walked.valueCount), 0)
          << "size " << k.size << " walk length " << k.walkLength << " seed " << seed;
    }
  }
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
  // Two million moves on side 16 must still finish with a 16-pixel bitmap.
  EXPECT_EQ(b.side, 16);
  OperatorCall longWalk;
  longWalk.set(Motion::kSize, 0)
      .set(Motion::kIterations, 1)
      .set(Motion::kSeed, 1)
      .set(Motion::kWalkLength, 2000000000)
      .set(Motion::kProbability, 0)
      .set(Motion::kType, 0);
  // A 2000000000 walk length with Probability 0 jumps on the single move; only the side is
  // checked.
  EXPECT_EQ(longWalk.run(executeMotion).side, 16);
}

}  // namespace
}  // namespace quib
