// Points, Maze and Motion: generators driven by the seeded random generator.
#include <algorithm>
#include <cmath>

#include "bitmap/generator_common.h"
#include "bitmap/filters_common.h"
#include "bitmap/fixed_modulo.h"
#include "bitmap/generators.h"
#include "bitmap/random.h"
#include "engine/log.h"
#include "engine/vecmath.h"

namespace quib {

namespace {
// Far beyond anything authored (Count up to 200000, WalkLength up to 255),
// yet small enough that a script-set value cannot stall a frame for long.
constexpr int64_t kMostPoints = int64_t{1} << 24;
constexpr int64_t kMostMotionSteps = int64_t{1} << 28;
}  // namespace

void executePoints(ExecutionContext& c) {
  using namespace slots::Points;
  Bitmap* out = beginGenerator(c, kSize);
  if (!out) return;
  RandomGenerator random(c.uintAt(kSeed));
  const RGBA colour = colourSlot(c, kColor);
  out->clear();
  int64_t count = c.intAt(kCount);
  if (count > kMostPoints) {
    log("Points: Count %lld capped at %lld", static_cast<long long>(count),
        static_cast<long long>(kMostPoints));
    count = kMostPoints;
  }
  const uint32_t n = static_cast<uint32_t>(out->side);
  for (int64_t i = 0; i < count; ++i) {
    const uint32_t row = random.nextUInt() % n;
    const uint32_t column = random.nextUInt() % n;
    float* p = out->pixel(static_cast<int>(column), static_cast<int>(row));
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = 1.0f;
  }
}

namespace {

struct Step {
  int dx, dy;
};

// The unit step of a direction in degrees; the factor 1.01 keeps a sine of
// 90 degrees from truncating to 0.
Step stepOf(int64_t degrees) {
  const float radians = static_cast<float>(degrees) * kDegreesToRadians;
  return {static_cast<int>(std::sin(radians) * 1.01f), static_cast<int>(std::cos(radians) * 1.01f)};
}

class MazeWalk {
 public:
  MazeWalk(Bitmap& out, RandomGenerator& random, float base, float spread)
      : out_(out), random_(random), base_(base), spread_(spread) {}

  int64_t x = 0, y = 0, direction = 0;

  // One new cell, or false: the 65th attempt of a repetition ends the walk
  // before it is tried.
  bool advance() {
    for (int attempts = 1; attempts <= 64; ++attempts) {
      if (tryStep()) return true;
    }
    return false;
  }

 private:
  bool tryStep() {
    const float t = (static_cast<float>(random_.nextAround(0.5f)) - 0.5f) * 2.0f;
    float m = (static_cast<float>(random_.nextAround(0.5f)) - 0.5f) * 2.0f * spread_ + base_;
    m = std::clamp(m, 0.0f, 1.0f);
    int64_t turned = direction;
    if (t < -m) {
      turned = direction - 90;
    } else if (t > m) {
      turned = direction + 90;
    }
    const Step f = stepOf(turned), l = stepOf(turned - 90), r = stepOf(turned + 90);
    const int64_t nx = x + f.dx, ny = y + f.dy;
    const int64_t n = out_.side;
    if (nx < 1 || ny < 1 || nx >= n - 1 || ny >= n - 1) return false;
    const int64_t ax = nx + f.dx, ay = ny + f.dy;  // two steps ahead
    if (marked(nx, ny) || marked(ax, ay) || marked(nx + l.dx, ny + l.dy) ||
        marked(nx + r.dx, ny + r.dy) || marked(ax + l.dx, ay + l.dy) || marked(ax + r.dx, ay + r.dy)) {
      return false;
    }
    direction = turned;
    x = nx;
    y = ny;
    writeGrey(out_.pixel(static_cast<int>(x), static_cast<int>(y)), 1.0f);
    return true;
  }

  bool marked(int64_t px, int64_t py) const {
    if (px < 0 || py < 0 || px >= out_.side || py >= out_.side) return false;
    return out_.pixel(static_cast<int>(px), static_cast<int>(py))[0] > 0.0f;
  }

