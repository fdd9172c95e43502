// 3D text and lists as the player draws them, seen by the top camera.
#include <memory>

#include "render_harness.h"
#include "text/font_library.h"
#include "text/glyph_mesh.h"

namespace quib::test {
namespace {

// Renders are 128 pixels square, and topView is given the same size, so its scene-to-pixel mapping
// matches the image both tests read.
constexpr int kSize = 128;

class TextPixels : public RenderTest {};

// Ink of a colour channel along one image row: first and last inked column.
std::pair<int, int> inkedSpan(const RgbaImage& image, int y, int channel) {
  // Both stay -1 when no pixel in the row reaches the threshold, and the tests read a first of -1
  // as a row with no ink in that channel.
  int first = -1, last = -1;
  for (int x = 0; x < image.width; ++x) {
    // A channel value below 128 is treated as no ink, so faint edge pixels do not widen the span.
    if (image.at(x, y)[channel] < 128) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

// Red extruded text "HI", centred on x = 0 with its baseline at y = -1, is compared against the
// extents the same font's glyph outlines predict.
TEST_F(TextPixels, AWordLiesWhereTheGlyphMetricsPutIt) {
  DocumentJson doc;
  doc.node("word", "3DText",
           "\"Text\": \"HI\", \"FontSize\": 30, \"Alignment\": 1, \"Position\": [0, -1, 0], "
           "\"Extrusion\": 0.2, \"Tesselation\": 10")
      .flat("red", "word", "#FFFF0000")
      .node("scene", "Scene", "", {"red"})
      .node("camera", "Camera", topCamera(), {"scene"});
  const RgbaImage image = render(doc.text("camera"), kSize, kSize);
  ASSERT_FALSE(image.pixels.empty()) << lastLog();

  // The expected extents are measured on the same font the renderer extrudes, so the test does not
  // depend on fixed glyph widths.
  auto face = FontFace::open("Arial", false, false);
  ASSERT_TRUE(face);
  GlyphExtruder extruder;
  const GlyphMesh h = extruder.extrude(glyphShape(*face, 'H', 0.01f), 0);
  const GlyphMesh i = extruder.extrude(glyphShape(*face, 'I', 0.01f), 0);
  // The glyph metrics are scaled by 3 into scene units, and the word is centred by starting half
  // its total advance left of zero: advances summing to 1.2 would start it at -1.8.
  const float size = 3, start = -(h.advance + i.advance) * size / 2;  // centred on x = 0
  // The ink begins at H's left bearing and ends at I's right ink edge, which lies after H's full
  // advance.
  const float left = start + h.minX * size, right = start + (h.advance + i.maxX) * size;
  // The row is half of H's height above the baseline, so it crosses both letters.
  const float middle = -1 + h.maxY * size / 2;
  const auto [first, last] = inkedSpan(image, topView(0, middle, 0, kSize).y, 0);
  // Rasterisation may move an edge by up to one and a half pixels.
  EXPECT_NEAR(first, topView(left, middle, 0, kSize).x, 1.5) << lastLog();
  EXPECT_NEAR(last, topView(right, middle, 0, kSize).x, 1.5);
  // Nothing above the cap height nor below the baseline.
  EXPECT_EQ(inkedSpan(image, topView(0, -1 + h.maxY * size + 0.3f, 0, kSize).y, 0).first, -1);
  // This row is 0.3 below the baseline at y = -1.
  EXPECT_EQ(inkedSpan(image, topView(0, -1.3f, 0, kSize).y, 0).first, -1);
}

// List rows are three units apart, from the first element at y = 1 and Offset -3. HoverPos 1 marks
// the second row, and SelectionPos -5 marks no row.
TEST_F(TextPixels, TheHoveredListRowTakesTheHoverColour) {
  DocumentJson doc;
  doc.node("menu", "List",
           "\"Text\": \"HHH\\r\\nHHH\", \"VisibleElements\": 3, \"FontSize1\": 20, "
           "\"Element1Pos\": [-3, 1, 0], \"Element1Type\": 1, \"Element1Color\": \"#FF00FF00\", "
           "\"Offset\": [0, -3, 0], \"ScrollVector\": [0, -1, 0], "
           "\"HoverPos\": 1, \"HoverType\": 0, \"HoverColor\": \"#FFFF0000\", "
           "\"SelectionPos\": -5, \"SelectionType\": 0")
      .flat("flat", "menu", "#FFFFFFFF")
      .node("scene", "Scene", "", {"flat"})
      .node("camera", "Camera", topCamera(), {"scene"});
  const RgbaImage image = render(doc.text("camera"), kSize, kSize);
  ASSERT_FALSE(image.pixels.empty()) << lastLog();
  // Each scanned row is 0.7 above its element's position, at 1.7 and -1.3.
  const int row0 = topView(0, 1.7f, 0, kSize).y, row1 = topView(0, -1.3f, 0, kSize).y;
  // Element1Color makes the first row green, and the hover colour must not reach it.
  EXPECT_GE(inkedSpan(image, row0, 1).first, 0) << "first row green";
  EXPECT_EQ(inkedSpan(image, row0, 0).first, -1) << "first row not red";
  // The hovered row takes the red hover colour in place of green.
  EXPECT_GE(inkedSpan(image, row1, 0).first, 0) << "hovered row red";
  EXPECT_EQ(inkedSpan(image, row1, 1).first, -1) << "hovered row not green";
  // Line 2 does not exist: nothing below the second row.
  EXPECT_EQ(inkedSpan(image, topView(0, -4.3f, 0, kSize).y, 1).first, -1);
}

}  // namespace
}  // namespace quib::test
