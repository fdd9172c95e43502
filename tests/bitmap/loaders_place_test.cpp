// Scaling decoded samples straight into the output must give exactly what
// placing a float bitmap of the image's full side gives.
#include <gtest/gtest.h>

#include "bitmap/loaders.h"
#include "bitmap/loaders_place.h"
#include "filters_harness.h"

namespace quib {
namespace {

using namespace filtertest;

// Every sample is a fixed formula of its index, truncated to a byte, so both paths see the same
// image on every run.
DecodedImage syntheticImage(int width, int height, int components) {
  DecodedImage image;
  image.width = width, image.height = height, image.components = components;
  // The size is cast to size_t before multiplying so the products of the larger cases are not
  // formed in int.
  image.samples.resize(static_cast<size_t>(width) * height * components);
  for (size_t i = 0; i < image.samples.size(); ++i) {
    image.samples[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  }
  return image;
}

// What the loader did first: a full-side float bitmap receives the image
// in its top-left corner, then is placed into the output.
void referencePlacement(const DecodedImage& image, int32_t limit, bool fitScreen, Bitmap& out) {
  // The square side the unscaled bitmap needs; the PNG tests below show 100 x 50 giving 128 and 40
  // x 30 giving 64.
  const int64_t side = fitSide(image.width, image.height);
  Bitmap full;
  full.allocate(static_cast<int32_t>(side));
  full.clear();
  for (int y = 0; y < image.height; ++y) {
    convertSampleRow(image.samples.data() + static_cast<int64_t>(y) * image.rowBytes(),
                     image.width, image.components, full.pixel(0, y));
  }
  // The output keeps the full side unless it exceeds the limit, so a 2048 x 2048 image with limit
  // 1024 gives a 1024 output.
  out.allocate(static_cast<int32_t>(std::min<int64_t>(side, limit)));
  int32_t s = out.side;
  // Fit-screen enlarges the placed square until the image's longer side spans the output, for
  // example 128 / 100 * 128 = 163.84, truncated to 163.
  if (fitScreen) {
    s = static_cast<int32_t>(static_cast<float>(side) /
                             static_cast<float>(std::max(image.width, image.height)) *
                             static_cast<float>(out.side));
  }
  out.place(full.pixels, full.side, 0, 0, s, s, true);
}

struct PlaceCase {
  int width, height, components, limit;
  bool fitScreen;
};

class ScaledLoading : public ::testing::TestWithParam<PlaceCase> {};

// The sides must match and then every float must be equal, so even a rounding difference in one
// channel fails.
TEST_P(ScaledLoading, MatchesPlacingTheFullBitmapBitForBit) {
  const PlaceCase k = GetParam();
  const DecodedImage image = syntheticImage(k.width, k.height, k.components);
  Bitmap direct, reference;
  imageToBitmap(image, k.limit, k.fitScreen, direct);
  referencePlacement(image, k.limit, k.fitScreen, reference);
  ASSERT_EQ(direct.side, reference.side);
  for (int i = 0; i < direct.valueCount; ++i) {
    ASSERT_EQ(direct.pixels[i], reference.pixels[i]) << "value " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScaledLoading,
    ::testing::Values(PlaceCase{640, 480, 3, 512, false}, PlaceCase{640, 480, 3, 512, true},
                      PlaceCase{300, 200, 1, 512, true}, PlaceCase{1000, 37, 4, 512, true},
                      PlaceCase{37, 1000, 4, 256, false}, PlaceCase{2048, 2048, 4, 1024, false},
                      PlaceCase{1500, 700, 3, 1024, true}, PlaceCase{17, 9, 1, 4, true}));

}  // namespace
}  // namespace quib
