/*
 * Checks that registerBitmapOperators binds each named generator class in a built OperatorRegistry
 * without logging anything. It also installs the bitmap output kind, with its factory and its
 * equaliser, in the shared outputKinds() table, which the tests reset afterwards. The equaliser
 * enlarges bitmaps by nearest neighbour to the largest side among its inputs. It passes over
 * outputs that are not bitmaps and leaves a single input alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bitmap/bitmap.h"
#include "bitmap/bitmap_kind.h"
#include "bitmap/register.h"
#include "engine/catalog.h"
#include "engine/log.h"
#include "engine/output.h"

namespace quib {
namespace {

TEST(BitmapRegistration, BindsEveryGeneratorWithoutUnknownNames) {
  auto registry = std::make_unique<OperatorRegistry>();
  registry->build();
  std::vector<std::string> lines;
  // Every line logged during registration is captured, and any captured line fails the test.
  setLogSink([&](const char* text) { lines.emplace_back(text); });
  registerBitmapOperators(*registry);
  // An empty sink is set before checking, so later logging stays out of the captured vector.
  setLogSink({});
  EXPECT_TRUE(lines.empty()) << lines.front();
  for (const char* name : {"Fill", "Checker", "Circle", "Rectangle", "Gradient", "Plasma", "Points",
                           "Maze", "Motion", "Text", "Webpage", "Perlin", "Cellular"}) {
    const int position = registry->findClass(name);
    ASSERT_NE(position, 1) << name;
    EXPECT_NE(registry->at(position).execute, executeNothing) << name;
    EXPECT_EQ(registry->at(position).outputKind, kOutputBitmap) << name;
  }
  // outputKinds() outlives the test, so it is reset to keep the installed bitmap kind from
  // reaching other tests.
  outputKinds().reset();
}

TEST(BitmapRegistration, InstallsTheBitmapKind) {
  auto registry = std::make_unique<OperatorRegistry>();
  registry->build();
  registerBitmapOperators(*registry);
  std::unique_ptr<OutputObject> made = outputKinds().make(kOutputBitmap);
  auto* bitmap = dynamic_cast<Bitmap*>(made.get());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->side, 0);
  EXPECT_EQ(outputKinds().equaliseBitmaps, equaliseBitmaps);
  outputKinds().reset();
}

TEST(BitmapKind, EqualiserBringsInputsToTheLargestSide) {
  Bitmap small, large, middle;
  small.allocate(256);
  // Each value is its flat index mod 1000, so a copied value shows which source value it came
  // from.
  for (int32_t i = 0; i < small.valueCount; ++i) small.pixels[i] = static_cast<float>(i % 1000);
  large.allocate(1024);
  middle.allocate(512);
  OutputObject other;  // not a bitmap: passed over
  // From 256 to 1024 each source pixel covers 4 x 4. Output (7, 5) reads source (1, 1), whose blue
  // value has index (1 * 256 + 1) * 4 + 2 = 1030, holding 30.
  equaliseBitmaps({&small, &other, &large, &middle});
  EXPECT_EQ(small.side, 1024);
  EXPECT_EQ(middle.side, 1024);
  EXPECT_EQ(large.side, 1024);
  // Nearest neighbour: each source pixel now covers a 4 x 4 block.
  EXPECT_EQ(small.pixel(7, 5)[2], static_cast<float>(((1 * 256 + 1) * 4 + 2) % 1000));
}

TEST(BitmapKind, EqualiserLeavesASingleInputAlone) {
  Bitmap only;
  only.allocate(64);
  float* before = only.pixels;
  equaliseBitmaps({&only});
  // An unchanged pointer shows that the only input was not reallocated.
  EXPECT_EQ(only.pixels, before);
  // An empty list has to return without touching anything.
  equaliseBitmaps({});
}

}  // namespace
}  // namespace quib
