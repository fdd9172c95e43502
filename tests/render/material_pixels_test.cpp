// Materials as the player draws them: colours, lighting, the blend modes
// against their formulas, alpha test and wireframe.
#include <algorithm>
#include <cmath>

#include "render_harness.h"

namespace quib::test {
namespace {

class MaterialPixels : public RenderTest {};

TEST_F(MaterialPixels, RedBoxHeadOnIsPureRedUnlitAndLit) {
  // The first pass is unlit. The second is lit with Specular zeroed, so only diffuse light reaches
  // the pixel; under a full white light facing the face, that must equal the unlit red.
  for (const char* lighting : {"\"LightMode\": 0", "\"LightMode\": 2, \"Specular\": \"#00000000\""}) {
    DocumentJson doc;
    doc.node("box", "Box")
        .node("red", "Material", std::string("\"Diffuse\": \"#FFFF0000\", ") + lighting, {"box"})
        // A directional light from the camera's side (azimuth 270°, on the
        // horizon): every vertex of the front face sees it head-on.
        .node("light", "Light inf.", "\"Diffuse\": \"#FFFFFFFF\", \"Azimuth\": 2700, \"Elevation\": 900")
        .node("scene", "Scene", "", {"red", "light"})
        .node("camera", "Camera", "\"Position\": [0, -5, 0], \"Color\": \"#FF000000\"", {"scene"});
    const RgbaImage image = render(doc.text("camera"), 64, 48);
    ASSERT_FALSE(image.pixels.empty());
    EXPECT_TRUE(near(pixel(image, 32, 24), {255, 0, 0}, 2))
        << lighting << ": " << describe(pixel(image, 32, 24)) << lastLog();
    // The corner misses the box and keeps the black clear colour.
    EXPECT_TRUE(near(pixel(image, 2, 2), {0, 0, 0}, 0)) << lighting;
  }
}

TEST_F(MaterialPixels, LitFaceTurnedAwayFromTheLightIsDark) {
  DocumentJson doc;
  // The light sits at +y, behind the box, while the front face looks towards −y and the camera.
  // With no specular, the face gets no light at all.
  doc.node("box", "Box")
      .node("red", "Material", "\"Diffuse\": \"#FFFF0000\", \"Specular\": \"#00000000\"", {"box"})
      .node("light", "Light local", "\"Diffuse\": \"#FFFFFFFF\", \"Position\": [0, 5, 0]")
      .node("scene", "Scene", "", {"red", "light"})
      .node("camera", "Camera", "\"Position\": [0, -5, 0], \"Color\": \"#FF000000\"", {"scene"});
  const RgbaImage image = render(doc.text("camera"), 64, 48);
  ASSERT_FALSE(image.pixels.empty());
  EXPECT_TRUE(near(pixel(image, 32, 24), {0, 0, 0}, 2)) << describe(pixel(image, 32, 24));
}

// One mode's result over grey 0.5 for source colour s with alpha a.
float blendFormula(int mode, float s, float a, float d) {
  // s is the source channel, a the alpha and d the grey background. Results may fall outside 0..1,
  // for example d − s below zero in mode 3, and the caller clamps them. Example for mode 6, red
  // channel: 0.8·0.6 + 0.502·0.4 = 0.681, which is 174.
  switch (mode) {
    case 0: return s;
    case 2: return s * d;
    case 3: return d - s;
    case 4: return s * a + d;
    case 5: return d * a;
    case 6: return s * a + d * (1 - a);
    case 7: return s * (1 - a) + d;
    case 8: return d * (1 - a);
    case 9: return std::min(s, d);
    case 10: return std::max(s, d);
    case 11: return s + d * (1 - s);
    case 12: return d * (1 - s) - s;
    default: return s + d;  // 1, and any value outside the table
  }
}

TEST_F(MaterialPixels, EveryBlendModeOverGreyFollowsItsFormula) {
  constexpr int kModes = 14;  // 0..12, and 13, which adds
  constexpr int kSize = 128;
  const float source[3] = {204 / 255.0f, 102 / 255.0f, 51 / 255.0f};
  // Alpha is 1 − Transparency/255: (255 − 102)/255 = 153/255 = 0.6.
  const float alpha = 153 / 255.0f;  // Transparency 102
  const float grey = 128 / 255.0f;
  DocumentJson doc;
  std::vector<std::string> inputs;
  // Puts the modes on a 4-column grid spaced 2.5 apart, starting at (−3.75, 3.75). Mode 5 is
  // column 1, row 1, at (−1.25, 1.25), and each 2×2 quad leaves a 0.5 gap to the next.
  auto centre = [](int mode) { return std::pair<float, float>{-3.75f + 2.5f * (mode % 4), 3.75f - 2.5f * (mode / 4)}; };
  for (int mode = 0; mode < kModes; ++mode) {
    const auto [x, y] = centre(mode);
    const std::string n = std::to_string(mode);
    writeFile("quad" + n + ".obj", quadObj(x - 1, y - 1, x + 1, y + 1, 0));
    doc.model("quad" + n, "quad" + n + ".obj")
        .flat("mode" + n, "quad" + n, "#FFCC6633", "\"Transparency\": 102, \"Blend\": " + n);
    inputs.push_back("mode" + n);
  }
  doc.node("scene", "Scene", "", inputs)
      .node("camera", "Camera", topCamera("\"Color\": \"#FF808080\""), {"scene"});
  const RgbaImage image = render(doc.text("camera"), kSize, kSize);
  ASSERT_FALSE(image.pixels.empty());
  for (int mode = 0; mode < kModes; ++mode) {
    const auto [x, y] = centre(mode);
    const ScreenPoint p = topView(x, y, 0, kSize);
    int expected[3];
    for (int c = 0; c < 3; ++c) {
      // Clamping to 0..1 matches a framebuffer that stores 8 bits per channel; rounding then gives
      // the 0..255 value.
      const float v = std::clamp(blendFormula(mode, source[c], alpha, grey), 0.0f, 1.0f);
      expected[c] = static_cast<int>(std::lround(v * 255));
    }
    // A tolerance of 3 leaves room for the GPU's rounding in blending.
    EXPECT_TRUE(near(pixel(image, p.x, p.y), {expected[0], expected[1], expected[2]}, 3))
        << "mode " << mode << ": " << describe(pixel(image, p.x, p.y)) << " expected "
        << describe({expected[0], expected[1], expected[2]});
  }
}

TEST_F(MaterialPixels, AlphaTestKeepsOrDropsFragmentsByThreshold) {
  // Alpha 0.4 (Transparency 153) against thresholds; blending stays off.
  struct Case {
    const char* params;
    bool drawn;
  };
  // Alpha is 0.4. Mode 1 draws when alpha exceeds Treshhold/255 (0.4 > 0.196 but not > 0.502),
  // mode 2 draws when alpha is below it, and mode 0 draws even at 255.
  const Case cases[] = {
      {"\"AlphaTest\": 1, \"Treshhold\": 128", false},  // greater than 0.5: no
      {"\"AlphaTest\": 1, \"Treshhold\": 50", true},
      {"\"AlphaTest\": 2, \"Treshhold\": 128", true},   // less than 0.5: yes
      {"\"AlphaTest\": 2, \"Treshhold\": 50", false},
      {"\"AlphaTest\": 0, \"Treshhold\": 255", true},
  };
  constexpr int kSize = 96;
  DocumentJson doc;
  std::vector<std::string> inputs;
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i);
    // Five quads, 1.6 wide, centred at x = −4, −2, 0, 2, 4 along y = 0.
    const float x = -4.0f + 2.0f * static_cast<float>(i);
    writeFile("q" + n + ".obj", quadObj(x - 0.8f, -0.8f, x + 0.8f, 0.8f, 0));
    doc.model("q" + n, "q" + n + ".obj")
        .flat("m" + n, "q" + n, "#FF00FF00", std::string("\"Transparency\": 153, ") + cases[i].params);
    inputs.push_back("m" + n);
  }
  doc.node("scene", "Scene", "", inputs).node("camera", "Camera", topCamera(), {"scene"});
  const RgbaImage image = render(doc.text("camera"), kSize, kSize);
  ASSERT_FALSE(image.pixels.empty());
  for (int i = 0; i < 5; ++i) {
    const ScreenPoint p = topView(-4.0f + 2.0f * static_cast<float>(i), 0, 0, kSize);
    // A dropped fragment leaves the black clear colour from topCamera.
    const Rgb expected = cases[i].drawn ? Rgb{0, 255, 0} : Rgb{0, 0, 0};
    EXPECT_TRUE(near(pixel(image, p.x, p.y), expected, 2))
        << cases[i].params << ": " << describe(pixel(image, p.x, p.y));
  }
}

