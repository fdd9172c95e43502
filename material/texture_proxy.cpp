/*
 * Keeps eight borrowed texture pointers, one per GL texture unit, and binds, unbinds or lists
 * them; setTexture and copyTextures fill the table, and collectTextureSlots filters it through the
 * two helpers above.
 */
#include "material/texture_proxy.h"

#include "gpu/ktexture.h"

namespace quib {

namespace {

bool holdsGLData(const KTexture& texture) { return texture.hasImage && texture.glName() != 0; }

bool mappedThroughUV(const KTexture& texture) {
  // Channel 0 counts as unmapped, and a cube map is never counted, whatever its channel.
  return texture.mappingChannel > 0 && texture.target != GL_TEXTURE_CUBE_MAP;
}

}  // namespace

void KTextureProxy::setTexture(KTexture* texture, int slot) {
  if (slot >= 0 && slot < kTextureSlotCount) textures[slot] = texture;
}

void KTextureProxy::copyTextures(const KTextureProxy& other) { textures = other.textures; }

void KTextureProxy::bindTextures() const {
  for (int slot = 0; slot < kTextureSlotCount; ++slot) {
    if (textures[slot]) textures[slot]->bind(slot);
  }
}

void KTextureProxy::unbindTextures() const {
  for (int slot = kTextureSlotCount - 1; slot >= 0; --slot) {
    if (textures[slot]) textures[slot]->unbind(slot);
  }
}

void KTextureProxy::collectTextureSlots(int32_t indices[kTextureSlotCount], int32_t& count,
                                        bool mappedOnly) const {
  count = 0;
  for (int slot = 0; slot < kTextureSlotCount; ++slot) {
    const KTexture* texture = textures[slot];
    if (!texture || !holdsGLData(*texture)) continue;
    if (mappedOnly && !mappedThroughUV(*texture)) continue;
    // count never exceeds kTextureSlotCount, so indices needs no more than eight entries.
    indices[count++] = slot;
  }
}

}  // namespace quib
