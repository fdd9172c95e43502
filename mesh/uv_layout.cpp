// The UV layout: a channel's faces drawn flat in texture space, filled white
// with red outlines, read back into a bitmap (the "UV" generator).
#include <memory>

#include "bitmap/generator_common.h"
#include "engine/context.h"
#include "engine/log.h"
#include "material/kmaterial.h"
#include "mesh/kobject.h"
#include "mesh/modifier_operators.h"
#include "mesh/modifier_slots.h"
#include "mesh/object_list.h"
#include "platform/gl.h"

namespace quib {

namespace {

// An off-screen colour and depth target of side × side, bound while it lives.
class LayoutTarget {
 public:
  explicit LayoutTarget(int32_t side) {
    const GLExtensions& x = glx();
    if (!x.glGenFramebuffersEXT || !x.glGenRenderbuffersEXT) return;
    glGetIntegerv(GL_VIEWPORT, viewport_);
    x.glGenFramebuffersEXT(1, &framebuffer_);
    x.glGenRenderbuffersEXT(2, renderbuffers_);
    x.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
    x.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffers_[0]);
    x.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA32F_ARB, side, side);
    x.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                   GL_RENDERBUFFER_EXT, renderbuffers_[0]);
    x.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffers_[1]);
    x.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, side, side);
    x.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT,
                                   GL_RENDERBUFFER_EXT, renderbuffers_[1]);
    x.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    complete_ = x.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    glViewport(0, 0, side, side);
  }
  ~LayoutTarget() {
    const GLExtensions& x = glx();
    if (!framebuffer_) return;
    x.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    x.glDeleteRenderbuffersEXT(2, renderbuffers_);
    x.glDeleteFramebuffersEXT(1, &framebuffer_);
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
  }
  LayoutTarget(const LayoutTarget&) = delete;
  LayoutTarget& operator=(const LayoutTarget&) = delete;
  bool complete() const { return complete_; }

 private:
  GLuint framebuffer_ = 0;
  GLuint renderbuffers_[2] = {};
  GLint viewport_[4] = {};
  bool complete_ = false;
};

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
  LayoutTarget target(side);
  if (!target.complete()) {
    log("UV: no off-screen target of side %d; the layout is not drawn", side);
    return;
  }
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -1, 10);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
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
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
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
