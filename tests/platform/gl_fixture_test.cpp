/*
 * Checks the headless GL test fixture: the context's depth, stencil and colour bit depths and its
 * fixed-function support, and that readBack returns the image top row first, with empty results
 * for a zero width or a negative height.
 */
#include <gtest/gtest.h>

#include "support/gl_fixture.h"
#include "platform/gl.h"

namespace quib {
namespace {

class GLFixture : public test::GLTest {};

TEST_F(GLFixture, ContextHasTheRequestedFormat) {
  GLint depth = 0, stencil = 0, red = 0, alpha = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  glGetIntegerv(GL_RED_BITS, &red);
  glGetIntegerv(GL_ALPHA_BITS, &alpha);
  EXPECT_EQ(depth, 24);
  EXPECT_EQ(stencil, 8);
  EXPECT_EQ(red, 8);
  EXPECT_EQ(alpha, 8);
  // Compatibility profile: fixed-function calls work.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLFixture, ReadBackIsTopRowFirst) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  // GL's y origin is the bottom row, so this scissor covers the top ten rows of the image.
  glScissor(0, test::kGLHeight - 10, test::kGLWidth, 10);  // the top ten rows in GL terms
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  const RgbaImage image = test::readBack();
  ASSERT_EQ(image.width, test::kGLWidth);
  ASSERT_EQ(image.height, test::kGLHeight);
  // Image rows 0 to 9 are red and row 10 onward is black, so readBack's row 0 is the top of the
  // window.
  EXPECT_EQ(image.at(5, 0)[0], 255);
  EXPECT_EQ(image.at(5, 9)[0], 255);
  EXPECT_EQ(image.at(5, 10)[0], 0);
  EXPECT_EQ(image.at(5, test::kGLHeight - 1)[0], 0);
  EXPECT_EQ(image.at(5, 0)[3], 255);
}

TEST_F(GLFixture, ReadBackOfNothingIsEmpty) {
  EXPECT_TRUE(test::readBack(0, 10).pixels.empty());
  EXPECT_TRUE(test::readBack(10, -1).pixels.empty());
}

}  // namespace
}  // namespace quib
