#include <gtest/gtest.h>

#include "app/loading_screen.h"
#include "support/gl_fixture.h"

namespace quib {
namespace {

// Rows and columns of the fixture window (256 x 256) where the bar is:
// x from -0.5 to 0.5 and y from 0.3 to 0.4 of the orthographic square.
constexpr int kBarRow = 256 - 1 - 172;  // y = 0.35, top row first
constexpr int kBarLeft = 64, kBarRight = 192;

class LoadingScreenTest : public test::GLTest {
 protected:
  void TearDown() override { screen.releaseFonts(); }
  RgbaImage render(int counter, int total) {
    screen.counter = counter;
    screen.total = total;
    screen.render(test::kGLWidth, test::kGLHeight);
    return test::readBack();
  }
  static int red(const RgbaImage& image, int x, int y) { return image.at(x, y)[0]; }
  LoadingScreen screen;
};

TEST_F(LoadingScreenTest, BarIsFullAtTheTotalAndNeverWider) {
  for (int counter : {9, 12}) {
    const RgbaImage image = render(counter, 9);
    EXPECT_EQ(red(image, kBarLeft + 2, kBarRow), 255) << counter;
    EXPECT_EQ(red(image, kBarRight - 2, kBarRow), 255) << counter;
    EXPECT_EQ(red(image, kBarLeft - 3, kBarRow), 0) << counter;
    EXPECT_EQ(red(image, kBarRight + 3, kBarRow), 0) << counter;
  }
  EXPECT_EQ(screen.fraction(), 1.0f);
}

TEST_F(LoadingScreenTest, BarFillsInProportionOverGrey) {
  const RgbaImage image = render(1, 4);  // a quarter: white up to x = -0.25
  EXPECT_EQ(red(image, kBarLeft + 2, kBarRow), 255);
  EXPECT_EQ(red(image, 92, kBarRow), 255);
  EXPECT_NEAR(red(image, 100, kBarRow), 128, 1);
  EXPECT_NEAR(red(image, kBarRight - 2, kBarRow), 128, 1);
  EXPECT_EQ(red(image, 128, kBarRow - 20), 0);  // above the bar
}

TEST_F(LoadingScreenTest, NoTotalMeansAnEmptyBar) {
  const RgbaImage image = render(3, 0);
  EXPECT_EQ(screen.fraction(), 0.0f);
  EXPECT_NEAR(red(image, kBarLeft + 2, kBarRow), 128, 1);
}

TEST_F(LoadingScreenTest, ElementCountIsWrittenInSmoothGrey) {
  screen.createFonts();
  ASSERT_GT(screen.medium.base, 0);
  const RgbaImage image = render(5, 9);
  // "Element: 5/9" starts at x = -0.75 on the line y = -0.1: left part,
  // just above the middle row.
  int inked = 0, partial = 0, brightest = 0, left = test::kGLWidth, right = 0;
  for (int y = 100; y < 142; ++y) {
    for (int x = 0; x < test::kGLWidth; ++x) {
      const uint8_t* p = image.at(x, y);
      EXPECT_EQ(p[0], p[1]);
      EXPECT_EQ(p[1], p[2]);
      if (p[0] > 0) {
        ++inked;
        left = std::min(left, x);
        right = std::max(right, x);
      }
      if (p[0] > 20 && p[0] < 170) ++partial;
      brightest = std::max<int>(brightest, p[0]);
    }
  }
  EXPECT_GT(inked, 100);
  EXPECT_NEAR(left, 32, 6);    // x = -0.75
  EXPECT_GT(right - left, 180);  // the characters follow each other
  EXPECT_GT(partial, 20);  // antialiased edges
  EXPECT_NEAR(brightest, 191, 2);  // 0.75 grey at full coverage
  EXPECT_NEAR(screen.medium.y, -0.1f - 46 * 0.0045f, 1e-6);
  EXPECT_EQ(screen.small.x, 0.15f);
}

TEST_F(LoadingScreenTest, OverlayTextWithoutFontOnlyMovesDown) {
  OverlayText text;
  text.y = 0.5f;
  text.lineStep = 0.1f;
  text.print("%s", "nothing");
  EXPECT_FLOAT_EQ(text.y, 0.4f);
  text.print(nullptr);
  EXPECT_FLOAT_EQ(text.y, 0.4f);
}

}  // namespace
}  // namespace quib
