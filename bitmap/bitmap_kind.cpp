/*
 * Registers Bitmap as the engine's bitmap output kind, together with an equaliser that resizes the
 * Bitmap outputs in a list to the largest side among them.
 */
#include "bitmap/bitmap_kind.h"

#include <algorithm>
#include <memory>

#include "bitmap/bitmap.h"

namespace quib {

namespace {
std::unique_ptr<OutputObject> makeBitmap() { return std::make_unique<Bitmap>(); }
}  // namespace

void equaliseBitmaps(const std::vector<OutputObject*>& bitmaps) {
  // Fewer than two outputs cannot differ in side.
  if (bitmaps.size() < 2) return;
  int32_t largest = 0;
  for (OutputObject* o : bitmaps) {
    if (auto* b = dynamic_cast<Bitmap*>(o)) largest = std::max(largest, b->side);
  }
  for (OutputObject* o : bitmaps) {
    if (auto* b = dynamic_cast<Bitmap*>(o)) b->resizeTo(largest);
  }
}

void registerBitmapKind() {
  outputKinds().bitmap = makeBitmap;
  outputKinds().equaliseBitmaps = equaliseBitmaps;
}

}  // namespace quib
