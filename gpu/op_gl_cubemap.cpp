// GL CubeMap from six bitmaps (+X, -X, +Y, -Y, +Z, -Z in link order). The
// path that renders the faces from a scene belongs to the render surfaces.
#include "bitmap/bitmap.h"
#include "engine/log.h"
#include "gpu/ktexture.h"
#include "gpu/slots.h"
#include "gpu/texture_operators.h"
#include "platform/gl.h"

namespace quib {
namespace {

using namespace slots::GLCubeMap;

// The six faces must be present and of one side (the engine brings them to
// one side before the call).
bool facesUsable(ExecutionContext& c) {
  const int32_t side = inputBitmap(c, 0).side;
  for (int i = 0; i < 6; ++i) {
    const Bitmap& face = inputBitmap(c, i);
    if (face.pixels == nullptr || face.side != side || side <= 0) {
      log("GL CubeMap: face %d has no image of side %d; cube map not built\n", i, side);
      return false;
    }
  }
  return true;
}

}  // namespace

void executeGLCubeMap(ExecutionContext& c) {
  ensureGLReady();
  KTexture& out = outputTexture(c);
  if (bitmapInputCount(c) == 6 && facesUsable(c)) {
    void* faces[6];
    for (int i = 0; i < 6; ++i) faces[i] = inputBitmap(c, i).pixels;
    // The node keeps its output: the upload lets go of the previous texture.
    out.uploadCube(inputBitmap(c, 0).side, GL_RGBA, GL_FLOAT, c.intAt(kMipMap) != 0,
                   c.intAt(kFiltering) != 0, faces, c.intAt(kAnisotropy));
  }
  out.blend = c.intAt(kBlend);
}

}  // namespace quib
