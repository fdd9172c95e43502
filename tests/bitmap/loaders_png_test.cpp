// PNG decoding (every colour type and the expansions) and Load PNG.
#include <gtest/gtest.h>

#include "bitmap/image_decode.h"
#include "bitmap/loaders.h"
#include "filters_harness.h"
#include "loaders_fixtures.h"

namespace quib {
namespace {

using namespace slots;

using namespace filtertest;
using Rgba = std::array<uint8_t, 4>;

// A PNG in one format, with the RGBA every pixel must decode to.
struct PngFixture {
  // The encoded file from writePng; the test first checks that it is not empty.
  std::string bytes;
  int width = 0, height = 0;
  std::vector<Rgba> expected;
};

// Casting to uint8_t wraps the sum modulo 256, so neighbouring pixels and channels get different
// bytes.
uint8_t pattern(int x, int y, int c) { return static_cast<uint8_t>(x * 37 + y * 91 + c * 53); }

using Format = PngFixture (*)(bool interlaced);

// Calls f once per pixel, in row order, to write that pixel's raw bytes into its row and record
// the RGBA it must decode to. The rows start zeroed, so the packed formats can OR their bits in.
PngFixture build(int colourType, int bitDepth, bool interlaced,
                 const std::function<void(int x, int y, std::vector<uint8_t>& row, Rgba& px)>& f,
                 PngLayout layout = {}) {
  PngFixture fx;
  fx.width = 13, fx.height = 7;  // odd sizes: partial bytes and partial interlace blocks
  layout.width = fx.width, layout.height = fx.height;
  layout.colourType = colourType, layout.bitDepth = bitDepth, layout.interlaced = interlaced;
  std::vector<std::vector<uint8_t>> rows(fx.height);
  for (int y = 0; y < fx.height; ++y) {
    // Room for four samples per pixel at the given depth, rounded up to whole bytes, plus 8 spare
    // bytes: at width 13 and depth 16 that is (832 + 7) / 8 + 8 = 112.
    rows[y].assign((fx.width * 4 * bitDepth + 7) / 8 + 8, 0);
    for (int x = 0; x < fx.width; ++x) {
      Rgba px{};
      f(x, y, rows[y], px);
      fx.expected.push_back(px);
    }
  }
  // The layout carries any palette, transparency or colour key given by the caller, with the size
  // and format filled in above.
  fx.bytes = writePng(layout, rows);
  return fx;
}

PngFixture rgba8(bool i) {
  return build(PNG_COLOR_TYPE_RGBA, 8, i, [](int x, int y, auto& row, Rgba& px) {
    // For RGBA8 the stored bytes and the expected channels are the same values.
    for (int c = 0; c < 4; ++c) row[x * 4 + c] = px[c] = pattern(x, y, c);
  });
}

PngFixture rgb8(bool i) {
  return build(PNG_COLOR_TYPE_RGB, 8, i, [](int x, int y, auto& row, Rgba& px) {
    for (int c = 0; c < 3; ++c) row[x * 3 + c] = px[c] = pattern(x, y, c);
    // RGB stores no alpha, so the decoder must supply an opaque 255.
    px[3] = 255;
  });
}

PngFixture grey8(bool i) {
  return build(PNG_COLOR_TYPE_GRAY, 8, i, [](int x, int y, auto& row, Rgba& px) {
    row[x] = pattern(x, y, 0);
    // Grey must expand to three equal colour channels with opaque alpha.
    px = {row[x], row[x], row[x], 255};
  });
}

PngFixture greyAlpha8(bool i) {
  return build(PNG_COLOR_TYPE_GRAY_ALPHA, 8, i, [](int x, int y, auto& row, Rgba& px) {
    row[x * 2] = pattern(x, y, 0);
    row[x * 2 + 1] = pattern(x, y, 3);
    // Channel 3 of the pattern supplies the alpha byte, so alpha differs from grey.
    px = {row[x * 2], row[x * 2], row[x * 2], row[x * 2 + 1]};
  });
}

PngFixture grey1(bool i) {
  return build(PNG_COLOR_TYPE_GRAY, 1, i, [](int x, int y, auto& row, Rgba& px) {
    // (x + 3y) % 3 equals x % 3, so every third column is white. Bits are packed most significant
    // first, and 1 must expand to 255.
    const int bit = (x + y * 3) % 3 == 0;
    row[x / 8] |= static_cast<uint8_t>(bit << (7 - x % 8));
    const uint8_t v = bit ? 255 : 0;
    px = {v, v, v, 255};
  });
}

PngFixture grey4(bool i) {
  return build(PNG_COLOR_TYPE_GRAY, 4, i, [](int x, int y, auto& row, Rgba& px) {
    const int v = (x + y * 5) % 16;
    // Two pixels share a byte, with even x in the high nibble. Multiplying by 17 spreads 0..15
    // over 0..255, so 15 gives 255.
    row[x / 2] |= static_cast<uint8_t>(v << (x % 2 ? 0 : 4));
    const uint8_t e = static_cast<uint8_t>(v * 17);
    px = {e, e, e, 255};
  });
}

// Four-bit palette; tRNS gives the first three entries their alpha.
PngFixture palette4(bool i) {
  // The palette has five entries, and each pixel picks index (x + y) % 5.
  PngLayout layout;
  for (int k = 0; k < 5; ++k) {
    layout.palette.push_back({static_cast<png_byte>(k * 50), static_cast<png_byte>(255 - k * 40),
                            static_cast<png_byte>(k * 13)});
  }
  // Only three alpha values are given, so indices 3 and 4 must decode as opaque, as the lambda
  // expects.
  layout.paletteAlpha = {0, 128, 255};
  return build(
      PNG_COLOR_TYPE_PALETTE, 4, i,
      [layout](int x, int y, auto& row, Rgba& px) {
        const int k = (x + y) % 5;
        row[x / 2] |= static_cast<uint8_t>(k << (x % 2 ? 0 : 4));
        const png_color c = layout.palette[k];
        px = {c.red, c.green, c.blue, k < 3 ? layout.paletteAlpha[k] : png_byte{255}};
      },
      layout);
}

// 16-bit samples keep their high byte.
PngFixture rgb16(bool i) {
  // Each sample is stored big-endian, with the pattern byte high and its complement low, so
  // keeping the low byte would fail.
  return build(PNG_COLOR_TYPE_RGB, 16, i, [](int x, int y, auto& row, Rgba& px) {
    for (int c = 0; c < 3; ++c) {
      px[c] = pattern(x, y, c);
      row[(x * 3 + c) * 2] = px[c];
      row[(x * 3 + c) * 2 + 1] = static_cast<uint8_t>(255 - px[c]);
    }
    px[3] = 255;
  });
}

PngFixture greyAlpha16(bool i) {
  return build(PNG_COLOR_TYPE_GRAY_ALPHA, 16, i, [](int x, int y, auto& row, Rgba& px) {
    const uint8_t g = pattern(x, y, 0), a = pattern(x, y, 1);
    // The low bytes 7 and 9 are filler that must not reach the output.
    row[x * 4] = g, row[x * 4 + 1] = 7, row[x * 4 + 2] = a, row[x * 4 + 3] = 9;
    px = {g, g, g, a};
  });
}

// A colour key: the pixels of that exact colour become transparent.
PngFixture rgbKey(bool i) {
  PngLayout layout;
  layout.colourKey = true;
  layout.key.red = 10, layout.key.green = 20, layout.key.blue = 30;
  return build(
      PNG_COLOR_TYPE_RGB, 8, i,
      [](int x, int y, auto& row, Rgba& px) {
        // Every fourth diagonal uses the key colour. The other pixels have green 200, so they
        // never match the key's green of 20.
        const bool keyed = (x + y) % 4 == 0;
        px = keyed ? Rgba{10, 20, 30, 0} : Rgba{pattern(x, y, 0), 200, 30, 255};
        for (int c = 0; c < 3; ++c) row[x * 3 + c] = px[c];
      },
      layout);
}

PngFixture greyKey(bool i) {
  PngLayout layout;
  layout.colourKey = true;
  layout.key.gray = 77;
  return build(
      PNG_COLOR_TYPE_GRAY, 8, i,
      [](int x, int y, auto& row, Rgba& px) {
        // Pixels where x * y is a multiple of 3 hit the key value 77 and must become transparent;
        // the others are 200 and stay opaque.
        const uint8_t g = (x * y) % 3 == 0 ? 77 : 200;
        row[x] = g;
        px = {g, g, g, static_cast<uint8_t>(g == 77 ? 0 : 255)};
      },
      layout);
}

struct FormatCase {
  const char* name;
  Format make;
};

// Each format runs twice, plain and interlaced.
class PngFormats : public ::testing::TestWithParam<std::tuple<FormatCase, bool>> {};

TEST_P(PngFormats, DecodeToRgba8) {
  const auto [format, interlaced] = GetParam();
  const PngFixture fx = format.make(interlaced);
  ASSERT_FALSE(fx.bytes.empty());
  DecodedImage image;
  std::string error;
  ASSERT_TRUE(decodePNG(fx.bytes, image, error)) << error;
  ASSERT_EQ(image.width, fx.width);
  ASSERT_EQ(image.height, fx.height);
  ASSERT_EQ(image.components, 4);
  // Every format must come out as 8-bit RGBA, four bytes per pixel.
  ASSERT_EQ(image.samples.size(), size_t(fx.width * fx.height * 4));
  for (int i = 0; i < fx.width * fx.height; ++i) {
    for (int c = 0; c < 4; ++c) {
      ASSERT_EQ(image.samples[i * 4 + c], fx.expected[i][c])
          << "pixel " << i % fx.width << "," << i / fx.width << " channel " << c;
    }
  }
}

TEST_P(PngFormats, TruncatedCopiesFailWithOneMessage) {
  const auto [format, interlaced] = GetParam();
  const PngFixture fx = format.make(interlaced);
  // The file is cut at three points: 40 bytes, half, and 13 bytes short of the end. Each cut must
  // fail, set an error and leave no samples.
  for (size_t length : {size_t{40}, fx.bytes.size() / 2, fx.bytes.size() - 13}) {
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(decodePNG(std::string_view(fx.bytes).substr(0, length), image, error)) << length;
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(image.samples.empty());
  }
}

const FormatCase kFormats[] = {
    {"RGBA8", rgba8},     {"RGB8", rgb8},         {"Grey8", grey8},     {"GreyAlpha8", greyAlpha8},
    {"Grey1", grey1},     {"Grey4", grey4},       {"Palette4", palette4}, {"RGB16", rgb16},
    {"GreyAlpha16", greyAlpha16}, {"RGBKey", rgbKey}, {"GreyKey", greyKey}};

INSTANTIATE_TEST_SUITE_P(
    All, PngFormats, ::testing::Combine(::testing::ValuesIn(kFormats), ::testing::Bool()),
    [](const auto& info) {
      // Builds names such as RGB8 and RGB8Interlaced.
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "Interlaced" : "");
    });

// Four inputs: a 31-byte prefix, a changed signature byte, a valid start followed by 200 filler
// bytes, and an empty string.
TEST(DecodePNG, RefusesShortOrUnsignedData) {
  const std::string good = rgba8(false).bytes;
  std::string bad = good;
  bad[1] = 'Q';
  std::string garbage = good.substr(0, 8) + std::string(200, '\x5a');
  for (const std::string& data : {good.substr(0, 31), bad, garbage, std::string()}) {
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(decodePNG(data, image, error));
    EXPECT_FALSE(error.empty());
  }
}

// Only the width exceeds the limit, by one, and the row really holds that many bytes.
TEST(DecodePNG, RefusesImagesBeyondTheLargestSide) {
  PngLayout layout;
  layout.width = kMaxImageSide + 1, layout.height = 1, layout.colourType = PNG_COLOR_TYPE_GRAY;
  const std::string bytes =
      writePng(layout, {std::vector<uint8_t>(static_cast<size_t>(kMaxImageSide) + 1, 0)});
  DecodedImage image;
  std::string error;
  EXPECT_FALSE(decodePNG(bytes, image, error));
  EXPECT_FALSE(error.empty());
}

// ------------------------------------------------------------- Load PNG

struct LoadPng {
  // Runs executeLoadPNG with the PNG embedded as a file block named picture.png and the fit-screen
  // flag set.
  FilterCall call;
  LoadPng(const std::string& png, int fitScreen = 0) {
    call.setText(embeddedFileBlock("picture.png", png)).set(LoadPNG::kFitScreen, fitScreen);
  }
  Bitmap& run() { return call.run(executeLoadPNG); }
};

// Alpha is 200 everywhere, and blue x ^ y differs from red and green.
Rgba gradient(int x, int y) {
  return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y), 200};
}

