// Render state, blend modes and the fixed-function material as GL sees them.
#include <gtest/gtest.h>

#include "material/kmaterial.h"
#include "material/render_state.h"
#include "platform/gl.h"
#include "support/gl_fixture.h"

namespace quib {
namespace {

GLint integer(GLenum name) {
  GLint v = 0;
  glGetIntegerv(name, &v);
  return v;
}

bool enabled(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

class RenderStateTest : public test::GLTest {
 protected:
  // Restoring a default material after every test returns GL to the baseline, so no test leaks
  // culling, blending or lighting into the next. The error check then catches any invalid call
  // made during the test or the restore.
  void TearDown() override {
    KMaterial().restore();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
};

// One row of the blend table: the mode passed to setBlendMode, then the source factor, destination
// factor and equation GL should report afterwards.
struct BlendCase {
  int mode;
  GLenum source, destination, equation;
};

TEST_F(RenderStateTest, BlendModesSetTheirFactorsAndEquation) {
  // Modes 1 to 12 each have their own factors. The test expects 13, -4 and 1000, which lie outside
  // that range, to fall back to plain additive ONE, ONE, FUNC_ADD with blending still enabled.
  const BlendCase cases[] = {
      {1, GL_ONE, GL_ONE, GL_FUNC_ADD},
      {2, GL_DST_COLOR, GL_ZERO, GL_FUNC_ADD},
      {3, GL_ONE, GL_ONE, GL_FUNC_REVERSE_SUBTRACT},
      {4, GL_SRC_ALPHA, GL_ONE, GL_FUNC_ADD},
      {5, GL_ZERO, GL_SRC_ALPHA, GL_FUNC_ADD},
      {6, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD},
      {7, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_FUNC_ADD},
      {8, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD},
      {9, GL_ONE, GL_ONE, GL_MIN},
      {10, GL_ONE, GL_ONE, GL_MAX},
      {11, GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_FUNC_ADD},
      {12, GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_FUNC_REVERSE_SUBTRACT},
      {13, GL_ONE, GL_ONE, GL_FUNC_ADD},  // outside the table: additive
      {-4, GL_ONE, GL_ONE, GL_FUNC_ADD},
      {1000, GL_ONE, GL_ONE, GL_FUNC_ADD},
  };
  for (const BlendCase& c : cases) {
    // Mode 3 sets GL_FUNC_REVERSE_SUBTRACT. A later mode that did not write its own equation would
    // then report the subtracting one and fail the equation check.
    setBlendMode(3);  // leave a subtracting equation behind each time
    setBlendMode(c.mode);
    EXPECT_TRUE(enabled(GL_BLEND)) << c.mode;
    EXPECT_EQ(integer(GL_BLEND_SRC), static_cast<GLint>(c.source)) << c.mode;
    EXPECT_EQ(integer(GL_BLEND_DST), static_cast<GLint>(c.destination)) << c.mode;
    EXPECT_EQ(integer(GL_BLEND_EQUATION), static_cast<GLint>(c.equation)) << c.mode;
  }
  // Of the values shown, mode 0 is the only one that switches blending off instead of choosing
  // factors.
  setBlendMode(0);
  EXPECT_FALSE(enabled(GL_BLEND));
}

// A state with its default blend mode draws pass 0 unblended. Every later pass is additive (ONE,
// ONE), so it accumulates onto the first pass. Once blendMode is 6, later passes use that mode's
// SRC_ALPHA source instead.
TEST_F(RenderStateTest, LaterPassesOfAnUnblendedStateAdd) {
  KRenderState state;
  state.apply(0);
  EXPECT_FALSE(enabled(GL_BLEND));
  state.apply(1);
  EXPECT_TRUE(enabled(GL_BLEND));
  EXPECT_EQ(integer(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
  state.blendMode = 6;
  state.apply(1);
  EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
}

// Each field is checked against its GL state. cullMode 2 culls front faces, and wireframe puts
// both faces in GL_LINE. The three write flags drive the colour, depth and stencil masks.
// alphaTest 2 selects GL_LESS, and alphaThreshold becomes the reference, 128/255 here.
TEST_F(RenderStateTest, ApplySetsEveryField) {
  KRenderState s;
  s.cullMode = 2;
  s.wireframe = true;
  s.depthTest = false;
  s.colorWrite = false;
  s.depthWrite = false;
  s.stencilWrite = true;
  s.alphaTest = 2;
  s.alphaThreshold = 128 / 255.0f;
  s.apply(0);
  EXPECT_FALSE(enabled(GL_DEPTH_TEST));
  EXPECT_TRUE(enabled(GL_CULL_FACE));
  EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT);
  GLint polygonModes[2];
  glGetIntegerv(GL_POLYGON_MODE, polygonModes);
  EXPECT_EQ(polygonModes[0], GL_LINE);
  EXPECT_EQ(polygonModes[1], GL_LINE);
  GLboolean colour[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, colour);
  EXPECT_FALSE(colour[0] || colour[1] || colour[2] || colour[3]);
  EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), GL_FALSE);
  // Only the low 8 bits are compared, because the reported stencil writemask can carry higher bits
  // that an 8-bit stencil buffer never uses.
  EXPECT_EQ(integer(GL_STENCIL_WRITEMASK) & 0xFF, 0xFF);
  EXPECT_TRUE(enabled(GL_ALPHA_TEST));
  EXPECT_EQ(integer(GL_ALPHA_TEST_FUNC), GL_LESS);
  GLfloat reference = 0;
  glGetFloatv(GL_ALPHA_TEST_REF, &reference);
  EXPECT_NEAR(reference, 128 / 255.0f, 1e-6);

  s.alphaTest = 1;
  s.cullMode = 0;
  // Applying a changed state over the previous one must update it in place. alphaTest 1 switches
  // the function to GL_GREATER, and cullMode 0 disables culling.
  s.apply(0);
  EXPECT_EQ(integer(GL_ALPHA_TEST_FUNC), GL_GREATER);
  EXPECT_FALSE(enabled(GL_CULL_FACE));
  EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT);  // cull mode 0 leaves the face alone
}

// reset must undo everything the wild state set: depth test on; culling, alpha test and blending
// off; back face selected; fill mode; depth writes on and stencil writes 0.
TEST_F(RenderStateTest, ResetGivesTheBaseline) {
  KRenderState wild;
  wild.cullMode = 2;
  wild.wireframe = true;
  wild.depthTest = false;
  wild.stencilWrite = true;
  wild.alphaTest = 1;
  wild.blendMode = 4;
  wild.apply(0);
  // A non-white current colour lets the test see that reset writes the colour back to opaque
  // white.
  glColor4f(0.2f, 0.3f, 0.4f, 0.5f);
  KRenderState::reset();
  EXPECT_TRUE(enabled(GL_DEPTH_TEST));
  EXPECT_FALSE(enabled(GL_CULL_FACE));
  EXPECT_FALSE(enabled(GL_ALPHA_TEST));
  EXPECT_FALSE(enabled(GL_BLEND));
  EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
  EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), GL_TRUE);
  EXPECT_EQ(integer(GL_STENCIL_WRITEMASK) & 0xFF, 0);
  GLint polygonModes[2];
  glGetIntegerv(GL_POLYGON_MODE, polygonModes);
  EXPECT_EQ(polygonModes[0], GL_FILL);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 1.0f);
  EXPECT_EQ(colour[3], 1.0f);
}

