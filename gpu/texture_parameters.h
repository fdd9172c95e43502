// The binding settings that GL Texture and GL Texture PNG read from their
// parameters, at the slots each class has them.
#pragma once
#include "engine/context.h"
#include "gpu/ktexture.h"

namespace quib {

struct BindingSlots {
  int blend, mappingChannel, wrapS, wrapT, eyeSpace, borderColor, blendColor;
};

// Blend, mapping channel, wrap modes, eye space and both colours.
void applyBindingParameters(const ExecutionContext& context, const BindingSlots& slots,
                            KTexture& texture);

// ARGB bits to R, G, B, A floats, each byte / 255.
void decodeColourTo(uint32_t argb, float out[4]);

}  // namespace quib