TEST_F(MaterialPixels, WireframeDrawsEdgesAndLeavesTheInsideAtBackground) {
  // The triangle has vertices (−4,−3), (4,−3) and (0,4), so its centroid is (0, −2/3).
  writeFile("tri.obj", "v -4 -3 0\nv 4 -3 0\nv 0 4 0\nf 1 2 3\n");
  constexpr int kSize = 64;
  DocumentJson doc;
  doc.model("tri", "tri.obj")
      .flat("wire", "tri", "#FFFFFFFF", "\"Wireframe\": 1")
      .node("scene", "Scene", "", {"wire"})
      .node("camera", "Camera", topCamera(), {"scene"});
  const RgbaImage image = render(doc.text("camera"), kSize, kSize);
  ASSERT_FALSE(image.pixels.empty());
  const ScreenPoint inside = topView(0, -0.67f, 0, kSize);  // the centroid
  EXPECT_TRUE(near(pixel(image, inside.x, inside.y), {0, 0, 0}, 0));
  int lit = 0;
  for (int y = 0; y < kSize; ++y) {
    // Counts pixels whose red is above 128, that is, the white edges against the black background.
    for (int x = 0; x < kSize; ++x) lit += pixel(image, x, y).r > 128 ? 1 : 0;
  }
  EXPECT_GT(lit, 60);   // three edges of 20 to 45 pixels
  EXPECT_LT(lit, 400);  // but not the filled triangle
}

}  // namespace
}  // namespace quib::test