// lightMode 0 or below leaves lighting and colour material off with smooth shading. Mode 1 is lit
// with flat shading, and 2 or more is lit with smooth shading. In every case the diffuse colour,
// alpha included, becomes the current GL colour.
TEST_F(RenderStateTest, MaterialLightModesSwitchLightingAndShading) {
  struct Case {
    int lightMode;
    bool lit;
    GLenum shading;
  };
  for (const Case c : {Case{0, false, GL_SMOOTH}, Case{-3, false, GL_SMOOTH},
                       Case{1, true, GL_FLAT}, Case{2, true, GL_SMOOTH}, Case{7, true, GL_SMOOTH}}) {
    KMaterial m;
    m.lightMode = c.lightMode;
    m.diffuse = {0.25f, 0.5f, 0.75f, 0.125f};
    m.apply(0);
    EXPECT_EQ(enabled(GL_LIGHTING), c.lit) << c.lightMode;
    EXPECT_EQ(enabled(GL_COLOR_MATERIAL), c.lit) << c.lightMode;
    EXPECT_EQ(integer(GL_SHADE_MODEL), static_cast<GLint>(c.shading)) << c.lightMode;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 0.5f);
    EXPECT_EQ(colour[3], 0.125f);
    // Restoring inside the loop puts lighting and the shade model back to the baseline, so each
    // case starts from the same state.
    m.restore();
  }
}

