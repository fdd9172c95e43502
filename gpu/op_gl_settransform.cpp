// GL SetTransform: a texture transform and atlas cell over a shared texture.
#include "gpu/ktexture.h"
#include "gpu/texture_operators.h"

namespace quib {
namespace {

enum Slot { kPosition = 0, kRotation = 3, kScale = 6, kAtlasX = 9, kAtlasY = 10, kIndex = 11 };

// Read unsigned; fewer than two cells means no atlas.
int32_t atlasCells(uint32_t value) { return value < 2 ? 1 : static_cast<int32_t>(value); }

}  // namespace

void executeGLSetTransform(ExecutionContext& c) {
  if (c.inputCount != 1 || textureInputCount(c) != 1) return;
  KTexture& out = outputTexture(c);
  if (!out.hasImage) out.shareFrom(inputTexture(c, 0));
  out.atlasX = atlasCells(c.uintAt(kAtlasX));
  out.atlasY = atlasCells(c.uintAt(kAtlasY));
  out.atlasIndex = c.intAt(kIndex);
  out.setTransform(c.vectorAt(kPosition), c.vectorAt(kRotation), c.vectorAt(kScale));
}

}  // namespace quib
