/*
 * Checks that KTexture objects can hold one GL texture name together: shareFrom hands over the
 * image and settings, shareCount counts the other holders, and the name is deleted only when its
 * last holder lets go. Uploading into a sharer or releasing it detaches only that holder. Most
 * tests start from the fixture's uploaded helper, a 4 x 4 float image of one grey. The last two
 * tests cover copySettingsFrom and the defaults of a fresh texture.
 */
#include "texture_test_support.h"

namespace quib {
namespace {

class Sharing : public test::TextureTest {
 protected:
  // Arguments after the data type are: no mipmaps, filtering on, the pixels, anisotropy level 0
  // and hdr off.
  std::unique_ptr<KTexture> uploaded(float grey = 1.0f) {
    auto t = std::make_unique<KTexture>();
    auto bitmap = test::solidBitmap(4, {grey, grey, grey, 1});
    t->upload2D(4, 4, GL_RGBA, GL_FLOAT, false, true, bitmap->pixels, 0, false);
    return t;
  }
};

TEST_F(Sharing, TheGLTextureGoesWithItsLastHolder) {
  auto a = uploaded();
  a->blend = 4;
  a->atlasX = 3;
  a->borderColor[2] = 0.5f;
  const GLuint name = a->glName();
  auto b = std::make_unique<KTexture>();
  b->shareFrom(*a);
  auto c = std::make_unique<KTexture>();
  c->shareFrom(*b);
  EXPECT_EQ(b->glName(), name);
  EXPECT_EQ(c->glName(), name);
  // c shares through b, yet a reports two sharers, so the count belongs to the shared image and
  // not to the object it is read from.
  EXPECT_EQ(a->shareCount(), 2);
  EXPECT_TRUE(b->hasImage);
  EXPECT_EQ(b->blend, 4);
  EXPECT_EQ(c->atlasX, 3);
  EXPECT_EQ(c->borderColor[2], 0.5f);
  EXPECT_EQ(c->width, 4);

  // Losing the first holder keeps the name alive for b and c.
  a.reset();
  EXPECT_TRUE(glIsTexture(name));
  EXPECT_EQ(b->shareCount(), 1);
  // The survivor is still usable.
  test::TexImage img = test::read2D(*c);
  EXPECT_EQ(img.at(1, 1)[0], 255);
  c.reset();
  EXPECT_TRUE(glIsTexture(name));
  b.reset();
  EXPECT_FALSE(glIsTexture(name));
}

TEST_F(Sharing, ShareFromLetsGoOfTheTextureHeldBefore) {
  auto a = uploaded();
  auto b = uploaded();
  const GLuint old = b->glName();
  b->shareFrom(*a);
  EXPECT_FALSE(glIsTexture(old));
  EXPECT_EQ(b->glName(), a->glName());
}

TEST_F(Sharing, SharingTheSameTextureAgainOrItselfChangesNothing) {
  auto a = uploaded();
  auto b = std::make_unique<KTexture>();
  b->shareFrom(*a);
  // A repeated share, a share back and a self share must each leave the count at one, so once b
  // goes a is alone.
  b->shareFrom(*a);
  a->shareFrom(*b);
  b->shareFrom(*b);
  EXPECT_EQ(a->shareCount(), 1);
  const GLuint name = a->glName();
  b.reset();
  EXPECT_TRUE(glIsTexture(name));
  EXPECT_EQ(a->shareCount(), 0);
}

TEST_F(Sharing, UploadingIntoASharerLeavesTheOthersTexture) {
  auto a = uploaded(1.0f);
  auto b = std::make_unique<KTexture>();
  b->shareFrom(*a);
  auto grey = test::solidBitmap(4, {0, 0, 0, 1});
  // b moves to its own new name, while a keeps its white pixels and is left with no sharer.
  b->upload2D(4, 4, GL_RGBA, GL_FLOAT, false, true, grey->pixels, 0, false);
  EXPECT_NE(b->glName(), a->glName());
  EXPECT_TRUE(glIsTexture(a->glName()));
  EXPECT_EQ(test::read2D(*a).at(0, 0)[0], 255);
  EXPECT_EQ(test::read2D(*b).at(0, 0)[0], 0);
  EXPECT_EQ(a->shareCount(), 0);
}

TEST_F(Sharing, ReleaseImageLetsGoWithoutDeletingASharedTexture) {
  auto a = uploaded();
  auto b = std::make_unique<KTexture>();
  b->shareFrom(*a);
  const GLuint name = a->glName();
  a->releaseImage();
  EXPECT_EQ(a->glName(), 0u);
  EXPECT_TRUE(glIsTexture(name));
  b->releaseImage();
  EXPECT_FALSE(glIsTexture(name));
}

TEST_F(Sharing, ABorrowedNameIsNeverDeleted) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  {
    KTexture t;
    // The name comes from glGenTextures here, so neither t nor its sharer may delete it.
    t.image = TextureImage::borrowing(name);
    t.hasImage = true;
    t.isRenderTarget = true;
    KTexture sharer;
    sharer.shareFrom(t);
    sharer.isRenderTarget = false;  // as GL Texture does with a shared input
  }
  EXPECT_TRUE(glIsTexture(name));
  glDeleteTextures(1, &name);
}

TEST_F(Sharing, CopySettingsTakesBindingStateOnly) {
  auto a = uploaded();
  a->blend = 2;
  a->wrapS = 0;
  a->eyeSpace = true;
  a->atlasIndex = 7;
  a->filtering = false;
  a->blendColor[0] = 0.75f;
  a->matrix.t.x = 3;
  KTexture b;
  // The settings come across but no image does: b stays without a name or width, and a gains no
  // sharer.
  b.copySettingsFrom(*a);
  EXPECT_EQ(b.blend, 2);
  EXPECT_EQ(b.wrapS, 0);
  EXPECT_TRUE(b.eyeSpace);
  EXPECT_EQ(b.atlasIndex, 7);
  EXPECT_FALSE(b.filtering);
  EXPECT_EQ(b.blendColor[0], 0.75f);
  EXPECT_EQ(b.matrix.t.x, 3);
  EXPECT_FALSE(b.hasImage);
  EXPECT_EQ(b.glName(), 0u);
  EXPECT_EQ(b.width, 0);
  EXPECT_EQ(a->shareCount(), 0);
}

TEST_F(Sharing, ANewTextureStartsWithTheDocumentedValuesAndResetsTheEyePosition) {
  // The eye position is set nonzero first, because constructing a KTexture must zero its z.
  gpuState().currentEyePosition = {1, 2, 3};
  KTexture t;
  EXPECT_EQ(gpuState().currentEyePosition.z, 0.0f);
  EXPECT_GT(gpuState().maxTextureSize, 0);
  EXPECT_GE(gpuState().maxAnisotropy, 1.0f);
  EXPECT_EQ(t.blend, 1);
  EXPECT_EQ(t.mappingChannel, 1);
  EXPECT_EQ(t.wrapS, 3);
  EXPECT_EQ(t.wrapT, 3);
  EXPECT_EQ(t.atlasX, 1);
  EXPECT_TRUE(t.filtering);
  EXPECT_TRUE(t.ownsStorage);
  EXPECT_FALSE(t.hasImage);
  EXPECT_EQ(t.target, GLenum(GL_TEXTURE_2D));
}

}  // namespace
}  // namespace quib
