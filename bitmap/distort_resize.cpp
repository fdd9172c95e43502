// Resize/Place: the first input scaled into a rectangle of a bitmap of the
// node's own size; everything outside the rectangle is 0.
#include "bitmap/distort.h"
#include "bitmap/filters_common.h"

namespace quib {

void executeResizePlace(ExecutionContext& c) {
  using namespace slots;
  if (c.inputCount < 1 || bitmapInputCount(c) < 1) return;
  auto* out = dynamic_cast<Bitmap*>(c.bitmapOutput);
  if (!out || !out->allocate(sizeFromExponent(c.intAt(ResizePlace::kSize))) || !out->pixels) return;
  const float scale = referenceScale(*out);
  const Bitmap* in = bitmapInputAt(c, 0);
  // An empty input places nothing: place only clears.
  out->place(in ? in->pixels : nullptr, in ? in->side : 0, pixelParam(c, ResizePlace::kPosX, scale),
             pixelParam(c, ResizePlace::kPosY, scale), pixelParam(c, ResizePlace::kSizeX, scale),
             pixelParam(c, ResizePlace::kSizeY, scale), c.uintAt(ResizePlace::kFiltering) != 0);
}

}  // namespace quib
