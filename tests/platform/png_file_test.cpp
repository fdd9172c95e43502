/*
 * Checks that writePNG and readPNG return an RGBA image unchanged, with its width, its height and
 * its top-row-first bytes, and that bad input fails. On bad input writePNG returns false and
 * readPNG returns an image with empty pixels.
 */
#include <gtest/gtest.h>

#include "platform/png_file.h"
#include "support/temp_dir.h"

namespace quib {
namespace {

TEST(PngFile, RoundTripsRgbaTopRowFirst) {
  test::TempDir dir;
  RgbaImage image;
  image.width = 3;
  image.height = 2;
  // The image is 3×2 pixels at 4 bytes each, so it needs 24 bytes. The alpha values 255, 128, 0
  // and 4 show that transparency comes back unchanged and is not forced opaque.
  image.pixels = {255, 0, 0, 255,  0, 255, 0, 128,  0, 0, 255, 0,
                  1,   2, 3, 4,    5, 6,   7, 8,    9, 10, 11, 12};
  ASSERT_TRUE(writePNG(dir.file("a.png"), image));
  const RgbaImage back = readPNG(dir.file("a.png"));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, image.pixels);
}

TEST(PngFile, RefusesWhatCannotBeWrittenOrRead) {
  test::TempDir dir;
  RgbaImage empty;
  EXPECT_FALSE(writePNG(dir.file("empty.png"), empty));
  RgbaImage shortData;
  shortData.width = 4;
  shortData.height = 4;
  // A 4×4 image needs 64 bytes, so 10 bytes must be refused.
  shortData.pixels.resize(10);
  EXPECT_FALSE(writePNG(dir.file("short.png"), shortData));
  RgbaImage one;
  one.width = one.height = 1;
  one.pixels = {1, 2, 3, 4};
  EXPECT_FALSE(writePNG(dir.file("no/such/folder/x.png"), one));
  // Both a missing file and a file that is not a PNG come back as empty pixels; neither throws.
  EXPECT_TRUE(readPNG(dir.file("missing.png")).pixels.empty());
  EXPECT_TRUE(readPNG(dir.write("junk.png", "not a png at all")).pixels.empty());
}

}  // namespace
}  // namespace quib
