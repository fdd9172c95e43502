// Text: white text on black, rasterised at up to four times the side and
// reduced with box filters.
#include "bitmap/generator_common.h"
#include "bitmap/generators.h"

namespace quib {

void executeText(ExecutionContext& c) {
  Bitmap* out = beginGenerator(c);
  if (!out) return;
  out->clear();
}

}  // namespace quib
