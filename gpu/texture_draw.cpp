// Drawing a texture as one quad that fills the view on its shorter axis.
#include "gpu/ktexture.h"

namespace quib {
namespace {

struct QuadExtent {
  float x, y;  // half-sizes
};

// The shorter axis spans -1 to 1 and the longer grows: 200x100 gives aspect 2 and half-sizes {2,
// 1}; 100x200 gives 0.5 and {1, 2}.
QuadExtent fittedExtent(int32_t width, int32_t height, bool keepAspect) {
  float aspect = 1.0f;
  if (keepAspect && height != 0) aspect = static_cast<float>(width) / static_cast<float>(height);
  // Also covers a zero or negative width.
  if (!(aspect > 0.0f)) aspect = 1.0f;  // an empty texture draws square
  if (aspect < 1.0f) return {1.0f, 1.0f / aspect};
  return {aspect, 1.0f};
}

}  // namespace

void KTexture::drawFitted(bool keepAspect) const {
  const QuadExtent e = fittedExtent(width, height, keepAspect);
  // A texture rendered smaller than its storage fills only part of it.
  float su = 1.0f, sv = 1.0f;
  int32_t storageW = 0, storageH = 0;
  // Example: a 300x200 image in 512x512 storage gives su 300/512 = 0.586 and sv 200/512 = 0.391,
  // so only the drawn corner is shown.
  if (isRenderTarget && renderTarget && renderTarget->colourTextureSize(storageW, storageH) &&
      storageW > 0 && storageH > 0) {
    su = static_cast<float>(width) / static_cast<float>(storageW);
    sv = static_cast<float>(height) / static_cast<float>(storageH);
  }
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(-e.x, -e.y, 0.0f);
  glTexCoord2f(su, 0.0f);
  glVertex3f(e.x, -e.y, 0.0f);
  glTexCoord2f(su, sv);
  glVertex3f(e.x, e.y, 0.0f);
  glTexCoord2f(0.0f, sv);
  glVertex3f(-e.x, e.y, 0.0f);
  glEnd();
}

ViewportOrthoScope::ViewportOrthoScope() {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // x and y from -1 to 1 fill the viewport; depth runs from -1 to 10.
  glOrtho(-1, 1, -1, 1, -1, 10);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
}

// Pops in reverse order and always leaves modelview as the mode, whatever it was before.
ViewportOrthoScope::~ViewportOrthoScope() {
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

void drawViewportQuad(bool texCoords) {
  ViewportOrthoScope ortho;
  static constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  glBegin(GL_QUADS);
  for (const auto& c : kCorners) {
    // Maps the corners -1..1 onto texture coordinates 0..1.
    if (texCoords) glTexCoord2f((c[0] + 1) / 2, (c[1] + 1) / 2);
    glVertex3f(c[0], c[1], 0);
  }
  glEnd();
}

void pushViewAspectProjection() {
  GLint viewport[4] = {0, 0, 1, 1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  // A zero or negative viewport side counts as 1.
  const float w = static_cast<float>(viewport[2] > 0 ? viewport[2] : 1);
  const float h = static_cast<float>(viewport[3] > 0 ? viewport[3] : 1);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // The wider axis is stretched: an 800x600 viewport gives x from -1.333 to 1.333 and y from -1 to
  // 1.
  if (w > h) {
    glOrtho(-w / h, w / h, -1, 1, -1, 10);
  } else {
    glOrtho(-1, 1, -h / w, h / w, -1, 10);
  }
  // The projection stays pushed; the caller must pop it, as drawTextureInView does.
  glMatrixMode(GL_MODELVIEW);
}

void drawTextureInView(const KTexture& texture) {
  GLint mode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  pushViewAspectProjection();
  // With an identity modelview, the quad's fitted extent lines up with the projection's unit-high
  // or unit-wide axis.
  glLoadIdentity();
  texture.drawFitted(true);
  // Pops the projection pushed above, then restores the matrix mode read at the start.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(static_cast<GLenum>(mode));
}

}  // namespace quib
