/*
 * Pushes a KRenderState's flags into the fixed-function GL state before each pass of an object,
 * and puts back the renderer's defaults between objects.
 */
#include "material/render_state.h"

namespace quib {

void setEnabled(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

void setWriteMask(uint32_t flags) {
  glColorMask((flags & kWriteRed) != 0, (flags & kWriteGreen) != 0, (flags & kWriteBlue) != 0,
              (flags & kWriteAlpha) != 0);
  glDepthMask((flags & kWriteDepth) != 0);
  // Stencil writes are all or nothing: ~0u opens every stencil bit and 0 masks them all.
  glStencilMask((flags & kWriteStencil) != 0 ? ~0u : 0u);
}

void KRenderState::apply(int32_t passIndex) const {
  setEnabled(GL_DEPTH_TEST, depthTest);
  setEnabled(GL_CULL_FACE, cullMode > 0);
  setEnabled(GL_ALPHA_TEST, alphaTest > 0);
  // The comparison function is only set while the test is on, so a disabled test leaves the
  // previous function in place.
  if (alphaTest > 0) glAlphaFunc(alphaTest == 1 ? GL_GREATER : GL_LESS, alphaThreshold);
  if (cullMode == 1) glCullFace(GL_BACK);
  if (cullMode == 2) glCullFace(GL_FRONT);
  glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
  setWriteMask((colorWrite ? kWriteColour : 0u) | (depthWrite ? kWriteDepth : 0u) |
               (stencilWrite ? kWriteStencil : 0u));
  // With blendMode 0, pass 0 draws unblended, but pass 2 (or any pass above 0) uses mode 1.
  setBlendMode(blendMode == 0 && passIndex > 0 ? 1 : blendMode);
}

void KRenderState::reset() {
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_ALPHA_TEST);
  setWriteMask(kWriteColour | kWriteDepth);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glCullFace(GL_BACK);
  setBlendMode(0);
  // The white current colour means that vertex colour left by the last object cannot tint the next
  // one.
  glColor4f(1, 1, 1, 1);
}

}  // namespace quib
