/*
 * Tests the text generator executeText and its helpers spacedText and reduceCoverage by running
 * OperatorCall objects and measuring the ink in channel 0 of the result. textCall fills every text
 * slot, so each test changes only the parameter it checks. inkOf reduces a bitmap to coverage
 * totals, a bounding box and a flag for partial coverage. Most tests compare these totals, extents
 * and centres rather than exact pixels; the letter-spacing test compares two runs that must match
 * pixel for pixel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bitmap/generator_text.h"
#include "bitmap/generators.h"
#include "generators_harness.h"

namespace quib {
namespace {

// Size 4 (256 px), at (PosX, PosY) authored for 512, FontSize authored for 512.
std::unique_ptr<OperatorCall> textCall(const std::string& text, int32_t posX = 20, int32_t posY = 20, int32_t fontSize = 80,
                      int32_t letterSpace = 0, int32_t style = 0, int32_t format = 0, int32_t font = 0,
                      int32_t aa = 0) {
  auto call = std::make_unique<OperatorCall>();
  using namespace slots::Text;
  // Each setter returns the call, so the slots chain; setText also supplies the text block that
  // the no-text test later removes by clearing hasText.
  call->set(kSize, 4).setText(text).set(kPosX, posX).set(kPosY, posY).set(kFontSize, fontSize);
  call->set(kLetterSpace, letterSpace).set(kStyle, style).set(kFormat, format).set(kFont, font);
  call->set(kAASampling, aa);
  return call;
}

// top and left start very large and bottom and right start at -1, so the first inked pixel sets
// all four; a bitmap with no ink leaves them there.
struct Ink {
  double total = 0, sumX = 0;
  int top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
  bool intermediate = false;
  double centreX() const { return sumX / total; }
};

// Reads only channel 0, which is enough because the tests check elsewhere with allChannelsEqual
// that all channels carry the same coverage.
Ink inkOf(const Bitmap& b) {
  Ink ink;
  for (int y = 0; y < b.side; ++y) {
    for (int x = 0; x < b.side; ++x) {
      const float v = b.pixel(x, y)[0];
      // Zero and negative values are skipped, so they neither add ink nor widen the bounding box.
      if (v <= 0.0f) continue;
      ink.total += v;
      // Weighting x by coverage makes centreX the coverage-weighted mean column, not the midpoint
      // of the box.
      ink.sumX += v * x;
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      // Any inked pixel below full coverage marks a soft edge, which is what separates plain
      // drawing from supersampled or antialiased drawing.
      ink.intermediate = ink.intermediate || v < 1.0f;
    }
  }
  return ink;
}

TEST(TextSpacing, EveryCharacterIsFollowedBySpaces) {
  // Every character is followed by the given number of spaces; zero or negative counts leave the
  // text as it is.
  EXPECT_EQ(spacedText("ab", 2, 1000), "a  b  ");
  EXPECT_EQ(spacedText("ab", 0, 1000), "ab");
  EXPECT_EQ(spacedText("ab", -3, 1000), "ab");
  EXPECT_EQ(spacedText("", 5, 1000), "");
  // The third argument caps the length: "a" plus six spaces already fills 7 characters, so "b"
  // never appears, and the huge count does not overflow.
  EXPECT_EQ(spacedText("abc", 100000000, 7), "a      ");
}

TEST(TextReduction, BoxFiltersAtTwoAndFour) {
  Bitmap out;
  out.allocate(1);
  CoverageImage two(2, 2);
  two.pixels = {255, 0, 255, 255};
  reduceCoverage(two, 2, out);
  // Exact equality holds because the expected value uses the same order of float operations: (255
  // + 0 + 255 + 255) = 765, times 1/255, times 0.25, which gives 0.75.
  EXPECT_EQ(out.pixel(0, 0)[0], 765.0f * (1.0f / 255.0f) * 0.25f);
  EXPECT_EQ(out.pixel(0, 0)[3], out.pixel(0, 0)[0]);
  // At four the first stage truncates: (1 + 1 + 1 + 0) / 4 is 0.
  CoverageImage four(4, 4);
  four.pixels = {1, 1, 255, 255, 1, 0, 255, 255, 10, 10, 3, 3, 10, 11, 3, 3};
  reduceCoverage(four, 4, out);
  // The two 2 x 2 stages average with integer truncation: the top-left block gives 3/4 = 0, the
  // top-right gives 255, the bottom-left gives 41/4 = 10 and the bottom-right gives 3. The second
  // stage then sums 268 and scales it like the factor-two case.
  EXPECT_EQ(out.pixel(0, 0)[1], static_cast<float>(0 + 255 + 10 + 3) * (1.0f / 255.0f) * 0.25f);
  CoverageImage one(1, 1);
  one.pixels = {51};
  reduceCoverage(one, 1, out);
  // At factor one the coverage is only scaled, so 51 gives 0.2.
  EXPECT_EQ(out.pixel(0, 0)[2], 51.0f / 255.0f);
}

TEST(Text, WithoutATextBlockIsTransparentBlack) {
  auto call = textCall("x");
  call->hasText = false;
  // Size slot 4 must still give a 256-pixel side when no text block exists.
  Bitmap& b = call->run(executeText);
  ASSERT_EQ(b.side, 256);
  for (int32_t i = 0; i < b.valueCount; ++i) ASSERT_EQ(b.pixels[i], 0.0f);
  auto empty = textCall("");
  EXPECT_EQ(inkOf(empty->run(executeText)).total, 0.0);
}

TEST(Text, DrawsWhiteTextWithAlphaEqualToCoverage) {
  auto call = textCall("Hello");
  Bitmap& b = call->run(executeText);
  ASSERT_TRUE(allChannelsEqual(b));
  const Ink ink = inkOf(b);
  ASSERT_GT(ink.total, 50.0);
  // The bounds assume the authored-for-512 values are halved on this 256 side: position 20 becomes
  // 10, and a font size of 80 keeps the line well inside 60 rows.
  EXPECT_FALSE(ink.intermediate);  // no supersampling, no antialiasing: hard edges
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 10);
  EXPECT_LT(ink.bottom, 10 + 60);
}

TEST(Text, SupersamplingAndAntialiasingSoftenEdges) {
  for (int32_t aa : {1, 2, 3}) {
    auto call = textCall("Hello", 20, 20, 80, 0, 0, 0, 0, aa);
    const Ink ink = inkOf(call->run(executeText));
    EXPECT_TRUE(ink.intermediate) << aa;
    EXPECT_GT(ink.total, 50.0) << aa;
  }
}

TEST(Text, LetterSpaceTwoDrawsTwoSpacesAfterEachCharacter) {
  auto spaced = textCall("ab", 20, 20, 80, 2);
  auto literal = textCall("a  b  ", 20, 20, 80, 0);
  const Bitmap& x = spaced->run(executeText);
  const Bitmap& y = literal->run(executeText);
  // Identical pixels show that the letter spacing works by inserting spaces into the string before
  // drawing.
  for (int32_t i = 0; i < x.valueCount; ++i) ASSERT_EQ(x.pixels[i], y.pixels[i]);
  auto tight = textCall("ab", 20, 20, 80, 0);
  EXPECT_GT(inkOf(x).right, inkOf(tight->run(executeText)).right);
}

TEST(Text, FormatAlignsLeftCentreRight) {
  double centres[3];
  for (int32_t format = 0; format < 3; ++format) {
    // Position 0 with format 3, 4 and 5 gives left, centre and right on the 256 side; the bounds
    // around 128 leave room for the glyph shapes.
    auto call = textCall("Mid", 0, 0, 60, 0, 0, format + 3);  // taken mod 3
    centres[format] = inkOf(call->run(executeText)).centreX();
  }
  EXPECT_LT(centres[0], 80);
  EXPECT_NEAR(centres[1], 128, 12);
  EXPECT_GT(centres[2], 176);
}

TEST(Text, LongTextWrapsBetweenWords) {
  auto oneLine = textCall("wrap");
  auto wrapped = textCall("wrap these words over several lines please");
  const Ink single = inkOf(oneLine->run(executeText));
  const Ink several = inkOf(wrapped->run(executeText));
  // Several lines must be more than twice as tall as one line, and wrapping must keep the ink
  // inside the 256 columns.
  EXPECT_GT(several.bottom - several.top, 2 * (single.bottom - single.top));
  EXPECT_LT(several.right, 256);
}

TEST(Text, BoldAddsInkAndPositionMovesIt) {
  auto regular = textCall("Ink", 20, 20, 80, 0, 0);
  auto bold = textCall("Ink", 20, 20, 80, 0, 1);
  auto lower = textCall("Ink", 20, 220, 80, 0, 0);
  const Ink r = inkOf(regular->run(executeText));
  EXPECT_GT(inkOf(bold->run(executeText)).total, r.total * 1.1);
  // posY 220 against 20 is 200 units authored for 512, which is exactly 100 rows on this side.
  EXPECT_EQ(inkOf(lower->run(executeText)).top, r.top + 100);
}

TEST(Text, ExtremeParametersAreSafe) {
  struct Case {
    int32_t posX, posY, fontSize, font;
  };
  // The cases are zero and huge font sizes, a negative position, a position far off the canvas,
  // and font indices both negative and above the defaults; only the side and equal channels are
  // checked.
  const Case cases[] = {{0, 0, 0, 0}, {0, 0, 400000, 3}, {-1, -1, 80, 12}, {5000, 5000, 80, -4}, {0, 0, 80, 7}};
  for (const Case& c : cases) {
    auto call = textCall("Edge case text", c.posX, c.posY, c.fontSize, 3, 3, 2, c.font, 3);
    Bitmap& b = call->run(executeText);
    EXPECT_EQ(b.side, 256);
    EXPECT_TRUE(allChannelsEqual(b));
  }
}

}  // namespace
}  // namespace quib
