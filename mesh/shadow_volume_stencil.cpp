// The stencil state of the shadow passes: volumes count into the stencil
// buffer, the darkening pass draws where the count is not zero.
#include "material/render_state.h"
#include "mesh/shadow_volume.h"

namespace quib {

void beginShadowStencil(bool volumePass, bool zFail) {
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_STENCIL_TEST);
  glShadeModel(GL_FLAT);
  if (!volumePass) {
    glStencilFunc(GL_NOTEQUAL, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    setWriteMask(kWriteColour);
    return;
  }
  setWriteMask(kWriteStencil);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glStencilFunc(GL_ALWAYS, 0, ~0u);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(0.1f, 1.0f);
  glFrontFace(GL_CCW);
  glEnable(GL_DEPTH_TEST);
  if (zFail) {
    glDepthFunc(GL_GEQUAL);
    glFrontFace(GL_CW);
  }
}

void endShadowStencil(bool volumePass) {
  setWriteMask(kWriteColour | kWriteDepth);
  glDepthFunc(GL_LESS);
  glDisable(GL_STENCIL_TEST);
  glShadeModel(GL_SMOOTH);
  glFrontFace(GL_CCW);
  if (volumePass) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glMatrixMode(GL_MODELVIEW);
  }
}

}  // namespace quib
