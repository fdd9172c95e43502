/*
 * Checks the bitmap exporters and the PFM reader against a 4 x 4 test image. A PFM write keeps
 * exact floats, with alpha in a separate one-channel file, and stores rows bottom first. A PNG
 * write clamps and rounds values to 8 bits. Empty bitmaps, unwritable paths and malformed files
 * all fail. The fixture gives each test its own temporary directory, created in SetUp and removed
 * in TearDown.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "bitmap/bitmap_export.h"

namespace quib {
namespace {

namespace fs = std::filesystem;

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory name joins the run's random seed and the test's name, so no two tests of a run
    // share a directory.
    dir_ = fs::temp_directory_path() / ("quib_export_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  // remove_all deletes the directory together with everything written into it, including the alpha
  // sidecar files.
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// Every channel different, values outside 0 ... 1 included.
void fillTestImage(Bitmap& b) {
  // A side of 4 gives 16 pixels of four floats, 64 values in all.
  b.allocate(4);
  // Each value rises by 0.1234567 per flat channel index. Index 0 gives -0.5 and index 63 gives
  // about 7.278, so the image holds negatives and values above 1.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 4; ++c) b.pixel(x, y)[c] = -0.5f + 0.1234567f * (y * 16 + x * 4 + c);
}

TEST_F(ExportTest, PfmKeepsExactValuesTopRowFirstAfterReading) {
  Bitmap b;
  fillTestImage(b);
  // The smallest subnormal checks that values are neither flushed to zero nor rounded on the way
  // through.
  b.pixel(1, 2)[0] = std::numeric_limits<float>::denorm_min();
  ASSERT_TRUE(writeBitmapPFM(b, path("out.pfm")));
  const PfmImage rgb = readPFM(path("out.pfm"));
  // The alpha channel is written to the RGB path with ".alpha.pfm" appended.
  const PfmImage alpha = readPFM(path("out.pfm.alpha.pfm"));
  ASSERT_EQ(rgb.channels, 3);
  ASSERT_EQ(alpha.channels, 1);
  ASSERT_EQ(rgb.width, 4);
  ASSERT_EQ(alpha.height, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      // readPFM hands values back top row first with RGB interleaved, and exact equality holds
      // because PFM stores raw floats.
      for (int c = 0; c < 3; ++c) ASSERT_EQ(rgb.values[(y * 4 + x) * 3 + c], b.pixel(x, y)[c]);
      ASSERT_EQ(alpha.values[y * 4 + x], b.pixel(x, y)[3]);
    }
  }
}

TEST_F(ExportTest, PfmFileStoresTheBottomRowFirst) {
  Bitmap b;
  fillTestImage(b);
  ASSERT_TRUE(writeBitmapPFM(b, path("rows.pfm")));
  std::FILE* f = std::fopen(path("rows.pfm").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char header[16] = {};
  ASSERT_EQ(std::fread(header, 1, 12, f), 12u);
  // The 12 header bytes are "PF" for three channels, the width and height, and a negative scale,
  // which PFM reads as little-endian data.
  EXPECT_EQ(std::string(header, 12), "PF\n4 4\n-1.0\n");
  float first;
  ASSERT_EQ(std::fread(&first, sizeof first, 1, f), 1u);
  std::fclose(f);
  // The first stored float is the red value of pixel (0, 3), the bottom row.
  EXPECT_EQ(first, b.pixel(0, 3)[0]);
}

TEST_F(ExportTest, PngIsClampedEightBitTopRowFirst) {
  Bitmap b;
  fillTestImage(b);
  b.pixel(0, 0)[0] = std::nanf("");
  ASSERT_TRUE(writeBitmapPNG(b, path("out.png")));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path("out.png").c_str()));
  // Asking libpng for 8-bit RGBA makes each byte line up with one float of the bitmap.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr));
  ASSERT_EQ(image.width, 4u);
  // The loop starts at 1 because value 0 is the NaN, checked on its own below.
  for (int i = 1; i < 64; ++i) {
    const float v = b.pixels[i];
    // Value 5 is about 0.1173, and 0.1173 * 255 = 29.9 rounds to 30.
    const int expected = v <= 0 ? 0 : v >= 1 ? 255 : static_cast<int>(std::lround(v * 255.0f));
    ASSERT_EQ(bytes[i], expected) << i;
  }
  EXPECT_EQ(bytes[0], 0);  // NaN becomes 0
}

TEST_F(ExportTest, EmptyBitmapsAndBadPathsFail) {
  Bitmap empty;
  EXPECT_FALSE(writeBitmapPNG(empty, path("e.png")));
  EXPECT_FALSE(writeBitmapPFM(empty, path("e.pfm")));
  Bitmap b;
  fillTestImage(b);
  EXPECT_FALSE(writeBitmapPNG(b, path("missing/dir/x.png")));
  EXPECT_FALSE(writeBitmapPFM(b, path("missing/dir/x.pfm")));
  // A missing file reads as an image with no values.
  EXPECT_TRUE(readPFM(path("nothing.pfm")).values.empty());
}

TEST_F(ExportTest, ReadingRejectsMalformedFiles) {
  // Each body breaks one rule: the wrong magic "P6", a negative width, a scale of 0, or pixel data
  // shorter than the header promises.
  const std::string bodies[] = {"P6\n4 4\n255\n", "PF\n-4 4\n-1.0\n", "PF\n4 4\n0\n", "PF\n4 4\n-1.0\nshort"};
  for (const std::string& body : bodies) {
    std::FILE* f = std::fopen(path("bad.pfm").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(body.data(), 1, body.size(), f);
    std::fclose(f);
    EXPECT_TRUE(readPFM(path("bad.pfm")).values.empty()) << body;
  }
}

}  // namespace
}  // namespace quib
