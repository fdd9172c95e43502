/*
 * Computes a parameter's animated value at time t from its track and writes it into the value
 * slots: three slots for vector tracks, one otherwise. A key's time is its frame number divided by
 * fps. A time at or before the first key, or after the last, holds that key's words, and a time
 * between keys interpolates linearly between its two neighbours by track type. Empty tracks and
 * unknown types leave the slots untouched.
 */
#include "engine/keyframes.h"

#include <cmath>
#include <limits>

#include "engine/bits.h"

namespace quib {

namespace {

float keyTime(const Keyframe& key, float fps) { return static_cast<float>(key.time) / fps; }

// Truncation toward zero that saturates instead of overflowing.
int64_t truncateSaturated(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 9.2e18f) return std::numeric_limits<int64_t>::max();
  if (value <= -9.2e18f) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

uint32_t interpolateInteger(uint32_t from, uint32_t to, float u) {
  auto a = static_cast<int64_t>(static_cast<int32_t>(from));
  auto b = static_cast<int64_t>(static_cast<int32_t>(to));
  int64_t step = truncateSaturated(static_cast<float>(b - a) * u);
  return static_cast<uint32_t>(a + step);  // wraps like the 32-bit slot it lands in
}

uint32_t interpolateFloat(uint32_t from, uint32_t to, float u) {
  float a = floatFromBits(from), b = floatFromBits(to);
  return bitsFromFloat(a + (b - a) * u);
}

// Each of the four bytes is interpolated on its own and masked back to 8 bits: 0x10 to 0x30 at u =
// 0.5 gives 0x20.
uint32_t interpolateColour(uint32_t from, uint32_t to, float u) {
  uint32_t packed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    int a = static_cast<int>((from >> shift) & 0xFF);
    int b = static_cast<int>((to >> shift) & 0xFF);
    auto c = static_cast<uint32_t>(truncateSaturated(static_cast<float>(a) + static_cast<float>(b - a) * u));
    packed |= (c & 0xFF) << shift;
  }
  return packed;
}

void writeKey(int8_t type, const Keyframe& key, uint32_t* values, int slot) {
  // Only vector tracks write the second and third words.
  values[slot] = key.words[0];
  if (type == kKeysVector) {
    values[slot + 1] = key.words[1];
    values[slot + 2] = key.words[2];
  }
}

void writeBetween(int8_t type, const Keyframe& from, const Keyframe& to, float u, uint32_t* values,
                  int slot) {
  switch (type) {
    case kKeysInteger: values[slot] = interpolateInteger(from.words[0], to.words[0], u); break;
    case kKeysFloat: values[slot] = interpolateFloat(from.words[0], to.words[0], u); break;
    case kKeysColour: values[slot] = interpolateColour(from.words[0], to.words[0], u); break;
    case kKeysVector:
      for (int i = 0; i < 3; ++i)
        values[slot + i] = interpolateFloat(from.words[i], to.words[i], u);
      break;
    default: break;
  }
}

bool knownType(int8_t type) {
  return type == kKeysInteger || type == kKeysFloat || type == kKeysColour || type == kKeysVector;
}

// The first key whose time is at or after t; keys are in time order, so
// this is the scan's "to" key and the one before it the "from" key.
size_t firstKeyAtOrAfter(const std::vector<Keyframe>& keys, float t, float fps) {
  size_t lo = 0, hi = keys.size();
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (keyTime(keys[mid], fps) < t)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

}  // namespace

void valueAt(int8_t type, const std::vector<Keyframe>& keys, float t, float fps, uint32_t* values,
             int slot) {
  if (keys.empty() || !knownType(type)) return;
  float first = keyTime(keys.front(), fps);
  float last = keyTime(keys.back(), fps);
  // A time that is not a number holds the first key rather than reading
  // outside the track.
  if (t <= first || std::isnan(t)) return writeKey(type, keys.front(), values, slot);
  if (t > last) return writeKey(type, keys.back(), values, slot);
  size_t to = firstKeyAtOrAfter(keys, t, fps);
  // Holds the nearest end key should the search land outside 1 to size - 1.
  if (to == 0 || to >= keys.size()) return writeKey(type, keys[to == 0 ? 0 : keys.size() - 1], values, slot);
  const Keyframe& fromKey = keys[to - 1];
  const Keyframe& toKey = keys[to];
  float sFrom = keyTime(fromKey, fps);
  float d = keyTime(toKey, fps) - sFrom;
  // Two keys at the same time would divide by zero.
  if (d == 0) d = 1;
  // At 25 fps with keys at frames 25 and 75 (1 s and 3 s), t = 2 gives u = 0.5.
  float u = (t - sFrom) / d;
  writeBetween(type, fromKey, toKey, u, values, slot);
}

}  // namespace quib
