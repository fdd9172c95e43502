// Textures that render passes share across nodes for the whole run: the
// ping-pong target of the blur chain, the four intermediate images of the
// off-screen camera's depth of field, and the noise table as a texture.
#pragma once
#include "gpu/ktexture.h"

namespace quib {

enum class SharedTarget { kBlurPingPong, kDofColour, kDofDepth, kDofHalf, kDofQuarter, kNoiseTable,
                          kCount };

// Made on first use; the blur's ping-pong texture mirrors its edges and
// filters linearly.
KTexture& sharedTarget(SharedTarget which);
// Lets go of them all; with the context current, before it goes.
void releaseSharedTargets();

}  // namespace quib