// Each channel must be exactly its byte divided by 255: at (5, 9) blue is (5 ^ 9) / 255 = 12 /
// 255.
TEST(LoadPNG, PixelsAreBytesOver255) {
  LoadPng load(writeRgbaPng(16, 16, gradient));
  const Bitmap& out = load.run();
  ASSERT_EQ(out.side, 16);
  EXPECT_EQ(at(out, 5, 9)[0], 5 / 255.0f);
  EXPECT_EQ(at(out, 5, 9)[1], 9 / 255.0f);
  EXPECT_EQ(at(out, 5, 9)[2], (5 ^ 9) / 255.0f);
  EXPECT_EQ(at(out, 5, 9)[3], 200 / 255.0f);
}

// The stored red byte wraps, so column 1023 holds 255 and row 1000 holds 1000 & 255 = 232.
TEST(LoadPNG, A1024ImageIsCopiedOneToOne) {
  LoadPng load(writeRgbaPng(1024, 1024, [](int x, int y) {
    return Rgba{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0, 255};
  }, 1));
  const Bitmap& out = load.run();
  ASSERT_EQ(out.side, 1024);
  EXPECT_EQ(at(out, 1023, 1000)[0], 255 / 255.0f);
  EXPECT_EQ(at(out, 1023, 1000)[1], (1000 & 255) / 255.0f);
}

