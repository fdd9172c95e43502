/*
 * Exercises KTexture's upload paths against a live GL context. The tests cover 2D and cube
 * uploads, where rows land, how float sources are clamped, filter and mipmap settings, anisotropy
 * levels, refused sizes and formats, and when a second upload keeps or replaces the GL name.
 * Textures are read back with the support helpers and compared to expected texels or to GL's own
 * upload of the same bitmap. The band-limit test varies how rows are split for sending. The
 * SpareTexture tests check how a released name is reused inside a SpareTextureScope.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/work_pool.h"
#include "gpu/gpu_state.h"
#include "gpu/texture_modes.h"
#include "texture_test_support.h"

namespace quib {
namespace {

using test::Pixel;
using test::Texel;

class Upload : public test::TextureTest {};

TEST_F(Upload, BitmapTopRowLandsAtTheTopAndValuesAreClamped) {
  // Column 0 of the top row is red, its neighbour carries values outside
  // 0 .. 1, the rest is a channel-order probe.
  auto bitmap = test::makeBitmap(4, [](int x, int y) -> Pixel {
    if (y == 0 && x == 0) return {1, 0, 0, 1};
    if (y == 0 && x == 1) return {2.5f, -1, 0.5f, 7};
    return {0.25f, 0.5f, 0.75f, 1.0f};
  });
  KTexture t;
  // Arguments are: 4 x 4, RGBA floats, no mipmaps, filtering on, anisotropy level 0 and hdr true.
  t.upload2D(4, 4, GL_RGBA, GL_FLOAT, false, true, bitmap->pixels, 0, true);

  ASSERT_NE(t.glName(), 0u);
  test::TexImage img = test::read2D(t);
  ASSERT_EQ(img.width, 4);
  ASSERT_EQ(img.height, 4);
  // Texture row 3 is the top: (s, t) = (0, 1) shows the bitmap's top-left.
  EXPECT_EQ(img.at(0, 3), (Texel{255, 0, 0, 255}));
  // 2.5 and 7 come out as 255, -1 as 0, and 0.5 times 255 rounds to 128.
  EXPECT_EQ(img.at(1, 3), (Texel{255, 0, 128, 255}));
  // 0.25 and 0.75 times 255 are 63.75 and 191.25, which round to 64 and 191.
  EXPECT_EQ(img.at(2, 0), (Texel{64, 128, 191, 255}));
  // The source bitmap keeps its values; the HDR flag changes no texel.
  EXPECT_EQ(bitmap->pixel(1, 0)[0], 2.5f);
  EXPECT_EQ(bitmap->pixel(1, 0)[1], -1.0f);
  EXPECT_TRUE(t.hdr);
  EXPECT_TRUE(t.hasImage);
  EXPECT_EQ(t.componentType, GLenum(GL_FLOAT));
  EXPECT_EQ(t.target, GLenum(GL_TEXTURE_2D));
  GLint internal = 0;
  // This reads the current 2D binding, which read2D just set to t's name. Even with hdr set, the
  // storage is 8 bits per channel.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
  EXPECT_EQ(internal, GL_RGBA8);
}

TEST_F(Upload, ByteImageOfOtherSizeKeepsItsSize) {
  // 3 x 2 RGBA bytes, rows top to bottom.
  const uint8_t rows[2][3][4] = {{{10, 20, 30, 40}, {0, 0, 0, 0}, {0, 0, 0, 0}},
                                 {{0, 0, 0, 0}, {0, 0, 0, 0}, {50, 60, 70, 80}}};
  KTexture t;
  // The bytes go in with the top row first and come back bottom first, so the first pixel reads at
  // t = 1 and the last at (2, 0). Rows of 12 bytes need no padding.
  t.upload2D(3, 2, GL_RGBA, GL_UNSIGNED_BYTE, false, false, rows, 0, false);
  test::TexImage img = test::read2D(t);
  ASSERT_EQ(img.width, 3);
  ASSERT_EQ(img.height, 2);
  EXPECT_EQ(img.at(0, 1), (Texel{10, 20, 30, 40}));
  EXPECT_EQ(img.at(2, 0), (Texel{50, 60, 70, 80}));
}

struct FilterCase {
  // One combination of the mipmap and filtering flags, with the minification and magnification
  // filters it must produce.
  bool mipmap, filtering;
  GLint minFilter, magFilter;
};

class UploadFilters : public test::TextureTest,
                      public ::testing::WithParamInterface<FilterCase> {};

TEST_P(UploadFilters, SetTheFiltersAndBuildTheLevelsFromTheWholeImage) {
  const FilterCase c = GetParam();
  auto bitmap = test::solidBitmap(8, {0, 1, 0, 1});
  // Red appears only at (7, 7) in the last bitmap row, so the 1 x 1 level shows red only if every
  // row took part.
  bitmap->pixel(7, 7)[0] = 1;  // the last row sent still reaches the levels
  KTexture t;
  t.upload2D(8, 8, GL_RGBA, GL_FLOAT, c.mipmap, c.filtering, bitmap->pixels, 0, false);
  EXPECT_EQ(test::texParameter(GL_TEXTURE_2D, t.glName(), GL_TEXTURE_MIN_FILTER), c.minFilter);
  EXPECT_EQ(test::texParameter(GL_TEXTURE_2D, t.glName(), GL_TEXTURE_MAG_FILTER), c.magFilter);
  EXPECT_EQ(t.mipmap, c.mipmap);
  EXPECT_EQ(t.filtering, c.filtering);
  if (c.mipmap) {
    // An 8 x 8 image has levels 8, 4, 2 and 1 wide, so level 3 is the 1 x 1 one.
    test::TexImage last = test::read2D(t, 3);
    ASSERT_EQ(last.width, 1);
    // The 1 x 1 level averages all 64 texels: red 255 / 64 ~ 4.
    Texel texel = last.at(0, 0);
    // 255 / 64 is about 3.98, and the tolerance of 1 allows for rounding.
    EXPECT_NEAR(texel[0], 4, 1);
    EXPECT_EQ(texel[1], 255);
  } else {
    test::TexImage level1 = test::read2D(t, 1);
    // Without mipmaps level 1 does not exist and reads back 0 wide.
    EXPECT_EQ(level1.width, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, UploadFilters,
    ::testing::Values(FilterCase{false, false, GL_NEAREST, GL_NEAREST},
                      FilterCase{false, true, GL_LINEAR, GL_LINEAR},
                      FilterCase{true, false, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
                      FilterCase{true, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR}));

TEST(AnisotropyAmount, FollowsTheLevelTable) {
  struct Case {
    int level;
    float deviceMax, expected;
  };
  // With a device maximum of 16, levels 0 to 4 give 1, 2, 4, 8 and 16, while level 5 and level -1
  // give 1. Level 1 on a device maximum of 1.5 gives 1.5, and level 2 on a maximum of 2 gives 1.
  const Case cases[] = {{0, 16, 1},  {1, 16, 2}, {1, 1.5f, 1.5f}, {2, 16, 4}, {3, 16, 8},
                        {4, 16, 16}, {5, 16, 1}, {-1, 16, 1},     {2, 2, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(anisotropyForGL(anisotropyAmountForLevel(c.level, c.deviceMax), c.deviceMax),
              c.expected)
        << "level " << c.level << " max " << c.deviceMax;
}

TEST_F(Upload, AnisotropyLevelTwoIsAQuarterOfTheDeviceMaximumButTwoOnACubeMap) {
  KTexture flat;
  // No pixels are passed, yet the test expects 4 x 4 storage with anisotropy level 2.
  flat.upload2D(4, 4, GL_RGBA, GL_UNSIGNED_BYTE, false, true, nullptr, 2, false);
  const float deviceMax = gpuState().maxAnisotropy;
  // The test is skipped only after the upload, when the device reports no anisotropy above 1.
  if (deviceMax <= 1.0f) GTEST_SKIP() << "no anisotropic filtering on this device";
  // For 2D, level 2 is a quarter of the device maximum, kept between 1 and that maximum. A maximum
  // of 16 gives 4 and a maximum of 8 gives 2.
  const float expected2D = std::max(1.0f, std::min(deviceMax, deviceMax * 0.25f));
  EXPECT_EQ(test::texParameterf(GL_TEXTURE_2D, flat.glName(), GL_TEXTURE_MAX_ANISOTROPY_EXT),
            expected2D);
  if (deviceMax == 16.0f) {
    EXPECT_EQ(expected2D, 4.0f);
  }
  EXPECT_EQ(flat.anisotropy, 2);

  std::vector<uint8_t> face(4 * 4 * 4, 0);
  void* faces[6] = {face.data(), face.data(), face.data(), face.data(), face.data(), face.data()};
  KTexture cube;
  // The cube map at the same level expects min(deviceMax, 2) instead.
  cube.uploadCube(4, GL_RGBA, GL_UNSIGNED_BYTE, false, true, faces, 2);
  EXPECT_EQ(test::texParameterf(GL_TEXTURE_CUBE_MAP, cube.glName(),
                                GL_TEXTURE_MAX_ANISOTROPY_EXT),
            std::min(deviceMax, 2.0f));
}

TEST_F(Upload, CubeFacesGoInOrderAndAreClampedInTheSource) {
  const Pixel colours[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1},
                            {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
  std::vector<std::unique_ptr<Bitmap>> bitmaps;
  void* faces[6];
  for (int i = 0; i < 6; ++i) {
    Pixel p = colours[i];
    // Alpha 3 is out of range, and face 0 also gets a green of -2 at (0, 0).
    p[3] = 3.0f;  // outside 0 .. 1
    bitmaps.push_back(test::solidBitmap(4, p));
    faces[i] = bitmaps.back()->pixels;
  }
  bitmaps[0]->pixel(0, 0)[1] = -2.0f;
  KTexture t;
  // The cube path is expected to clamp the caller's bitmaps in place, so alpha 3 becomes 1 and
  // green -2 becomes 0. uploadCube has no hdr argument, and t.hdr ends false.
  t.uploadCube(4, GL_RGBA, GL_FLOAT, true, true, faces, 0);
  EXPECT_EQ(t.target, GLenum(GL_TEXTURE_CUBE_MAP));
  EXPECT_EQ(t.width, 4);
  EXPECT_FALSE(t.hdr);
  for (int i = 0; i < 6; ++i) {
    test::TexImage img =
        test::readTexImage(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, t.glName());
    ASSERT_EQ(img.width, 4) << "face " << i;
    // Every colour channel is 0 or 1, so scaling to 255 needs no rounding.
    Texel expected{int(colours[i][0] * 255), int(colours[i][1] * 255), int(colours[i][2] * 255),
                   255};
    EXPECT_EQ(img.at(2, 2), expected) << "face " << i;
    EXPECT_EQ(bitmaps[i]->pixel(3, 3)[3], 1.0f) << "face " << i;
  }
  EXPECT_EQ(bitmaps[0]->pixel(0, 0)[1], 0.0f);
}

TEST_F(Upload, RefusesSizesAndFormatsItCannotTake) {
  test::LogCapture logs;
  KTexture t;
  float pixel[4] = {1, 1, 1, 1};
  // Three refused calls: zero width, a BGRA format, and a width one above the device limit. Each
  // must log one line and leave no texture.
  t.upload2D(0, 4, GL_RGBA, GL_FLOAT, false, true, pixel, 0, false);
  t.upload2D(1, 1, GL_BGRA, GL_FLOAT, false, true, pixel, 0, false);
  t.upload2D(gpuState().maxTextureSize + 1, 1, GL_RGBA, GL_FLOAT, false, true, pixel, 0, false);
  EXPECT_FALSE(t.hasImage);
  EXPECT_EQ(t.glName(), 0u);
  EXPECT_EQ(logs.lines.size(), 3u);
}

TEST_F(Upload, ASecondUploadOfAnotherShapeLetsGoOfTheFirstTexture) {
  auto bitmap = test::solidBitmap(4, {1, 1, 1, 1});
  struct Second {
    const char* what;
    int side;
    GLenum format;
    bool mipmap;
  };
  // Each second upload changes one part of the shape (size, format or mipmapping), so the name
  // must be replaced and the first one deleted.
  for (const Second& second : {Second{"another size", 2, GL_RGBA, false},
                               Second{"another format", 4, GL_RGB, false},
                               Second{"mipmapped", 4, GL_RGBA, true}}) {
    KTexture t;
    t.upload2D(4, 4, GL_RGBA, GL_FLOAT, false, true, bitmap->pixels, 0, false);
    const GLuint first = t.glName();
    t.upload2D(second.side, second.side, second.format, GL_FLOAT, second.mipmap, true,
               bitmap->pixels, 0, false);
    EXPECT_NE(t.glName(), first) << second.what;
    EXPECT_FALSE(glIsTexture(first)) << second.what;
    EXPECT_TRUE(glIsTexture(t.glName())) << second.what;
  }
}

TEST_F(Upload, ASecondUploadOfTheSameShapeRewritesTheTextureInPlace) {
  auto red = test::solidBitmap(8, {1, 0, 0, 1});
  auto blue = test::solidBitmap(8, {0, 0, 1, 1});
  // With the same size, format and mipmapping the name stays and only the pixels are rewritten.
  // With mipmaps, the 1 x 1 level must turn blue as well.
  for (bool mipmap : {false, true}) {
    KTexture t;
    t.upload2D(8, 8, GL_RGBA, GL_FLOAT, mipmap, true, red->pixels, 0, false);
    const GLuint name = t.glName();
    t.upload2D(8, 8, GL_RGBA, GL_FLOAT, mipmap, true, blue->pixels, 0, false);
    EXPECT_EQ(t.glName(), name);
    EXPECT_EQ(test::read2D(t).at(3, 3), (test::Texel{0, 0, 255, 255}));
    // The levels follow the new image.
    if (mipmap) {
      EXPECT_EQ(test::read2D(t, 3).at(0, 0), (test::Texel{0, 0, 255, 255}));
    }
  }
}

// GL's own upload of a float bitmap, its rows flipped: the reference for
// where each of our rows lands.
test::TexImage glsOwnUpload(const Bitmap& image) {
  // Bitmap rows run top first while GL starts at the bottom, so bitmap row h - 1 - y goes to row
  // y.
  const int w = image.side, h = image.side;
  std::vector<float> flipped(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    std::copy_n(image.pixels + static_cast<size_t>(h - 1 - y) * w * 4, w * 4,
                flipped.begin() + static_cast<ptrdiff_t>(y) * w * 4);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // RGBA8 storage, the same internal format the first test expects KTexture to use for floats.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_FLOAT, flipped.data());
  test::TexImage img = test::readTexImage(GL_TEXTURE_2D, GL_TEXTURE_2D, name);
  glDeleteTextures(1, &name);
  return img;
}

TEST_F(Upload, FloatImagesLandAsGLPutsThemWithAnyNumberOfBands) {
  // Rows go in blocks, some sent by the thread with the context and some
  // from the others' buffer, into new storage and into storage rewritten in
  // place: every row must land where GL's own upload puts it.
  constexpr int kSide = 512;
  // Red follows the row and green the column. Blue runs from -0.1 up to 299 / 256 - 0.1, about
  // 1.07, so both clamps and the place of every row show in the bytes.
  auto image = test::makeBitmap(kSide, [](int x, int y) -> Pixel {
    return {static_cast<float>(y) / kSide, static_cast<float>(x) / kSide,
            static_cast<float>((x * 7 + y * 13) % 300) / 256.0f - 0.1f, 1};
  });
  auto other = test::solidBitmap(kSide, {0.5f, 0.5f, 0.5f, 1});
  const test::TexImage expected = glsOwnUpload(*image);
  for (int bands : {1, 2, 5}) {
    // Bands of 1, 2 and 5 are tried, and the limit is set back to 0 after the loop.
    setBandLimit(bands);
    KTexture t;
    t.upload2D(kSide, kSide, GL_RGBA, GL_FLOAT, false, true, image->pixels, 0, false);
    EXPECT_TRUE(test::read2D(t).bytes == expected.bytes) << bands << " bands, new storage";
    // Uploading a different image first gives the third upload a texture of the same shape to
    // rewrite. The name taken after it must survive that third upload.
    t.upload2D(kSide, kSide, GL_RGBA, GL_FLOAT, false, true, other->pixels, 0, false);
    const GLuint name = t.glName();
    t.upload2D(kSide, kSide, GL_RGBA, GL_FLOAT, false, true, image->pixels, 0, false);
    EXPECT_EQ(t.glName(), name);
    EXPECT_TRUE(test::read2D(t).bytes == expected.bytes) << bands << " bands, in place";
  }
  setBandLimit(0);
}

TEST_F(Upload, ASharedTextureIsNeverRewritten) {
  auto red = test::solidBitmap(4, {1, 0, 0, 1});
  auto blue = test::solidBitmap(4, {0, 0, 1, 1});
  KTexture t, other;
  t.upload2D(4, 4, GL_RGBA, GL_FLOAT, false, true, red->pixels, 0, false);
  other.shareFrom(t);
  // t's name is shared with other, so this same-shape upload must move t to a new name instead of
  // rewriting in place.
  t.upload2D(4, 4, GL_RGBA, GL_FLOAT, false, true, blue->pixels, 0, false);
  EXPECT_NE(t.glName(), other.glName());
  EXPECT_EQ(test::read2D(other).at(1, 1), (test::Texel{255, 0, 0, 255}));
  EXPECT_EQ(test::read2D(t).at(1, 1), (test::Texel{0, 0, 255, 255}));
}

// Inside a frame a texture made new takes the storage of one just let go
// of, when the shapes agree; a different shape, a shared image or no open
// frame leaves every name to its usual fate.
class SpareTexture : public test::TextureTest {
 protected:
  // The result is compared with GL_TRUE because glIsTexture returns a GLboolean.
  static bool isTexture(GLuint name) { return glIsTexture(name) == GL_TRUE; }
};

TEST_F(SpareTexture, ATextureMadeNewRewritesTheOneLetGoOfWithTheSameShape) {
  auto red = test::solidBitmap(8, {1, 0, 0, 1});
  auto blue = test::solidBitmap(8, {0, 0, 1, 1});
  for (bool mipmap : {false, true}) {
    // Inside the scope, the name of a texture just destroyed is expected to be kept instead of
    // deleted.
    SpareTextureScope frame;
    auto first = std::make_unique<KTexture>();
    first->upload2D(8, 8, GL_RGBA, GL_FLOAT, mipmap, true, red->pixels, 0, false);
    const GLuint name = first->glName();
    first.reset();
    EXPECT_TRUE(isTexture(name)) << "kept for the next upload";
    KTexture next;
    next.upload2D(8, 8, GL_RGBA, GL_FLOAT, mipmap, true, blue->pixels, 0, false);
    // The shape matches, so next takes over the kept name and rewrites its pixels.
    EXPECT_EQ(next.glName(), name);
    EXPECT_EQ(test::read2D(next).at(3, 3), (test::Texel{0, 0, 255, 255}));
    if (mipmap) {
      EXPECT_EQ(test::read2D(next, 3).at(0, 0), (test::Texel{0, 0, 255, 255}));
    }
  }
}

TEST_F(SpareTexture, AnotherShapeGetsNewStorageAndTheSpareGoesWithTheFrame) {
  auto small = test::solidBitmap(8, {1, 0, 0, 1});
  auto large = test::solidBitmap(16, {0, 1, 0, 1});
  GLuint spare = 0;
  {
    SpareTextureScope frame;
    auto first = std::make_unique<KTexture>();
    first->upload2D(8, 8, GL_RGBA, GL_FLOAT, false, true, small->pixels, 0, false);
    spare = first->glName();
    first.reset();
    KTexture other;
    other.upload2D(16, 16, GL_RGBA, GL_FLOAT, false, true, large->pixels, 0, false);
    EXPECT_NE(other.glName(), spare);
    KTexture mipmapped;  // the mipmapping is part of the shape
    mipmapped.upload2D(8, 8, GL_RGBA, GL_FLOAT, true, true, small->pixels, 0, false);
    EXPECT_NE(mipmapped.glName(), spare);
    // Neither texture of another shape took the spare, and it stays alive while the scope is open.
    EXPECT_TRUE(isTexture(spare));
  }
  // Closing the scope deletes the unused spare.
  EXPECT_FALSE(isTexture(spare));
}

TEST_F(SpareTexture, NothingIsKeptOutsideAFrameOrWhileAnotherTextureHoldsTheImage) {
  auto red = test::solidBitmap(8, {1, 0, 0, 1});
  auto first = std::make_unique<KTexture>();
  first->upload2D(8, 8, GL_RGBA, GL_FLOAT, false, true, red->pixels, 0, false);
  GLuint name = first->glName();
  first.reset();
  // Outside a scope the name is deleted at once.
  EXPECT_FALSE(isTexture(name));

  SpareTextureScope frame;
  first = std::make_unique<KTexture>();
  first->upload2D(8, 8, GL_RGBA, GL_FLOAT, false, true, red->pixels, 0, false);
  KTexture sharer;
  sharer.shareFrom(*first);
  first.reset();
  // first's image is still held by sharer, so nothing becomes spare and sharer still reads red.
  EXPECT_EQ(gpuState().spareTexture, nullptr);
  EXPECT_EQ(test::read2D(sharer).at(1, 1), (test::Texel{255, 0, 0, 255}));
}

}  // namespace
}  // namespace quib