  Bitmap& out_;
  RandomGenerator& random_;
  float base_, spread_;
};

}  // namespace

void executeMaze(ExecutionContext& c) {
  using namespace slots::Maze;
  Bitmap* out = beginGenerator(c, kSize);
  if (!out) return;
  RandomGenerator random(c.uintAt(kSeed));
  out->clear();
  MazeWalk walk(*out, random, static_cast<float>(c.uintAt(kLength)) / 255.0f,
                static_cast<float>(c.uintAt(kLengthVariation)) / 255.0f);
  walk.x = c.intAt(kStartPosX);
  walk.y = c.intAt(kStartPosY);
  walk.direction = static_cast<int64_t>(random.nextUInt() & 3u) * 90;
  const uint32_t iterations = c.uintAt(kIterations);
  for (uint32_t i = 0; i < iterations; ++i) {
    if (!walk.advance()) return;
  }
}

namespace {

// One step of -1, 0 or 1 from v in [0, range), wrapped: wrap(v + d, range)
// without the divisions (a long walk takes up to 2^28 of them).
int64_t stepWrapped(int64_t v, int64_t d, int64_t range) {
  v += d;
  if (v < 0) return v + range;
  return v >= range ? v - range : v;
}
int64_t randomStep(RandomGenerator& random) { return static_cast<int64_t>(random.nextUInt() % 3u) - 1; }

struct Move {
  int64_t dx, dy, dz, steps;
};

struct MotionRules {
  bool straight;           // Type: no diagonal steps
  FixedModulo jumpChance;  // Probability + 1
  FixedModulo jumpLength;  // WalkLength + 1

  // Unsigned and one wider than the parameters, so neither divisor can be 0.
  explicit MotionRules(const ExecutionContext& c)
      : straight(c.intAt(slots::Motion::kType) != 0),
        jumpChance(static_cast<uint64_t>(c.uintAt(slots::Motion::kProbability)) + 1),
        jumpLength(static_cast<uint64_t>(c.uintAt(slots::Motion::kWalkLength)) + 1) {}

  Move draw(RandomGenerator& random) const {
    Move m{randomStep(random), randomStep(random), randomStep(random), 1};
    if (straight && m.dx != 0 && m.dy != 0) {
      if (random.nextUInt() & 1u) {
        m.dx = 0;
      } else {
        m.dy = 0;
      }
    }
    if (jumpChance.of(random.nextUInt()) == 0) m.steps += static_cast<int64_t>(jumpLength.of(random.nextUInt()));
    return m;
  }
};

// A move comes back to the same pixel every side steps, or at every step
// when only the grey level moves. Each pixel's last visit falls within the
// move's last such period, and only what the last visit writes stays: the
// steps before it can be skipped, however long the jump.
int64_t stepsBeforeTheLastPeriod(const Move& m, int64_t side) {
  const int64_t period = m.dx != 0 || m.dy != 0 ? side : 1;
  return m.steps > period ? m.steps - period : 0;
}

}  // namespace

void executeMotion(ExecutionContext& c) {
  using namespace slots::Motion;
  Bitmap* out = beginGenerator(c, kSize);
  if (!out) return;
  out->clear();
  RandomGenerator random(c.uintAt(kSeed));
  const int64_t n = out->side;
  int64_t x = random.nextUInt() % static_cast<uint32_t>(n);
  int64_t y = random.nextUInt() % static_cast<uint32_t>(n);
  // The grey level is drawn below the side but written modulo 100: held
  // there from the start, one step's wrap is a whole modulo.
  int64_t z = (random.nextUInt() % static_cast<uint32_t>(n)) % 100;
  const int64_t moves = (n / 10) * static_cast<int64_t>(c.intAt(kIterations));
  const MotionRules rules(c);
  int64_t budget = kMostMotionSteps;
  for (int64_t i = 0; i < moves; ++i) {
    const Move m = rules.draw(random);
    if (m.steps > budget) {
      log("Motion: walk cut short after %lld steps", static_cast<long long>(kMostMotionSteps));
      return;
    }
    budget -= m.steps;
    // The walk wraps around the edges; the grey level wraps at 100.
    const int64_t skipped = stepsBeforeTheLastPeriod(m, n);
    if (skipped > 0) {
      x = wrapIndex(x + m.dx * skipped, n);
      y = wrapIndex(y + m.dy * skipped, n);
      z = wrapIndex(z + m.dz * skipped, 100);
    }
    for (int64_t s = skipped; s < m.steps; ++s) {
      x = stepWrapped(x, m.dx, n);
      y = stepWrapped(y, m.dy, n);
      z = stepWrapped(z, m.dz, 100);
      writeGrey(out->pixel(static_cast<int>(x), static_cast<int>(y)), static_cast<float>(z) * 0.01f);
    }
  }
}

}  // namespace quib
