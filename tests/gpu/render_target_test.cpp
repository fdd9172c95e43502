// Rendering into KTextures: surfaces made once and reused, storage kept
// when a smaller size comes without force, sizes clamped, incomplete
// framebuffers refused, nested passes and multisampled passes resolved.
#include "texture_test_support.h"

namespace quib {
namespace {

class RenderTargets : public test::TextureTest {
 protected:
  // Clears both colour and depth to an opaque colour.
  void clearTo(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // Asks for the framebuffer bound through the EXT binding; 0 is the window's own framebuffer.
  static GLuint boundFramebuffer() {
    GLint name = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &name);
    return static_cast<GLuint>(name);
  }
};

TEST_F(RenderTargets, DrawingLandsInTheTextureAndTheFrameIsRestored) {
  GLint before[4];
  glGetIntegerv(GL_VIEWPORT, before);
  KTexture t;
  ASSERT_TRUE(t.beginRender(32, 16, false, true, 0, false, true));
  GLint inside[4];
  glGetIntegerv(GL_VIEWPORT, inside);
  EXPECT_EQ(inside[2], 32);
  EXPECT_EQ(inside[3], 16);
  clearTo(0, 1, 0);
  t.endRender();
  // endRender rebinds the window framebuffer and restores the viewport that was in place before
  // the pass.
  EXPECT_EQ(boundFramebuffer(), 0u);
  GLint after[4];
  glGetIntegerv(GL_VIEWPORT, after);
  EXPECT_EQ(after[2], before[2]);
  EXPECT_TRUE(t.hasImage);
  EXPECT_TRUE(t.isRenderTarget);
  // A plain texture target does not own its storage; the multisampled test below shows the
  // opposite case.
  EXPECT_FALSE(t.ownsStorage);
  EXPECT_EQ(t.width, 32);
  EXPECT_EQ(t.height, 16);
  const test::TexImage img = test::read2D(t);
  ASSERT_EQ(img.width, 32);
  EXPECT_EQ(img.at(5, 5), (test::Texel{0, 255, 0, 255}));
}

TEST_F(RenderTargets, RenderingAgainAtTheSameSizeReusesEveryName) {
  KTexture t;
  ASSERT_TRUE(t.beginRender(64, 64, false, true, 0, false, true));
  t.endRender();
  const GLuint name = t.glName();
  // The names are captured so the second pass at the same size can be compared against them.
  const GLuint fbo = t.renderTarget->fbo;
  const KRenderSurface* colour = t.renderTarget->colour(0);
  ASSERT_TRUE(t.beginRender(64, 64, false, true, 0, false, true));
  t.endRender();
  EXPECT_EQ(t.glName(), name);
  EXPECT_EQ(t.renderTarget->fbo, fbo);
  EXPECT_EQ(t.renderTarget->colour(0), colour);
}

TEST_F(RenderTargets, SmallerWithoutForceKeepsTheStorageAndDrawsOnlyItsPart) {
  KTexture t;
  ASSERT_TRUE(t.beginRender(128, 128, false, true, 0, false, true));
  t.endRender();
  // Asking for 64 x 64 with force off keeps the 128 x 128 storage, while width reports 64.
  ASSERT_TRUE(t.beginRender(64, 64, false, true, 0, false, false));
  t.endRender();
  int32_t w = 0, h = 0;
  ASSERT_TRUE(t.renderTarget->colourTextureSize(w, h));
  EXPECT_EQ(w, 128);
  EXPECT_EQ(h, 128);
  EXPECT_EQ(t.width, 64);
  // With force the storage follows the size.
  ASSERT_TRUE(t.beginRender(64, 64, false, true, 0, false, true));
  t.endRender();
  ASSERT_TRUE(t.renderTarget->colourTextureSize(w, h));
  EXPECT_EQ(w, 128);  // same size asked: nothing changes
  ASSERT_TRUE(t.beginRender(32, 32, false, true, 0, false, true));
  t.endRender();
  ASSERT_TRUE(t.renderTarget->colourTextureSize(w, h));
  // With force on, the storage shrinks to 32.
  EXPECT_EQ(w, 32);
}

TEST_F(RenderTargets, SizesAreClampedToTheDeviceAndZeroBecomesOne) {
  // Limits are queried first, then overridden so the clamp shows at 64.
  gpuState().queryLimits();
  gpuState().maxTextureSize = 64;  // a small device
  KTexture t;
  // 8192 is clamped to the 64 limit, and a height of 0 becomes 1.
  ASSERT_TRUE(t.beginRender(8192, 0, false, true, 0, false, true));
  t.endRender();
  EXPECT_EQ(t.width, 64);
  EXPECT_EQ(t.height, 1);
  const test::TexImage img = test::read2D(t);
  EXPECT_EQ(img.width, 64);
  EXPECT_EQ(img.height, 1);
}

TEST_F(RenderTargets, AnIncompleteFramebufferIsLoggedAndNothingIsBound) {
  test::LogCapture logged;
  // A bare RenderTarget is used, with no KTexture around it.
  RenderTarget rt;
  // A colour texture without storage cannot be drawn into.
  rt.attach(std::make_shared<KRenderSurface>(GL_TEXTURE_2D, GL_RGBA, true, 0, 0),
            GL_COLOR_ATTACHMENT0_EXT);
  // A failed bind leaves bound false and the window framebuffer current, and logs a line
  // containing "incomplete".
  EXPECT_FALSE(rt.bind());
  EXPECT_FALSE(rt.bound);
  EXPECT_EQ(boundFramebuffer(), 0u);
  EXPECT_TRUE(logged.contains("incomplete"));
}

TEST_F(RenderTargets, NestedPassesReturnToTheOuterTarget) {
  KTexture outer, inner;
  ASSERT_TRUE(outer.beginRender(16, 16, false, true, 0, false, true));
  // The outer framebuffer is recorded while its pass is open, to compare once the inner pass ends.
  const GLuint outerFbo = boundFramebuffer();
  clearTo(1, 0, 0);
  ASSERT_TRUE(inner.beginRender(8, 8, false, true, 0, true, true));
  clearTo(0, 0, 1);
  inner.endRender();
  EXPECT_EQ(boundFramebuffer(), outerFbo);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 16);
  outer.endRender();
  // The blue inner clear never reaches the outer texture, which stays red.
  EXPECT_EQ(test::read2D(outer).at(3, 3), (test::Texel{255, 0, 0, 255}));
  EXPECT_EQ(test::read2D(inner).at(3, 3), (test::Texel{0, 0, 255, 255}));
}

TEST_F(RenderTargets, AMultisampledPassIsResolvedIntoTheTexture) {
  // Skipped when the driver reports no samples.
  if (glLimits().maxSamples <= 0) GTEST_SKIP() << "the driver offers no multisampling";
  KTexture t;
  // With the trailing 4, the colour surface is a renderbuffer and the KTexture owns its storage.
  // endRender resolves the renderbuffer into a texture that glName then names.
  ASSERT_TRUE(t.beginRender(32, 32, false, true, 0, false, true, 4));
  ASSERT_NE(t.renderTarget->colour(0), nullptr);
  EXPECT_TRUE(t.renderTarget->colour(0)->isRenderbuffer);
  EXPECT_TRUE(t.ownsStorage);
  clearTo(1, 1, 0);
  t.endRender();
  ASSERT_NE(t.glName(), 0u);
  EXPECT_EQ(test::read2D(t).at(10, 20), (test::Texel{255, 255, 0, 255}));
  // Back to plain storage: the surfaces are made anew as textures.
  ASSERT_TRUE(t.beginRender(32, 32, false, true, 0, false, true));
  clearTo(0, 1, 1);
  t.endRender();
  EXPECT_FALSE(t.renderTarget->colour(0)->isRenderbuffer);
  EXPECT_EQ(test::read2D(t).at(10, 20), (test::Texel{0, 255, 255, 255}));
}

TEST_F(RenderTargets, SharersKeepTheImageAfterTheTargetIsGone) {
  KTexture copy;
  {
    KTexture t;
    ASSERT_TRUE(t.beginRender(8, 8, false, true, 0, true, true));
    clearTo(1, 0, 1);
    t.endRender();
    // After t is destroyed, copy still reads the magenta image.
    copy.shareFrom(t);
  }
  EXPECT_EQ(test::read2D(copy).at(1, 1), (test::Texel{255, 0, 255, 255}));
}

// With true, colour formats become sized ones. Depth formats are sized whether the flag is true or
// false.
TEST(SurfaceFormats, DepthAndSizedColourFormats) {
  EXPECT_EQ(surfaceInternalFormat(GL_RGBA, true), GLenum(GL_RGBA8));
  EXPECT_EQ(surfaceInternalFormat(GL_RGBA, false), GLenum(GL_RGBA));
  EXPECT_EQ(surfaceInternalFormat(GL_LUMINANCE_ALPHA, true), GLenum(GL_LUMINANCE8_ALPHA8));
  EXPECT_EQ(surfaceInternalFormat(GL_DEPTH_COMPONENT, false), GLenum(GL_DEPTH_COMPONENT24));
  EXPECT_EQ(surfaceInternalFormat(GL_DEPTH_STENCIL_EXT, false), GLenum(GL_DEPTH24_STENCIL8_EXT));
}

}  // namespace
}  // namespace quib
