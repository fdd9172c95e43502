// Calling a filter, distortion or combiner directly: input bitmaps,
// parameter slots and the output, without the engine.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "bitmap/slots.h"
#include "engine/bits.h"
#include "engine/catalog.h"
#include "engine/context.h"

namespace quib::filtertest {

struct Pixel {
  float r = 0, g = 0, b = 0, a = 0;
};

// Calls f once per pixel, in row-major order with y outer. A stateful f such as the one in
// patternBitmap relies on this order.
inline std::unique_ptr<Bitmap> makeBitmap(int side, const std::function<Pixel(int, int)>& f) {
  auto b = std::make_unique<Bitmap>();
  b->allocate(side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const Pixel p = f(x, y);
      float* o = b->pixel(x, y);
      o[0] = p.r, o[1] = p.g, o[2] = p.b, o[3] = p.a;
    }
  }
  return b;
}

inline std::unique_ptr<Bitmap> flatBitmap(int side, Pixel p) {
  return makeBitmap(side, [=](int, int) { return p; });
}

// A fixed pseudo-random pattern, different in every channel.
inline std::unique_ptr<Bitmap> patternBitmap(int side, uint32_t seed = 1) {
  // The seed is scaled and offset by 1, and each draw then advances a 32-bit linear congruential
  // state. The top 24 bits divided by 2^24 give a value in [0, 1) that a float holds exactly.
  uint32_t state = seed * 2654435761u + 1;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  };
  // A braced initialiser evaluates its elements left to right, so r, g, b and a take four
  // consecutive draws.
  return makeBitmap(side, [&](int, int) { return Pixel{next(), next(), next(), next()}; });
}

struct FilterCall {
  // Slots start zeroed, so any parameter a test does not set reads as 0. set keeps only the low 32
  // bits of v, while setFloat stores the float's bit pattern.
  std::vector<uint32_t> slots = std::vector<uint32_t>(64, 0);
  std::vector<std::unique_ptr<Bitmap>> inputs;
  std::string text;
  bool hasText = false;
  // Raises inputCount without adding entries to bitmapInputs, so a filter can see more inputs than
  // there are bitmaps.
  int otherInputs = 0;  // inputs of other kinds, counted but not in the bitmap table
  Bitmap output;
  ExecutionContext context;

  FilterCall& set(int slot, int64_t v) {
    slots[slot] = static_cast<uint32_t>(v);
    return *this;
  }
  FilterCall& setFloat(int slot, float f) {
    slots[slot] = bitsFromFloat(f);
    return *this;
  }
  FilterCall& setText(const std::string& t) {
    text = t;
    hasText = true;
    return *this;
  }
  FilterCall& input(std::unique_ptr<Bitmap> b) {
    inputs.push_back(std::move(b));
    return *this;
  }
  const Bitmap& in(int i = 0) const { return *inputs[i]; }

  // context is rebuilt on every run, so a second run does not append duplicate bitmap pointers.
  // The context points into slots, text and inputs rather than copying them, and the returned
  // reference is this object's own output.
  Bitmap& run(ExecuteFn fn) {
    context = ExecutionContext{};
    context.currentValues = slots.data();
    context.text = hasText ? &text : nullptr;
    context.bitmapOutput = &output;
    context.inputCount = static_cast<int>(inputs.size()) + otherInputs;
    for (auto& b : inputs) context.bitmapInputs.push_back(b.get());
    fn(context);
    return output;
  }
};

inline const float* at(const Bitmap& b, int x, int y) { return b.pixel(x, y); }

// Every value of a within tolerance of the matching value of b.
inline ::testing::AssertionResult nearBitmaps(const Bitmap& a, const Bitmap& b, float tolerance) {
  if (a.side != b.side) {
    return ::testing::AssertionFailure() << "sides " << a.side << " and " << b.side;
  }
  for (int32_t i = 0; i < a.valueCount; ++i) {
    // The negated <= test makes a NaN on either side count as a mismatch.
    if (!(std::fabs(a.pixels[i] - b.pixels[i]) <= tolerance)) {
      return ::testing::AssertionFailure()
             << "value " << i << " (pixel " << i / 4 << ", channel " << i % 4
             << "): " << a.pixels[i] << " vs " << b.pixels[i];
    }
  }
  return ::testing::AssertionSuccess();
}

// Every value of b maps through f to the matching value of out.
template <class F>
::testing::AssertionResult mapsValues(const Bitmap& in, const Bitmap& out, F f, float tolerance) {
  if (in.side != out.side) {
    return ::testing::AssertionFailure() << "sides " << in.side << " and " << out.side;
  }
  for (int32_t i = 0; i < in.valueCount; ++i) {
    // f gets each input value together with its channel index, 0 to 3.
    const float expected = f(in.pixels[i], i % 4);
    if (!(std::fabs(out.pixels[i] - expected) <= tolerance)) {
      return ::testing::AssertionFailure() << "value " << i << " from " << in.pixels[i] << ": "
                                           << out.pixels[i] << ", expected " << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quib::filtertest

#include "engine/log.h"

namespace quib::filtertest {

// Collects the log lines written while it lives.
struct LogCapture {
  std::vector<std::string> lines;
  LogCapture() {
    // The sink captures this, which is why copying is deleted: a copy would leave the sink writing
    // into the original object.
    setLogSink([this](const char* text) { lines.emplace_back(text); });
  }
  // Installing an empty sink on destruction stops writes into lines once this object is gone.
  ~LogCapture() { setLogSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
};

}  // namespace quib::filtertest
