// The Bitmap output kind: how the engine makes a bitmap node's output, and
// how it brings the input bitmaps of one execution to one side.
#pragma once
#include <vector>

#include "engine/output.h"

namespace quib {

// Resizes every input bitmap (nearest neighbour) to the largest side among
// them. The inputs are the input nodes' own outputs: they stay enlarged.
void equaliseBitmaps(const std::vector<OutputObject*>& bitmaps);

// Installs the bitmap maker and the equaliser in outputKinds().
void registerBitmapKind();

}  // namespace quib
