// JPEG decoding, Load JPEG (numbered files in the working directory) and
// NullJPG (JPEG bytes carried by the node).
#include <gtest/gtest.h>

#include "bitmap/image_decode.h"
#include "bitmap/loaders.h"
#include "filters_harness.h"
#include "loaders_fixtures.h"

namespace quib {
namespace {

using namespace slots;

using namespace filtertest;

std::string solid(int width, int height, int components, std::array<uint8_t, 4> v,
                  bool ycck = false) {
  // Every sample of component c is v[c]; entries beyond components are ignored.
  return writeJpeg(width, height, components, [=](int, int, int c) { return v[c]; }, ycck);
}

// name becomes the suffix of each generated test name; value holds one sample per component.
struct JpegKind {
  const char* name;
  int components;
  bool ycck;
  std::array<uint8_t, 4> value;
};

class JpegKinds : public ::testing::TestWithParam<JpegKind> {};

TEST_P(JpegKinds, DecodeInTheDefaultColourSpace) {
  const JpegKind k = GetParam();
  DecodedImage image;
  std::string error;
  ASSERT_TRUE(decodeJPEG(solid(24, 16, k.components, k.value, k.ycck), image, error)) << error;
  EXPECT_EQ(image.width, 24);
  EXPECT_EQ(image.height, 16);
  ASSERT_EQ(image.components, k.components);
  for (int c = 0; c < k.components; ++c) {
    // Samples are interleaved, (row * width + column) * components + c, so this reads pixel (7,
    // 5); 2 levels allow for JPEG loss at quality 100.
    EXPECT_NEAR(image.samples[(5 * 24 + 7) * k.components + c], k.value[c], 2) << c;
  }
}

TEST_P(JpegKinds, TruncatedCopiesFailButKeepTheHeaderSize) {
  const JpegKind k = GetParam();
  const std::string jpeg = writeJpeg(64, 48, k.components,
                                     [](int x, int y, int c) { return uint8_t(x * 5 + y * 3 + c * 70); },
                                     k.ycck);
  // Half the file and all but its last 40 bytes both keep the header, so the width is still
  // recorded while no samples are kept and an error is given.
  for (size_t length : {jpeg.size() / 2, jpeg.size() - 40}) {
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(decodeJPEG(std::string_view(jpeg).substr(0, length), image, error)) << length;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(image.width, 64);
    EXPECT_TRUE(image.samples.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(All, JpegKinds,
                         ::testing::Values(JpegKind{"Grey", 1, false, {90, 0, 0, 0}},
                                           JpegKind{"RGB", 3, false, {200, 40, 120, 0}},
                                           JpegKind{"CMYK", 4, false, {10, 100, 200, 250}},
                                           JpegKind{"YCCK", 4, true, {30, 140, 60, 220}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeJPEG, RefusesCorruptData) {
  const std::string jpeg = solid(32, 32, 3, {1, 2, 3, 0});
  // Two bytes of a real file give a valid start marker followed by 300 filler bytes; the list also
  // covers empty input and plain text.
  std::string header = jpeg.substr(0, 2) + std::string(300, '\x33');
  for (const std::string& data : {std::string(), std::string("not a jpeg at all"), header}) {
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(decodeJPEG(data, image, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(DecodeJPEG, ProgressiveFilesDecode) {
  const std::string jpeg = writeJpeg(40, 24, 3, [](int x, int, int c) { return uint8_t(x * 6 + c); },
                                     false, 95, true);
  DecodedImage image;
  std::string error;
  ASSERT_TRUE(decodeJPEG(jpeg, image, error)) << error;
  // Pixel (30, 3), component 0, was written as 30 * 6 + 0 = 180.
  EXPECT_NEAR(image.samples[(3 * 40 + 30) * 3], 180, 3);
}

// Each scan is a pass over the image: a file repeating one scan thousands
// of times is refused rather than decoded for minutes.
TEST(DecodeJPEG, RefusesEndlessScans) {
  const std::string jpeg = writeJpeg(64, 64, 3, [](int x, int y, int c) { return uint8_t(x ^ y ^ c); },
                                     false, 90, true);
  // The last start-of-scan marker and the end-of-image marker bound the final scan, which is
  // copied 1100 times before the closing marker.
  const size_t lastScan = jpeg.rfind("\xFF\xDA");
  const size_t end = jpeg.rfind("\xFF\xD9");
  ASSERT_NE(lastScan, std::string::npos);
  std::string endless = jpeg.substr(0, end);
  for (int i = 0; i < 1100; ++i) endless += jpeg.substr(lastScan, end - lastScan);
  endless += "\xFF\xD9";
  DecodedImage image;
  std::string error;
  EXPECT_FALSE(decodeJPEG(endless, image, error));
  // The error must name scans, so the refusal comes from the scan count and not some other decode
  // failure.
  EXPECT_NE(error.find("scans"), std::string::npos) << error;
}

// ------------------------------------------------------------ Load JPEG

struct LoadJpeg {
  FilterCall call;
  LoadJpeg(int imgNo, int fitScreen) {
    call.set(LoadJPEG::kImgNo, imgNo).set(LoadJPEG::kFitScreen, fitScreen);
  }
  // Runs executeLoadJPEG on the call's slots; the bitmap returned belongs to the call.
  Bitmap& run() { return call.run(executeLoadJPEG); }
};

TEST(LoadJPEG, RgbPixelGetsTheLuminanceAsAlpha) {
  TemporaryWorkingDirectory dir;
  writeFile("01.jpg", solid(16, 16, 3, {255, 0, 0, 0}));
  LoadJpeg load(0, 0);
  const Bitmap& out = load.run();
  ASSERT_EQ(out.side, 16);
  const float* p = at(out, 8, 8);
  EXPECT_NEAR(p[0], 1.0f, 2 / 255.0f);
  EXPECT_NEAR(p[1], 0.0f, 2 / 255.0f);
  EXPECT_NEAR(p[2], 0.0f, 2 / 255.0f);
  EXPECT_NEAR(p[3], 0.3f, 0.01f);
  // Exact equality requires the loader to compute alpha as 0.3 R + 0.59 G + 0.11 B in float with
  // these weights; pure red gives 0.3.
  EXPECT_EQ(p[3], 0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]);
}

TEST(LoadJPEG, GreyFillsAllFourChannels) {
  TemporaryWorkingDirectory dir;
  writeFile("01.jpg", solid(16, 16, 1, {153, 0, 0, 0}));
  LoadJpeg load(0, 0);
  const Bitmap& out = load.run();
  const float* p = at(out, 3, 3);
  // 153 / 255 is 0.6, and all four channels, alpha included, take the grey value.
  EXPECT_NEAR(p[0], 0.6f, 2 / 255.0f);
  EXPECT_EQ(p[1], p[0]);
  EXPECT_EQ(p[2], p[0]);
  EXPECT_EQ(p[3], p[0]);
}

TEST(LoadJPEG, CmykSamplesBecomeRgbaInOrder) {
  TemporaryWorkingDirectory dir;
  writeFile("01.jpg", solid(16, 16, 4, {10, 100, 200, 250}));
  LoadJpeg load(0, 0);
  const float* p = at(load.run(), 3, 3);
  const float expected[4] = {10, 100, 200, 250};
  // The four samples reach R, G, B and A in order with no conversion from CMYK.
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(p[c] * 255, expected[c], 2) << c;
}

// Entry ImgNo mod 20 of "01.jpg" ... "20.jpg".
TEST(LoadJPEG, ImageNumberPicksTheFile) {
  TemporaryWorkingDirectory dir;
  writeFile("01.jpg", solid(16, 16, 1, {10, 0, 0, 0}));
  writeFile("02.jpg", solid(16, 16, 1, {120, 0, 0, 0}));
  writeFile("20.jpg", solid(16, 16, 1, {240, 0, 0, 0}));
  const struct {
    int64_t imgNo;
    float value;
  } cases[] = {{0, 10}, {1, 120}, {21, 120}, {19, 240}, {39, 240}, {0xFFFFFFFF, 240}};
  for (const auto& k : cases) {  // 4294967295 mod 20 = 15: "16.jpg" is missing
    LogCapture log;
    LoadJpeg load(static_cast<int>(k.imgNo), 0);
    const Bitmap& out = load.run();
    if (k.imgNo == 0xFFFFFFFF) {
      EXPECT_EQ(out.side, 0);
      EXPECT_EQ(log.lines.size(), 1u);
      continue;
    }
    ASSERT_EQ(out.side, 16) << k.imgNo;
    EXPECT_NEAR(at(out, 1, 1)[0] * 255, k.value, 2) << k.imgNo;
  }
}

std::string bright(int width, int height) {
  // Every sample is 230 so any covered pixel can be checked against one value.
  return writeJpeg(width, height, 3, [](int, int, int) { return uint8_t{230}; });
}

TEST(LoadJPEG, A640x480ImageFillsTheTopLeft320x240Of512) {
  TemporaryWorkingDirectory dir;
  writeFile("01.jpg", bright(640, 480));
  LoadJpeg load(0, 0);
  const Bitmap& out = load.run();
  ASSERT_EQ(out.side, 512);
  // Pixel (319, 239) is the last one covered, so the 640 x 480 image is halved into the 512 side;
  // the pixels beyond must be zero in all channels.
  EXPECT_NEAR(at(out, 319, 239)[0], 230 / 255.0f, 3 / 255.0f);
  EXPECT_NEAR(at(out, 0, 0)[0], 230 / 255.0f, 3 / 255.0f);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(at(out, 320, 0)[c], 0.0f);
    EXPECT_EQ(at(out, 0, 240)[c], 0.0f);
    EXPECT_EQ(at(out, 511, 511)[c], 0.0f);
  }
}

TEST(LoadJPEG, FitScreenStretchesTo819AndCovers384Rows) {
  TemporaryWorkingDirectory dir;
  writeFile("01.jpg", bright(640, 480));
  LoadJpeg load(0, 1);
  const Bitmap& out = load.run();
  ASSERT_EQ(out.side, 512);
  // Row 383 is still covered and row 384 is empty, and column 511 is bright because the stretched
  // width reaches past the side.
  EXPECT_NEAR(at(out, 510, 383)[0], 230 / 255.0f, 3 / 255.0f);
  EXPECT_GT(at(out, 511, 0)[0], 0.5f);
  EXPECT_EQ(at(out, 100, 384)[0], 0.0f);
}

TEST(LoadJPEG, A300x200ImageIsDecodedDirectlyIntoA512Bitmap) {
  TemporaryWorkingDirectory dir;
  writeFile("01.jpg", bright(300, 200));
  LoadJpeg load(0, 0);
  const Bitmap& out = load.run();
  ASSERT_EQ(out.side, 512);
  // Pixel (299, 199) is the last covered, so 300 x 200 is placed one to one; a 512 side is still
  // made.
  EXPECT_NEAR(at(out, 299, 199)[1], 230 / 255.0f, 3 / 255.0f);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(at(out, 300, 10)[c], 0.0f);
    EXPECT_EQ(at(out, 10, 200)[c], 0.0f);
  }
}

TEST(LoadJPEG, AMissingFileGivesSideZeroAndALogLine) {
  TemporaryWorkingDirectory dir;
  LogCapture log;
  LoadJpeg load(3, 0);
  EXPECT_EQ(load.run().side, 0);
  ASSERT_EQ(log.lines.size(), 1u);
  // ImgNo 3 must open "04.jpg", and the single log line names it.
  EXPECT_NE(log.lines[0].find("04.jpg"), std::string::npos);
}

TEST(LoadJPEG, ATruncatedFileLogsOnceAndLeavesAClearedBitmap) {
  TemporaryWorkingDirectory dir;
  const std::string jpeg =
      writeJpeg(100, 60, 3, [](int x, int y, int c) { return uint8_t(x + y + c * 50); });
  writeFile("01.jpg", jpeg.substr(0, jpeg.size() / 2));
  LogCapture log;
  LoadJpeg load(0, 0);
  const Bitmap& out = load.run();
  // The side is 128 even though decoding fails, so the bitmap is sized from the header that was
  // read; every value is still zero.
  ASSERT_EQ(out.side, 128);
  for (int i = 0; i < out.valueCount; ++i) ASSERT_EQ(out.pixels[i], 0.0f);
  EXPECT_EQ(log.lines.size(), 1u);
}

// -------------------------------------------------------------- NullJPG

TEST(NullJPG, DecodesItsBytesFromMemoryWithFitScreenAndWritesNoFile) {
  TemporaryWorkingDirectory dir;
  FilterCall call;
  // The JPEG bytes go in as the node's text; the x * 4 gradient puts 160 at column 40.
  call.setText(writeJpeg(64, 32, 1, [](int x, int, int) { return uint8_t(x * 4); }));
  const Bitmap& out = call.run(executeNullJPG);
  ASSERT_EQ(out.side, 64);
  // FitScreen: s = trunc(64 / 64 * 64) = 64, a one-to-one placement.
  EXPECT_NEAR(at(out, 40, 20)[0], 160 / 255.0f, 3 / 255.0f);
  // Row 32 is past the 32-row image, so it stays empty.
  EXPECT_EQ(at(out, 40, 32)[0], 0.0f);
  // Decoding from memory must leave the working directory without any entries.
  EXPECT_EQ(dir.entries(), 0u);
}

TEST(NullJPG, WithoutDataTheOutputIsLeftAsItWas) {
  for (bool hasText : {false, true}) {
    FilterCall call;
    if (hasText) call.setText("");
    call.output.allocate(4);
    float* before = call.output.pixels;
    call.run(executeNullJPG);
    // With no text or empty text the pixel pointer stays the same, so the output is not
    // reallocated.
    EXPECT_EQ(call.output.pixels, before);
  }
}

TEST(NullJPG, CorruptDataIsLoggedAndGivesAnEmptyBitmap) {
  LogCapture log;
  FilterCall call;
  // The explicit length of 9 keeps exactly the start marker plus "garbage"; the output must end
  // with side 0 and one log line.
  call.setText(std::string("\xFF\xD8garbage", 9));
  call.output.allocate(4);
  EXPECT_EQ(call.run(executeNullJPG).side, 0);
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace quib
