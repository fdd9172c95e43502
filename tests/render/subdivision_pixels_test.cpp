// A subdivided box as the player draws it: Loop smoothing pulls the
// corners in, so from above its silhouette is rounder than the box's.
#include "render_harness.h"

namespace quib::test {
namespace {

class SubdivisionPixels : public RenderTest {};

struct Silhouette {
  int covered = 0;   // pixels that are not background
  bool corner = false;  // the pixel over the box's corner region
  bool centre = false;
};

Silhouette silhouetteOf(const RgbaImage& image, int size) {
  Silhouette s;
  const Rgb black{0, 0, 0};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) s.covered += near(pixel(image, x, y), black, 8) ? 0 : 1;
  }
  const ScreenPoint corner = topView(0.9f, 0.9f, 1, size);
  const ScreenPoint centre = topView(0, 0, 1, size);
  s.corner = !near(pixel(image, corner.x, corner.y), black, 8);
  s.centre = !near(pixel(image, centre.x, centre.y), black, 8);
  return s;
}

TEST_F(SubdivisionPixels, TheSubdividedBoxIsRounderThanTheBox) {
  constexpr int kSize = 64;
  Silhouette plain, rounded;
  for (bool subdivide : {false, true}) {
    DocumentJson doc;
    doc.node("box", "Box", "\"AutoMap\": 1");
    std::string shape = "box";
    if (subdivide) {
      doc.node("smooth", "Subdiv", "\"Div\": 3", {"box"});
      shape = "smooth";
    }
    doc.flat("white", shape, "#FFFFFFFF")
        .node("scene", "Scene", "", {"white"})
        .node("camera", "Camera", topCamera(), {"scene"});
    const RgbaImage image = render(doc.text("camera"), kSize, kSize);
    ASSERT_FALSE(image.pixels.empty());
    (subdivide ? rounded : plain) = silhouetteOf(image, kSize);
  }
  EXPECT_TRUE(plain.centre);
  EXPECT_TRUE(plain.corner);
  EXPECT_TRUE(rounded.centre);
  EXPECT_FALSE(rounded.corner);
  EXPECT_LT(rounded.covered, plain.covered * 9 / 10);
  EXPECT_GT(rounded.covered, plain.covered / 3);
}

}  // namespace
}  // namespace quib::test
