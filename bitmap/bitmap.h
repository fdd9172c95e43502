// The floating-point bitmap: a square image of four floats (R, G, B, A)
// per pixel, row 0 on top.
#pragma once
#include <cstdint>

#include "engine/context.h"
#include "engine/output.h"

namespace quib {

class Bitmap : public OutputObject {
 public:
  int32_t side = 0;
  int32_t pixelCount = 0;
  int32_t rowStride = 0;
  int32_t valueCount = 0;
  float* pixels = nullptr;  // 16-byte aligned, valueCount floats, or null

  Bitmap() = default;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  ~Bitmap() override { release(); }

  void release();
  // The pixels go (the side becomes 0) until the node runs again.
  void dropContents() override;
  // Contents undefined: the same side keeps its storage, another side takes
  // a kept block of that side or a new one. A side above 8192 (or below 0)
  // is refused: side 0, a log line, and false.
  bool allocate(int32_t newSide);
  void resizeTo(int32_t newSide);
  // Clears the whole bitmap, then scales the square source image into the
  // rectangle (x, y, w, h), cropped to the bitmap. A null source only clears.
  void place(const float* src, int32_t srcSide, int x, int y, int w, int h, bool bilinear);
  void clear();  // every float to 0

  float* pixel(int x, int y) { return pixels + (static_cast<int64_t>(y) * side + x) * 4; }
  const float* pixel(int x, int y) const {
    return pixels + (static_cast<int64_t>(y) * side + x) * 4;
  }

 private:
  void setSide(int32_t newSide);
};

// Shared functions of bitmap operators.
int32_t sizeFromExponent(int32_t size);        // 2^(Size + 4)
float referenceScale(const Bitmap& output);    // 512 / side
int32_t octaveOffset(int32_t side);            // trunc(log2(512 / side))
int64_t fitSide(int64_t w, int64_t h);         // smallest covering power of two
struct RGBA {
  float r = 0, g = 0, b = 0, a = 0;
};
RGBA decodeColour(uint32_t argb);              // each byte x 1/255
RGBA colourSlot(const ExecutionContext& context, int slot);  // the colour parameter at slot

// Typed access to the execution context's bitmap tables.
inline Bitmap& outputBitmap(ExecutionContext& c) { return *static_cast<Bitmap*>(c.bitmapOutput); }
inline Bitmap& inputBitmap(ExecutionContext& c, int i) {
  return *static_cast<Bitmap*>(c.bitmapInputs[i]);
}
inline int bitmapInputCount(const ExecutionContext& c) {
  return static_cast<int>(c.bitmapInputs.size());
}

}  // namespace quib
