/*
 * Checks that writing a KTexture to PNG gives the expected picture. A 2D texture keeps its top row
 * first, and a cube map's six faces are laid side by side in one strip. A render target is written
 * at the size it was last rendered at, not at the size of its storage, and a missing image or an
 * unwritable path makes the write fail. Each test reads the file back with decodePNG and probes
 * single pixels with pixelAt.
 */
#include <fstream>
#include <iterator>

#include "bitmap/image_decode.h"
#include "gpu/texture_export.h"
#include "support/temp_dir.h"
#include "texture_test_support.h"

namespace quib {
namespace {

using test::Pixel;

// Reads the whole file into a string and decodes it. If decoding fails, that is a non-fatal test
// failure carrying the decoder's message, and the image is still returned.
DecodedImage readPNG(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  DecodedImage image;
  std::string error;
  EXPECT_TRUE(decodePNG(bytes, image, error)) << error;
  return image;
}

// Assumes four bytes per pixel, rows stored one after another starting at row 0. For example, (3,
// 7) in an 8-wide image starts at byte (7*8+3)*4 = 236. There is no bounds check, so callers
// assert the size first.
std::array<int, 4> pixelAt(const DecodedImage& image, int x, int y) {
  const uint8_t* p = image.samples.data() + (static_cast<size_t>(y) * image.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Each test writes into a folder of its own: tests run side by side.
class Export : public test::TextureTest {
 protected:
  test::TempDir dir;
  // This depends on dir being declared above it, because members are initialised in declaration
  // order.
  std::string path = dir.file("export.png");
};

TEST_F(Export, TwoDimensionalTextureIsWrittenTopRowFirst) {
  auto bitmap = test::makeBitmap(8, [](int x, int y) -> Pixel {
    // Red marks only pixel (0, 0). Green marks every pixel in row 7, so any x in that row will do
    // for the check below.
    return {x == 0 && y == 0 ? 1.0f : 0.0f, y == 7 ? 1.0f : 0.0f, 0, 1};
  });
  KTexture t;
  t.upload2D(8, 8, GL_RGBA, GL_FLOAT, true, true, bitmap->pixels, 0, false);
  ASSERT_TRUE(writeTexturePNG(t, path));
  DecodedImage image = readPNG(path);
  ASSERT_EQ(image.width, 8);
  ASSERT_EQ(image.height, 8);
  EXPECT_EQ(pixelAt(image, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixelAt(image, 3, 7), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST_F(Export, CubeMapFacesAreWrittenSideBySide) {
  std::vector<std::unique_ptr<Bitmap>> bitmaps;
  void* faces[6];
  for (int i = 0; i < 6; ++i) {
    // Face i gets red i/5, which is 0, 0.2 … 1.0. As bytes that is i*51, which is what the loop
    // below expects.
    bitmaps.push_back(test::solidBitmap(4, {i / 5.0f, 0, 1, 1}));
    faces[i] = bitmaps.back()->pixels;
  }
  KTexture t;
  t.uploadCube(4, GL_RGBA, GL_FLOAT, false, true, faces, 0);
  ASSERT_TRUE(writeTexturePNG(t, path));
  DecodedImage image = readPNG(path);
  // Six 4-wide faces give a strip 24 wide and 4 high.
  ASSERT_EQ(image.width, 24);
  ASSERT_EQ(image.height, 4);
  // The sample point (i*4+2, 1) falls inside face i's band of columns. For example, face 3 covers
  // columns 12–15 and is sampled at 14.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pixelAt(image, i * 4 + 2, 1)[0], i * 51) << "face " << i;
}

TEST_F(Export, ARenderTargetIsWrittenAtItsRenderedSize) {
  KTexture target;
  ASSERT_TRUE(target.beginRender(16, 16, false, true, 0, true, true));
  target.endRender();
  // Drawn smaller without force: the storage stays 16 x 16.
  ASSERT_TRUE(target.beginRender(12, 6, false, true, 0, true, false));
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 5, 12, 1);  // the image's top row
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  target.endRender();
  ASSERT_TRUE(writeTexturePNG(target, path));
  const DecodedImage image = readPNG(path);
  ASSERT_EQ(image.width, 12);
  ASSERT_EQ(image.height, 6);
  // GL row 5, the last of six, comes out as decoded row 0. The output is therefore cropped to 12 x
  // 6 and written top row first.
  EXPECT_EQ(pixelAt(image, 3, 0), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixelAt(image, 3, 5), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST_F(Export, ATextureWithoutImageOrAnUnwritablePathFails) {
  test::LogCapture logs;
  KTexture empty;
  EXPECT_FALSE(writeTexturePNG(empty, path));
  auto bitmap = test::solidBitmap(4, {1, 1, 1, 1});
  KTexture t;
  t.upload2D(4, 4, GL_RGBA, GL_FLOAT, false, true, bitmap->pixels, 0, false);
  EXPECT_FALSE(writeTexturePNG(t, "/nonexistent-folder/x.png"));
  // Each of the two failures is expected to log exactly one line.
  EXPECT_EQ(logs.lines.size(), 2u);
}

}  // namespace
}  // namespace quib