// Ambient and specular reach both faces, since they are read back from FRONT and BACK. Diffuse is
// left to colour-material tracking on both faces. The exponent 300 is clamped to 128.
TEST_F(RenderStateTest, LitMaterialLoadsItsColoursAndClampsTheExponent) {
  KMaterial m;
  m.ambient = {0.1f, 0.2f, 0.3f, 1};
  m.specular = {0.4f, 0.5f, 0.6f, 1};
  m.specularExponent = 300;  // GL takes 0..128
  m.apply(0);
  GLfloat ambient[4], specular[4], shininess = 0;
  glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
  glGetMaterialfv(GL_BACK, GL_SPECULAR, specular);
  glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
  EXPECT_FLOAT_EQ(ambient[2], 0.3f);
  EXPECT_FLOAT_EQ(specular[0], 0.4f);
  EXPECT_EQ(shininess, 128.0f);
  EXPECT_EQ(integer(GL_COLOR_MATERIAL_PARAMETER), GL_DIFFUSE);
  EXPECT_EQ(integer(GL_COLOR_MATERIAL_FACE), GL_FRONT_AND_BACK);
}

// restore has to undo both the render state (fill mode, no culling, no blending) and the
// material's own lighting and flat shading.
TEST_F(RenderStateTest, RestoreAfterAWireframeMaterialLeavesTheBaseline) {
  KMaterial m;
  m.state.wireframe = true;
  m.state.cullMode = 1;
  m.state.blendMode = 6;
  m.lightMode = 1;
  m.apply(0);
  m.restore();
  GLint polygonModes[2];
  glGetIntegerv(GL_POLYGON_MODE, polygonModes);
  EXPECT_EQ(polygonModes[0], GL_FILL);
  EXPECT_EQ(polygonModes[1], GL_FILL);
  EXPECT_FALSE(enabled(GL_CULL_FACE));
  EXPECT_FALSE(enabled(GL_BLEND));
  EXPECT_FALSE(enabled(GL_LIGHTING));
  EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);
}

// Each bit enables only its own buffer. Red and alpha are on and green and blue off. Depth writes
// are off because no depth bit is passed, and the stencil mask is fully writable.
TEST_F(RenderStateTest, WriteMaskBitsReachEachBuffer) {
  setWriteMask(kWriteRed | kWriteAlpha | kWriteStencil);
  GLboolean colour[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, colour);
  EXPECT_TRUE(colour[0]);
  EXPECT_FALSE(colour[1]);
  EXPECT_FALSE(colour[2]);
  EXPECT_TRUE(colour[3]);
  EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), GL_FALSE);
  EXPECT_EQ(integer(GL_STENCIL_WRITEMASK) & 0xFF, 0xFF);
}

}  // namespace
}  // namespace quib
