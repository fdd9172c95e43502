// GL Texture: a bitmap becomes a texture, or another texture is shared with
// new binding settings.
#include "bitmap/bitmap.h"
#include "gpu/ktexture.h"
#include "gpu/slots.h"
#include "gpu/texture_operators.h"
#include "gpu/texture_parameters.h"
#include "platform/gl.h"

namespace quib {
void executeGLTexture(ExecutionContext& c) {
  using namespace slots::GLTexture;
  ensureGLReady();
  if (c.inputCount < 1) return;
  KTexture& out = outputTexture(c);
  // A bitmap input wins over a texture input.
  if (bitmapInputCount(c) > 0) {
    Bitmap& bitmap = inputBitmap(c, 0);
    // An empty bitmap leaves the previously uploaded texture in place.
    if (bitmap.pixels != nullptr && bitmap.side > 0)
      out.upload2D(bitmap.side, bitmap.side, GL_RGBA, GL_FLOAT, c.intAt(kMipMap) != 0,
                   c.intAt(kFiltering) != 0, bitmap.pixels, c.intAt(kAnisotropy),
                   c.intAt(kHDR) != 0);
  } else if (textureInputCount(c) > 0) {
    out.shareFrom(inputTexture(c, 0));
  }
  // Cleared even after shareFrom, which copies the flag from the source.
  out.isRenderTarget = false;
  // Applied last, so these parameters override what shareFrom copied.
  applyBindingParameters(c, {kBlend, kMappingChannel, kWrapS, kWrapT, kEyeSpace, kBorderColor,
                             kBlendColor},
                         out);
}

}  // namespace quib
