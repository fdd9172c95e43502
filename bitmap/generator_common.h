// The generator prologue and the conversion of authored pixel parameters.
#pragma once
#include <cstdint>

#include "bitmap/bitmap.h"
#include "bitmap/slots.h"
#include "engine/context.h"

namespace quib {

// Allocates the output at the side given by its Size slot. Null when there
// is nothing to draw into: no bitmap output, a refused side or side 0.
inline Bitmap* beginGenerator(ExecutionContext& c, int sizeSlot) {
  auto* out = dynamic_cast<Bitmap*>(c.bitmapOutput);
  if (!out) return nullptr;
  if (!out->allocate(sizeFromExponent(c.intAt(sizeSlot))) || !out->pixels) return nullptr;
  return out;
}

// A pixel parameter authored for a 512-pixel bitmap, read unsigned, in
// pixels of this bitmap: trunc(value / referenceScale). 64 bits hold every
// result at every allowed side.
inline int64_t authoredPixels(uint32_t value, float scale) {
  return static_cast<int64_t>(static_cast<float>(value) / scale);
}

inline void writeGrey(float* pixel, float v) {
  pixel[0] = v;
  pixel[1] = v;
  pixel[2] = v;
  pixel[3] = v;
}

}  // namespace quib
