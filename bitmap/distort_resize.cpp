// Resize/Place: the first input scaled into a rectangle of a bitmap of the
// node's own size; everything outside the rectangle is 0.
#include "bitmap/distort.h"
#include "bitmap/filters_common.h"

namespace quib {

void executeResizePlace(ExecutionContext& c) {
  if (c.inputCount < 1 || bitmapInputCount(c) < 1) return;
  auto* out = dynamic_cast<Bitmap*>(c.bitmapOutput);
  if (!out || !out->allocate(sizeFromExponent(c.intAt(0))) || !out->pixels) return;
  const float scale = referenceScale(*out);
  const Bitmap* in = bitmapInputAt(c, 0);
  // An empty input places nothing: place only clears.
  out->place(in ? in->pixels : nullptr, in ? in->side : 0, pixelParam(c, 2, scale),
             pixelParam(c, 3, scale), pixelParam(c, 4, scale), pixelParam(c, 5, scale),
             c.uintAt(1) != 0);
}

}  // namespace quib
