/*
 * Copies the binding settings shared by the texture operators from the parameters into a KTexture,
 * at the slot numbers each operator class supplies.
 */
#include "gpu/texture_parameters.h"

#include "bitmap/bitmap.h"

namespace quib {

void decodeColourTo(uint32_t argb, float out[4]) {
  // The same decoding as the bitmap operators' colour parameters.
  const RGBA c = decodeColour(argb);
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

void applyBindingParameters(const ExecutionContext& context, const BindingSlots& slots,
                            KTexture& texture) {
  // Stored unclamped; bind clamps blend and the wrap modes to 0 to 4 later.
  texture.blend = context.intAt(slots.blend);
  texture.mappingChannel = context.intAt(slots.mappingChannel);
  texture.wrapS = context.intAt(slots.wrapS);
  texture.wrapT = context.intAt(slots.wrapT);
  // Any nonzero value selects eye space.
  texture.eyeSpace = context.intAt(slots.eyeSpace) != 0;
  decodeColourTo(context.colourAt(slots.borderColor), texture.borderColor);
  decodeColourTo(context.colourAt(slots.blendColor), texture.blendColor);
}

}  // namespace quib
