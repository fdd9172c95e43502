/*
 * Checks the random and arithmetic helpers that the bitmap generators depend on. RandomGenerator
 * is compared with fixed first outputs, with its default seed and with std::mt19937 loaded from
 * the same state. It is also checked on reseeding and on the double, float and centred draws built
 * from its words. NoiseTable is checked against universalTestValue, for one-time build, index
 * wrapping and range. FixedModulo is compared with the % operator.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "bitmap/fixed_modulo.h"
#include "bitmap/random.h"

namespace quib {
namespace {

TEST(RandomGenerator, FirstOutputsOfPublishedSeeds) {
  struct Case {
    uint32_t seed;
    uint32_t first[3];
  };
  const Case cases[] = {
      {4357, {2867219139u, 1585203162u, 3113124129u}},
      {0, {477480905u, 3667282373u, 2229421029u}},
  };
  for (const Case& c : cases) {
    // Each seed gets a fresh generator, so the three expected words are its very first outputs.
    RandomGenerator g(c.seed);
    for (uint32_t expected : c.first) EXPECT_EQ(g.nextUInt(), expected) << "seed " << c.seed;
  }
}

TEST(RandomGenerator, DefaultSeedIs4357) {
  RandomGenerator a, b(4357);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.nextUInt(), b.nextUInt());
}

// The recurrence and tempering checked against an independent MT19937 with
// the same state loaded, across several regenerations.
TEST(RandomGenerator, MatchesStandardTwisterFromSameState) {
  for (uint32_t seed : {0u, 1u, 23u, 4357u, 0xFFFFFFFFu}) {
    RandomGenerator ours(seed);
    std::stringstream text;
    // The 624 state words are written as text in the form that std::mt19937's stream extraction
    // reads back, followed by 624 as the position.
    for (uint32_t word : ours.state) text << word << ' ';
    text << 624;
    std::mt19937 reference;
    text >> reference;
    ASSERT_FALSE(text.fail());
    // 3000 draws cross the 624-word block boundary four times, so regeneration is compared as well
    // as tempering.
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(ours.nextUInt(), reference()) << "draw " << i;
  }
}

TEST(RandomGenerator, ReseedingRestartsTheSequence) {
  RandomGenerator g(99);
  const uint32_t first = g.nextUInt();
  // 700 draws pass one regeneration, so seed must rebuild the whole state and not just rewind the
  // position.
  for (int i = 0; i < 700; ++i) g.nextUInt();
  g.seed(99);
  EXPECT_EQ(g.nextUInt(), first);
}

TEST(RandomGenerator, DerivedDrawsUseTheWordQuotient) {
  RandomGenerator words(7), doubles(7), floats(7), around(7);
  for (int i = 0; i < 100; ++i) {
    const uint32_t w = words.nextUInt();
    // Dividing by 2^32 - 1 maps the largest word to exactly 1.0; the float draw is that double
    // rounded.
    const double q = w / 4294967295.0;
    EXPECT_EQ(doubles.nextDouble(), q);
    EXPECT_EQ(floats.nextFloat(), static_cast<float>(q));
  }
  RandomGenerator pairs(7);
  for (int i = 0; i < 50; ++i) {
    const double a = pairs.nextDouble();
    const double b = pairs.nextDouble();
    // nextAround consumes two doubles, a then b, which the separate pairs generator replays in
    // order.
    const double v = around.nextAround(0.5f);
    EXPECT_EQ(v, 0.5 + (b - 0.5) * (a - 0.5));
    // Each factor lies in -0.5..0.5, so the product lies in -0.25..0.25 and the result in
    // 0.25..0.75.
    EXPECT_GE(v, 0.25);
    EXPECT_LE(v, 0.75);
  }
}

// The published test of the universal generator: seeded with 1802 and 9373,
// after 20000 draws the next six, times 2^24, are these whole numbers.
TEST(NoiseTable, UniversalGeneratorPublishedValues) {
  const float expected[] = {6533892.0f, 14220222.0f, 7275067.0f,
                            6172232.0f, 8354498.0f,  10633180.0f};
  for (int n = 0; n < 6; ++n) {
    // Scaling by 2^24 turns the draws into whole numbers, so exact float equality can be used.
    EXPECT_EQ(universalTestValue(1802, 9373, 20000 + n) * 16777216.0f, expected[n]) << n;
  }
}

TEST(NoiseTable, BuiltOnceWithValuesInRange) {
  NoiseTable& table = noiseTable();
  table.build();
  ASSERT_TRUE(table.built());
  // Table entries map the generator's 0..1 value to -1..1 via 2u - 1.
  EXPECT_EQ(table.value(0), 2.0f * universalTestValue(1802, 9373, 0) - 1.0f);
  EXPECT_EQ(table.value(12345), 2.0f * universalTestValue(1802, 9373, 12345) - 1.0f);
  const float before = table.value(77);
  // A second build must leave existing values unchanged.
  table.build();
  EXPECT_EQ(table.value(77), before);
  // Indices wrap at 2^18.
  EXPECT_EQ(table.value(5 + NoiseTable::kSize), table.value(5));
  // 0xFFFFFFFF modulo 2^18 is kSize - 1, so the largest index lands on the last entry.
  EXPECT_EQ(table.value(0xFFFFFFFFu), table.value(NoiseTable::kSize - 1));
  float lo = 1, hi = -1;
  for (uint32_t i = 0; i < NoiseTable::kSize; ++i) {
    lo = std::min(lo, table.value(i));
    hi = std::max(hi, table.value(i));
  }
  EXPECT_GE(lo, -1.0f);
  EXPECT_LE(hi, 1.0f);
  // The extremes must come within 0.01 of both ends, so the full range is used.
  EXPECT_LT(lo, -0.99f);
  EXPECT_GT(hi, 0.99f);
}

// The multiplication modulo equals %, at the ends of both ranges and on
// random values, for divisors from 1 to 2^32.
TEST(FixedModulo, EqualsTheRemainder) {
  // The last divisor exceeds every 32-bit value, so the remainder must equal a itself; divisor 1
  // must always give 0.
  const uint64_t divisors[] = {1, 2, 3, 7, 100, 255, 256, 65537, 0x7FFFFFFF, 0x80000000,
                               0xFFFFFFFE, 0xFFFFFFFF, uint64_t{1} << 32};
  RandomGenerator random(5);
  for (uint64_t d : divisors) {
    const FixedModulo modulo(d);
    for (uint32_t a : {0u, 1u, 2u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu})
      EXPECT_EQ(modulo.of(a), a % d) << a << " % " << d;
    // The random operands come from one generator shared across divisors, so each divisor sees
    // different values.
    for (int i = 0; i < 100000; ++i) {
      const uint32_t a = random.nextUInt();
      ASSERT_EQ(modulo.of(a), a % d) << a << " % " << d;
    }
  }
}

}  // namespace
}  // namespace quib
