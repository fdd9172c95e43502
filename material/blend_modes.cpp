// The blend-mode table. The equation goes back to add before every mode;
// drivers without the blend-equation entry point draw the subtracting,
// minimum and maximum modes as plain additions.
#include "material/render_state.h"

namespace quib {

namespace {

struct BlendMode {
  GLenum source;
  GLenum destination;
  GLenum equation;
};

constexpr BlendMode kBlendModes[kBlendModeCount] = {
    {GL_ONE, GL_ZERO, GL_FUNC_ADD},  // 0: blending off, never used for factors
    {GL_ONE, GL_ONE, GL_FUNC_ADD},
    {GL_DST_COLOR, GL_ZERO, GL_FUNC_ADD},
    {GL_ONE, GL_ONE, GL_FUNC_REVERSE_SUBTRACT},
    {GL_SRC_ALPHA, GL_ONE, GL_FUNC_ADD},
    {GL_ZERO, GL_SRC_ALPHA, GL_FUNC_ADD},
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD},
    {GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_FUNC_ADD},
    {GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD},
    {GL_ONE, GL_ONE, GL_MIN},
    {GL_ONE, GL_ONE, GL_MAX},
    {GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_FUNC_ADD},
    {GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_FUNC_REVERSE_SUBTRACT},
};

void setEquation(GLenum equation) {
  if (auto blendEquation = glx().glBlendEquationEXT) blendEquation(equation);
}

}  // namespace

void setBlendMode(int32_t mode) {
  if (mode == 0) {
    glDisable(GL_BLEND);
    return;
  }
  if (mode < 0 || mode >= kBlendModeCount) mode = 1;
  const BlendMode& m = kBlendModes[mode];
  glEnable(GL_BLEND);
  setEquation(GL_FUNC_ADD);
  if (m.equation != GL_FUNC_ADD) setEquation(m.equation);
  glBlendFunc(m.source, m.destination);
}

}  // namespace quib
