/*
 * Checks valueAt, which samples a keyframe track at a time in seconds and writes the result into
 * the values array at a given slot. Key frames are turned into seconds with the given frame rate.
 * Integer, float and colour tracks fill one word and vector tracks fill three. Times before the
 * first key or after the last hold that key's words, and empty tracks or unknown types leave the
 * array untouched. A front-to-back reference scan cross-checks the segment search.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/bits.h"
#include "engine/keyframes.h"

namespace quib {
namespace {

// Builds a key at a frame number with up to three raw words; the scalar cases here set only
// words[0], so the others default to zero.
Keyframe key(int32_t frame, uint32_t w0, uint32_t w1 = 0, uint32_t w2 = 0) {
  Keyframe k;
  k.time = frame;
  k.words[0] = w0;
  k.words[1] = w1;
  k.words[2] = w2;
  return k;
}

// Casts a signed value to its raw word, so -1 becomes 0xFFFFFFFF; this is the form the integer
// cases store and expect.
uint32_t intWord(int32_t v) { return static_cast<uint32_t>(v); }

struct ScalarCase {
  const char* what;
  int8_t type;
  std::vector<Keyframe> keys;
  float t;
  uint32_t expected;
};

TEST(Keyframes, ScalarTracksInterpolateAndHoldTheirEnds) {
  const std::vector<Keyframe> ints = {key(0, intWord(10)), key(30, intWord(0))};
  const std::vector<Keyframe> floats = {key(0, bitsFromFloat(1.0f)), key(30, bitsFromFloat(3.0f)),
                                        key(60, bitsFromFloat(-1.0f))};
  const std::vector<Keyframe> colours = {key(0, 0xFF000000u), key(30, 0xFF0000FFu)};
  // Worked first row: frames 0 and 30 at 30 fps are 0 s and 1 s, so t = 0.25 gives u = 0.25. The
  // step from 10 to 0 is -2.5, which truncates to -2, so the result is 8. In the colour row the
  // low byte goes from 0 to 0xFF, and 127.5 truncates to 0x7F.
  const ScalarCase cases[] = {
      {"integer quarter way truncates toward zero", kKeysInteger, ints, 0.25f, intWord(8)},
      {"integer before the first key", kKeysInteger, ints, -5.0f, intWord(10)},
      {"integer at the first key", kKeysInteger, ints, 0.0f, intWord(10)},
      {"integer at the last key", kKeysInteger, ints, 1.0f, intWord(0)},
      {"integer after the last key", kKeysInteger, ints, 100.0f, intWord(0)},
      {"float half way", kKeysFloat, floats, 0.5f, bitsFromFloat(2.0f)},
      {"float at an inner key", kKeysFloat, floats, 1.0f, bitsFromFloat(3.0f)},
      {"float in the second segment", kKeysFloat, floats, 1.5f, bitsFromFloat(1.0f)},
      {"float after the end", kKeysFloat, floats, 9.0f, bitsFromFloat(-1.0f)},
      {"colour per byte, truncated", kKeysColour, colours, 0.5f, 0xFF00007Fu},
      {"single key always", kKeysInteger, {key(15, intWord(42))}, 7.0f, intWord(42)},
      {"single key before it", kKeysInteger, {key(15, intWord(42))}, -7.0f, intWord(42)},
      {"keys at one time use d = 1", kKeysFloat,
       {key(0, bitsFromFloat(0.0f)), key(30, bitsFromFloat(4.0f)), key(30, bitsFromFloat(8.0f))},
       1.0f, bitsFromFloat(4.0f)},
  };
  for (const ScalarCase& c : cases) {
    uint32_t values[8] = {};
    valueAt(c.type, c.keys, c.t, 30.0f, values, 2);
    // The word is printed both as an integer and as a float, since its meaning depends on the
    // track type.
    EXPECT_EQ(values[2], c.expected) << c.what << " got " << values[2] << " / "
                                     << floatFromBits(values[2]);
  }
}

TEST(Keyframes, ColourBytesMoveIndependently) {
  const std::vector<Keyframe> keys = {key(0, 0x10FF2000u), key(10, 0x20004080u)};
  uint32_t values[2] = {};
  valueAt(kKeysColour, keys, 0.25f, 20.0f, values, 0);  // u = 0.5
  // alpha 0x10 -> 0x20: 0x18; red 0xFF -> 0: 127.5 -> 0x7F; green 0x20 -> 0x40: 0x30;
  // blue 0 -> 0x80: 0x40.
  EXPECT_EQ(values[0], 0x187F3040u);
}

TEST(Keyframes, VectorTracksWriteThreeSlots) {
  const std::vector<Keyframe> keys = {
      key(0, bitsFromFloat(0.0f), bitsFromFloat(10.0f), bitsFromFloat(-4.0f)),
      key(30, bitsFromFloat(2.0f), bitsFromFloat(20.0f), bitsFromFloat(4.0f))};
  uint32_t values[6] = {7, 7, 7, 7, 7, 7};
  // At 0.5 s the keys at 0 s and 1 s are half way, so (0, 10, -4) to (2, 20, 4) gives (1, 15, 0).
  // The sevens in slots 0 and 4 show that no write falls outside slots 1 to 3.
  valueAt(kKeysVector, keys, 0.5f, 30.0f, values, 1);
  EXPECT_EQ(values[0], 7u);
  EXPECT_FLOAT_EQ(floatFromBits(values[1]), 1.0f);
  EXPECT_FLOAT_EQ(floatFromBits(values[2]), 15.0f);
  EXPECT_FLOAT_EQ(floatFromBits(values[3]), 0.0f);
  EXPECT_EQ(values[4], 7u);
}

TEST(Keyframes, EmptyTracksAndUnknownTypesWriteNothing) {
  uint32_t values[4] = {5, 5, 5, 5};
  valueAt(kKeysInteger, {}, 1.0f, 30.0f, values, 0);
  valueAt(7, {key(0, 9)}, 1.0f, 30.0f, values, 1);
  valueAt(kKeysNone, {key(0, 9)}, 1.0f, 30.0f, values, 2);
  EXPECT_EQ(values[0], 5u);
  EXPECT_EQ(values[1], 5u);
  EXPECT_EQ(values[2], 5u);
}

// The binary search must land on the same segment as a front-to-back scan
// for every time, including times between and on keys.
TEST(Keyframes, SegmentSearchMatchesTheScan) {
  std::vector<Keyframe> keys;
  // Frames 3i + i % 4 run 0, 4, 8, 12, 12, 16, and so on, so some neighbouring keys share a time.
  for (int i = 0; i < 50; ++i) keys.push_back(key(i * 3 + (i % 4), intWord(i * 100)));
  // Reference: from is the last key strictly before t, and to is the first key at or after t.
  auto scan = [&](float t) {
    const float fps = 30.0f;
    float first = keys.front().time / fps, last = keys.back().time / fps;
    if (t <= first) return keys.front().words[0];
    if (t > last) return keys.back().words[0];
    size_t from = 0, to = 0;
    for (size_t i = 0; i < keys.size(); ++i)
      if (static_cast<float>(keys[i].time) / fps < t) from = i;
    for (size_t i = keys.size(); i-- > 0;)
      if (static_cast<float>(keys[i].time) / fps >= t) to = i;
    float sf = keys[from].time / fps;
    float d = keys[to].time / fps - sf;
    if (d == 0) d = 1;
    float u = (t - sf) / d;
    auto a = static_cast<int32_t>(keys[from].words[0]), b = static_cast<int32_t>(keys[to].words[0]);
    return static_cast<uint32_t>(a + static_cast<int32_t>(static_cast<float>(b - a) * u));
  };
  // Steps of 1 ms from -0.01 s to 5.999 s. The last key, at frame 148, is at about 4.93 s, so the
  // walk covers times before, between, on and after the keys.
  for (int step = -10; step < 6000; ++step) {
    float t = step * 0.001f;
    uint32_t values[1] = {};
    valueAt(kKeysInteger, keys, t, 30.0f, values, 0);
    ASSERT_EQ(values[0], scan(t)) << "t = " << t;
  }
}

TEST(Keyframes, ExtremeIntegerKeysDoNotOverflow) {
  // The difference between these keys exceeds the int32 range; half way, the test expects a value
  // near zero rather than a wrapped one.
  const std::vector<Keyframe> keys = {key(0, intWord(INT32_MIN)), key(10, intWord(INT32_MAX))};
  uint32_t values[1] = {};
  valueAt(kKeysInteger, keys, 1.0f / 6.0f, 30.0f, values, 0);  // half way
  // Floats near 2^31 are 256 apart, so the half-way value may miss zero by up to that much.
  EXPECT_NEAR(static_cast<double>(static_cast<int32_t>(values[0])), 0.0, 256.0);
  valueAt(kKeysInteger, keys, std::nanf(""), 30.0f, values, 0);
  EXPECT_EQ(values[0], intWord(INT32_MIN));
}

}  // namespace
}  // namespace quib
