// GL CubeMap from six bitmaps (+X, -X, +Y, -Y, +Z, -Z in link order), or
// rendered from one scene: six views, each into the output texture, which
// keeps the last (-Z) as a 2D image, as documents were made with.
#include "bitmap/bitmap.h"
#include "engine/log.h"
#include "gpu/ktexture.h"
#include "gpu/scene_view.h"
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

// The camera turns of the faces +X, -X, +Y, -Y, +Z, -Z.
constexpr Vec3 kFaceRotations[6] = {{-90, 0, 90}, {90, 0, -90}, {-180, 0, 0},
                                    {0, 0, -180}, {0, 90, 0},   {-180, -90, 0}};

void renderFromScene(ExecutionContext& c, KTexture& out) {
  SceneDrawer draw = sceneDrawer();
  if (!draw) return;
  SceneView view;
  view.fov = 85;
  view.zNear = 0.001f;
  view.zFar = 100;
  view.position = c.vectorAt(kPosition);
  const uint32_t argb = c.colourAt(kColor);
  view.clearColour = {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f,
                      (argb & 0xFF) / 255.0f, 1.0f};
  const int32_t side = sizeFromExponent(c.intAt(kSize));
  for (const Vec3& rotation : kFaceRotations) {
    if (!out.beginRender(side, side, true, c.intAt(kFiltering) != 0, c.intAt(kAnisotropy), false,
                         true))
      return;
    view.rotation = rotation;
    draw(*c.sceneInputs[0], view);
    out.endRender();
  }
  out.cubeCentre = {view.position.x, view.position.y, view.position.z, 0};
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
  } else if (c.sceneInputs.size() == 1) {
    renderFromScene(c, out);
  }
  out.blend = c.intAt(kBlend);
}

}  // namespace quib
