// Calling a bitmap operator directly: parameter slots, text and output.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "bitmap/slots.h"
#include "engine/bits.h"
#include "engine/catalog.h"
#include "engine/context.h"

namespace quib {

// Works like FilterCall without inputs. run rebuilds the context each time, pointing it into slots
// and text rather than copying them.
struct OperatorCall {
  std::vector<uint32_t> slots = std::vector<uint32_t>(64, 0);
  std::string text;
  bool hasText = false;
  Bitmap output;
  ExecutionContext context;

  OperatorCall& set(int slot, int32_t v) {
    slots[slot] = static_cast<uint32_t>(v);
    return *this;
  }
  OperatorCall& setFloat(int slot, float f) {
    slots[slot] = bitsFromFloat(f);
    return *this;
  }
  OperatorCall& setText(const std::string& t) {
    text = t;
    hasText = true;
    return *this;
  }

  Bitmap& run(ExecuteFn fn) {
    context = ExecutionContext{};
    context.currentValues = slots.data();
    context.text = hasText ? &text : nullptr;
    context.bitmapOutput = &output;
    fn(context);
    return output;
  }
};

// Checks that red = green = blue = alpha in every pixel. An empty bitmap passes.
inline bool allChannelsEqual(const Bitmap& b) {
  for (int32_t i = 0; i < b.pixelCount; ++i) {
    const float* p = b.pixels + i * 4;
    if (p[1] != p[0] || p[2] != p[0] || p[3] != p[0]) return false;
  }
  return true;
}

}  // namespace quib
