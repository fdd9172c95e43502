// GL SetTransform: a texture transform and atlas cell over a shared texture.
#include "gpu/ktexture.h"
#include "gpu/slots.h"
#include "gpu/texture_operators.h"

namespace quib {
namespace {

using namespace slots::GLSetTransform;

// Read unsigned; fewer than two cells means no atlas.
int32_t atlasCells(uint32_t value) { return value < 2 ? 1 : static_cast<int32_t>(value); }

}  // namespace

void executeGLSetTransform(ExecutionContext& c) {
  if (c.inputCount != 1 || textureInputCount(c) != 1) return;
  KTexture& out = outputTexture(c);
  if (!out.hasImage) out.shareFrom(inputTexture(c, 0));
  out.atlasX = atlasCells(c.uintAt(kUVAtlasSizeX));
  out.atlasY = atlasCells(c.uintAt(kUVAtlasSizeY));
  out.atlasIndex = c.intAt(kUVIndex);
  out.setTransform(c.vectorAt(kPosition), c.vectorAt(kRotation), c.vectorAt(kScale));
}

}  // namespace quib