// The output is capped at 1024, so each output pixel maps to two source pixels.
TEST(LoadPNG, A2048ImageIsHalvedBilinearly) {
  LoadPng load(writeRgbaPng(2048, 2048, [](int x, int y) {
    return Rgba{static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 7), 0, 255};
  }, 1));
  const Bitmap& out = load.run();
  ASSERT_EQ(out.side, 1024);
  // Scale 2: destination X samples source column 2X exactly.
  for (int p : {0, 1, 333, 1023}) {
    // The expected value wraps like the stored byte: p = 333 gives 1998 mod 256 = 206.
    EXPECT_EQ(at(out, p, 17)[0], static_cast<uint8_t>(2 * p * 3) / 255.0f) << p;
    EXPECT_EQ(at(out, 17, p)[1], static_cast<uint8_t>(2 * p * 7) / 255.0f) << p;
  }
}

// 100 x 50 goes into a 128-side bitmap; the pixels right of and below the image must stay zero.
TEST(LoadPNG, NonSquareImageSitsTopLeftOnZeros) {
  LoadPng load(writeRgbaPng(100, 50, gradient));
  const Bitmap& out = load.run();
  ASSERT_EQ(out.side, 128);
  EXPECT_EQ(at(out, 99, 49)[3], 200 / 255.0f);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(at(out, 100, 10)[c], 0.0f);
    EXPECT_EQ(at(out, 10, 50)[c], 0.0f);
    EXPECT_EQ(at(out, 127, 127)[c], 0.0f);
  }
}

