// Textures that render passes share across nodes for the whole run: the
// ping-pong target of the blur chain, the four intermediate images of the
// off-screen camera's depth of field, the noise table as a texture, and
// the grain of PP BRCR.
#pragma once
#include "gpu/ktexture.h"
#include "platform/gl_sampler.h"

namespace quib {

enum class SharedTarget { kBlurPingPong, kDofColour, kDofDepth, kDofHalf, kDofQuarter, kNoiseTable,
                          kGrain, kCount };

// The grain texture's side: it repeats across larger images.
inline constexpr int kGrainSide = 256;

// Made on first use; the blur's ping-pong texture mirrors its edges and
// filters linearly; the grain holds kGrainSide squared texels of evenly
// spread random bytes in every channel, repeats and is read unfiltered.
KTexture& sharedTarget(SharedTarget which);
// The sampler passes bind to read one unit at texel centres.
NearestSampler& nearestSampler();
// Lets go of them all; with the context current, before it goes.
void releaseSharedTargets();

}  // namespace quib
