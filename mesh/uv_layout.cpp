// The UV layout: a channel's faces drawn flat in texture space, filled white
// with red outlines, read back into a bitmap (the "UV" generator).
#include <memory>

#include "bitmap/generator_common.h"
#include "engine/context.h"
#include "engine/log.h"
#include "gpu/ktexture.h"
#include "material/kmaterial.h"
#include "mesh/kobject.h"
#include "mesh/modifier_operators.h"
#include "mesh/modifier_slots.h"
#include "mesh/object_list.h"
#include "platform/gl.h"

namespace quib {

namespace {

constexpr float kOffsets[5][2] = {{-1, -1}, {1, -1}, {-1, 1}, {-3, -1}, {-1, -3}};

bool outsideTarget(float x, float y) { return x < -1 || x > 1 || y < -1 || y > 1; }

// Each face at the first offset, and at all five when it reaches past the
// target there (so coordinates beyond 0 … 1 wrap into view).
void drawFaces(const UVChannel& channel, int32_t faceCount) {
  glBegin(GL_TRIANGLES);
  for (int32_t f = 0; f < faceCount; ++f) {
    const Vec4* t = &channel.uv[static_cast<size_t>(f) * 3];
    bool outside = false;
    for (int k = 0; k < 3; ++k) {
      outside |= outsideTarget(2 * t[k].x + kOffsets[0][0], -2 * t[k].y + kOffsets[0][1]);
    }
    const int offsets = outside ? 5 : 1;
    for (int o = 0; o < offsets; ++o) {
      for (int k = 0; k < 3; ++k) {
        glVertex2f(2 * t[k].x + kOffsets[o][0], -2 * t[k].y + kOffsets[o][1]);
      }
    }
  }
  glEnd();
}

}  // namespace

void KObject::DrawUVLayout(int32_t channel, int32_t side, float* out) {
  const int32_t index = channel - 1;
  if (index < 0 || index >= kUVChannelCount || !uvChannels[index] || side <= 0 || !out) return;
  const UVChannel& uv = *uvChannels[index];
  const int32_t faceCount = std::min(FaceCount(), uv.uvFaceCount());
  // The layout is drawn into a texture's render target and read back
  // while it is bound.
  KTexture target;
  if (!target.beginRender(side, side, false, false, 0, true, true)) {
    log("UV: no off-screen target of side %d; the layout is not drawn", side);
    return;
  }
  {
    ViewportOrthoScope ortho;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    KMaterial material;
    material.state.cullMode = 0;
    material.state.depthTest = false;
    material.lightMode = 0;
    material.diffuse = {1, 1, 1, 1};
    material.apply(0);
    drawFaces(uv, faceCount);
    material.state.wireframe = true;
    material.diffuse = {1, 0, 0, 1};
    material.apply(0);
    drawFaces(uv, faceCount);
    material.restore();
    glReadPixels(0, 0, side, side, GL_RGBA, GL_FLOAT, out);
  }
  target.endRender();
}

void executeUVLayout(ExecutionContext& c) {
  using namespace slots::UVLayout;
  if (c.inputCount != 1) return;  // exactly one input of any kind
  ensureGLReady();
  Bitmap* bitmap = beginGenerator(c, kSize);
  if (!bitmap) return;
  bitmap->clear();  // a channel that does not exist leaves transparent black
  ObjectList* objects = inputObjectList(c, 0);
  if (!objects) return;
  for (const auto& object : *objects) object->DrawUVLayout(c.intAt(kChannel), bitmap->side,
                                                          bitmap->pixels);
}

}  // namespace quib