TEST(LoadPNG, FitScreenStretchesTheLongerSideOverTheOutput) {
  LoadPng load(writeRgbaPng(100, 50, [](int, int) { return Rgba{255, 255, 255, 255}; }), 1);
  const Bitmap& out = load.run();
  ASSERT_EQ(out.side, 128);
  // s = trunc(128 / 100 * 128) = 163: 100 columns cover all 128 (the last
  // one blends with the cleared column 100); 50 rows cover 64.
  EXPECT_NEAR(at(out, 126, 0)[0], 1.0f, 1e-6f);
  EXPECT_GT(at(out, 127, 0)[0], 0.0f);
  EXPECT_NEAR(at(out, 0, 62)[0], 1.0f, 1e-6f);
  EXPECT_GT(at(out, 0, 63)[0], 0.0f);
  EXPECT_EQ(at(out, 0, 64)[0], 0.0f);
}

TEST(LoadPNG, NoDataLeavesTheOutputAsItWas) {
  FilterCall call;
  std::string block = embeddedFileBlock("empty.png", "");
  block.resize(block.size() - 1);  // D = 1 then stripped: make D = 0
  // Overwrites the four bytes at offset 4 + 9 of the block with zeros, as the comment above
  // requires.
  std::memset(&block[4 + 9], 0, 4);
  call.setText(block);
  call.output.allocate(8);
  float* before = call.output.pixels;
  call.run(executeLoadPNG);
  // An unchanged pixel pointer shows the output was not reallocated.
  EXPECT_EQ(call.output.pixels, before);
}

TEST(LoadPNG, AMalformedBlockIsLoggedAndChangesNothing) {
  LogCapture log;
  FilterCall call;
  // Nine bytes that do not form a valid embedded-file block.
  call.setText(std::string("\x10\0\0\0short", 9));
  call.output.allocate(8);
  float* before = call.output.pixels;
  call.run(executeLoadPNG);
  EXPECT_EQ(call.output.pixels, before);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(LoadPNG, ATruncatedFileLogsOnceAndLeavesAClearedBitmap) {
  LogCapture log;
  const std::string png = writeRgbaPng(40, 30, gradient);
  LoadPng load(png.substr(0, png.size() / 2));
  const Bitmap& out = load.run();
  // Unlike a bad signature, a truncated file still yields a bitmap, sized for 40 x 30, all zeros,
  // and logs only once.
  ASSERT_EQ(out.side, 64);
  for (int i = 0; i < out.valueCount; ++i) ASSERT_EQ(out.pixels[i], 0.0f);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(LoadPNG, ABadSignatureLogsAndLeavesTheOutputAsItWas) {
  LogCapture log;
  // 64 'x' bytes have no PNG signature, so the existing output must keep its pixels.
  LoadPng load(std::string(64, 'x'));
  load.call.output.allocate(8);
  float* before = load.call.output.pixels;
  load.run();
  EXPECT_EQ(load.call.output.pixels, before);
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace quib
