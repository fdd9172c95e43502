// Scenes as the player draws them: fog, the draw order of z-indices and
// stencil shadows seen from outside and from inside the shadow volume.
#include <cstdlib>

#include "render_harness.h"

namespace quib::test {
namespace {

class ScenePixels : public RenderTest {};

TEST_F(ScenePixels, FogCoversDistantObjectsOnlyWhenSwitchedOn) {
  struct Case {
    const char* fog;
    Rgb expected;
  };
  const Case cases[] = {
      {"\"FogColor\": \"#FF00FF00\", \"FogDense\": 1000", {0, 255, 0}},  // full density
      {"\"FogColor\": \"#FF00FF00\", \"FogStart\": 1, \"FogEnd\": 2", {0, 255, 0}},  // linear, beyond its end
      {"\"FogColor\": \"#FF00FF00\", \"FogStart\": 10, \"FogEnd\": 0", {255, 0, 0}},  // off
      // Linear over 1..100 at depth 4: 96 / 99 of the object remains.
      {"\"FogColor\": \"#FF00FF00\", \"FogStart\": 1, \"FogEnd\": 100", {247, 8, 0}},
  };
  for (const Case& c : cases) {
    DocumentJson doc;
    doc.node("box", "Box")
        .flat("red", "box", "#FFFF0000")
        .node("scene", "Scene", c.fog, {"red"})
        .node("camera", "Camera", "\"Position\": [0, -5, 0], \"Color\": \"#FF000000\"", {"scene"});
    const RgbaImage image = render(doc.text("camera"), 48, 48);
    ASSERT_FALSE(image.pixels.empty());
    EXPECT_TRUE(near(pixel(image, 24, 24), c.expected, 4))
        << c.fog << ": " << describe(pixel(image, 24, 24));
  }
}

TEST_F(ScenePixels, ZIndexOrdersDrawingZeroFirstThenAscending) {
  // Four half-transparent squares over one another, met with z-indices
  // 5, 0, -2, 5: drawn 0 (green), -2 (blue), 5 (red), 5 (white), each
  // blending half over what lies below.
  writeFile("quad.obj", quadObj(-2, -2, 2, 2, 0));
  struct Layer {
    const char* label;
    const char* colour;
    int zIndex;
  };
  const Layer layers[] = {{"red", "#FFFF0000", 5},
                          {"green", "#FF00FF00", 0},
                          {"blue", "#FF0000FF", -2},
                          {"white", "#FFFFFFFF", 5}};
  DocumentJson doc;
  doc.model("quad", "quad.obj");
  std::vector<std::string> inputs;
  for (const Layer& l : layers) {
    const std::string label = l.label;
    doc.flat(label + "Look", "quad", l.colour,
             "\"Transparency\": 128, \"Blend\": 6, \"DepthTest\": 0, \"DepthWrite\": 0")
        .node(label, "Mesh Options", "\"ZIndex\": " + std::to_string(l.zIndex), {label + "Look"});
    inputs.push_back(label);
  }
  doc.node("scene", "Scene", "", inputs).node("camera", "Camera", topCamera(), {"scene"});
  const RgbaImage image = render(doc.text("camera"), 48, 48);
  ASSERT_FALSE(image.pixels.empty());
  // a = 127/255 per layer: green, then blue, red and white on top.
  const float a = 127.0f / 255.0f;
  float r = 0, g = 0, b = 0;
  auto over = [&](float cr, float cg, float cb) {
    r = cr * a + r * (1 - a);
    g = cg * a + g * (1 - a);
    b = cb * a + b * (1 - a);
  };
  over(0, 1, 0);
  over(0, 0, 1);
  over(1, 0, 0);
  over(1, 1, 1);
  const Rgb expected{static_cast<int>(r * 255 + 0.5f), static_cast<int>(g * 255 + 0.5f),
                     static_cast<int>(b * 255 + 0.5f)};
  EXPECT_TRUE(near(pixel(image, 24, 24), expected, 3))
      << describe(pixel(image, 24, 24)) << " expected " << describe(expected);
}

// A white ground at z = 0 and a red box floating over it (z 2..4), with
// Light inf. from +x at 45° elevation: the shadow falls on x in -5..-1.
class ShadowPixels : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    writeFile("ground.obj", quadObj(-10, -10, 10, 10, 0));
    writeFile("box.obj", boxObj(-1, -1, 2, 1, 1, 4));
  }
  std::string document(const std::string& light, const std::string& camera) {
    DocumentJson doc;
    doc.model("ground", "ground.obj")
        .flat("white", "ground", "#FFFFFFFF")
        .model("box", "box.obj")
        .flat("red", "box", "#FFFF0000")
        .node("light", light.substr(0, light.find('|')), light.substr(light.find('|') + 1))
        .node("scene", "Scene", "", {"white", "red", "light"})
        .node("camera", "Camera", camera, {"scene"});
    return doc.text("camera");
  }
  static std::string sun(int opacity) {
    return "Light inf.|\"Diffuse\": \"#FFFFFFFF\", \"Azimuth\": 0, \"Elevation\": 450, "
           "\"ShadowOpacity\": " +
           std::to_string(opacity);
  }
};

TEST_F(ShadowPixels, GroundUnderTheBoxDarkensByTheOpacityFromOutside) {
  constexpr int kSize = 128;
  const RgbaImage image = render(document(sun(128), topCamera()), kSize, kSize);
  ASSERT_FALSE(image.pixels.empty());
  const ScreenPoint shadow = topView(-3, 0, 0, kSize);
  const ScreenPoint lit = topView(3, 0, 0, kSize);
  const ScreenPoint beside = topView(-3, 3, 0, kSize);
  const ScreenPoint box = topView(0, 0, 4, kSize);
  EXPECT_TRUE(near(pixel(image, shadow.x, shadow.y), {127, 127, 127}, 2))
      << describe(pixel(image, shadow.x, shadow.y)) << lastLog();
  EXPECT_TRUE(near(pixel(image, lit.x, lit.y), {255, 255, 255}, 0));
  EXPECT_TRUE(near(pixel(image, beside.x, beside.y), {255, 255, 255}, 0));
  EXPECT_TRUE(near(pixel(image, box.x, box.y), {255, 0, 0}, 0));  // its top is lit
}

TEST_F(ShadowPixels, CameraInsideTheVolumeSeesTheSameShadow) {
  // At (-2, 0, 0.6), under the box and inside its volume, looking down.
  constexpr int kSize = 64;
  const std::string inside =
      "\"Position\": [-2, 0, 0.6], \"Rotation\": [0, -90, 0], \"Color\": \"#FF000000\"";
  const RgbaImage image = render(document(sun(128), inside), kSize, kSize);
  ASSERT_FALSE(image.pixels.empty());
  for (const ScreenPoint p : {ScreenPoint{32, 32}, ScreenPoint{8, 8}, ScreenPoint{56, 40}}) {
    EXPECT_TRUE(near(pixel(image, p.x, p.y), {127, 127, 127}, 2))
        << p.x << "," << p.y << ": " << describe(pixel(image, p.x, p.y));
  }
}

TEST_F(ShadowPixels, ShadowPastTheGroundsEdgeLeavesTheBackgroundAlone) {
  // A ground of 6 × 6: the shadow (x -5..-1) falls off it at x -3, and past
  // that edge the view goes through the volume to the empty background.
  writeFile("ground.obj", quadObj(-3, -3, 3, 3, 0));
  constexpr int kSize = 128;
  // The top camera's view over a blue background, where darkening shows.
  const std::string camera = "\"Position\": [0, 0, 10], \"Rotation\": [0, -90, 0], \"Color\": \"#FF6090C0\"";
  const RgbaImage image = render(document(sun(128), camera), kSize, kSize);
  ASSERT_FALSE(image.pixels.empty());
  const ScreenPoint onGround = topView(-2.5f, 0, 0, kSize);
  EXPECT_TRUE(near(pixel(image, onGround.x, onGround.y), {127, 127, 127}, 2))
      << describe(pixel(image, onGround.x, onGround.y));
  // Every pixel off the ground (a pixel of margin) shows the background.
  const ScreenPoint corner = topView(3, 3, 0, kSize);
  const int edge = corner.x - kSize / 2 + 1;
  const Rgb background = pixel(image, 0, 0);
  EXPECT_TRUE(near(background, {0x60, 0x90, 0xC0}, 1)) << describe(background);
  int darkened = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (std::abs(x - kSize / 2) <= edge && std::abs(y - kSize / 2) <= edge) continue;
      darkened += !near(pixel(image, x, y), background, 0);
    }
  }
  EXPECT_EQ(darkened, 0) << "background " << describe(background);
}

TEST_F(ShadowPixels, FaintLightsCastNoShadow) {
  constexpr int kSize = 64;
  const ScreenPoint shadow = topView(-3, 0, 0, kSize);
  const RgbaImage two = render(document(sun(2), topCamera()), kSize, kSize);
  ASSERT_FALSE(two.pixels.empty());
  EXPECT_TRUE(near(pixel(two, shadow.x, shadow.y), {255, 255, 255}, 0));
  const RgbaImage three = render(document(sun(3), topCamera()), kSize, kSize);
  ASSERT_FALSE(three.pixels.empty());
  EXPECT_TRUE(near(pixel(three, shadow.x, shadow.y), {252, 252, 252}, 1))
      << describe(pixel(three, shadow.x, shadow.y));
}

TEST_F(ShadowPixels, LocalLightWithScissorShadowsWithinItsReach) {
  // A local light above and to the right; attenuation 0.001 gives a reach
  // of 206 units, so the scissor covers the whole view.
  constexpr int kSize = 64;
  const std::string light =
      "Light local|\"Diffuse\": \"#FFFFFFFF\", \"Position\": [4, 0, 8], \"Attenuation\": 1, "
      "\"ShadowOpacity\": 255, \"ShadowScissor\": 1";
  const RgbaImage image = render(document(light, topCamera()), kSize, kSize);
  ASSERT_FALSE(image.pixels.empty());
  // The box top (z 4) at x -1..1 throws its shadow to x -6..-2; its
  // bottom (z 2) to x -2.3..-0.3.
  const ScreenPoint shadow = topView(-2.5f, 0, 0, kSize);
  const ScreenPoint lit = topView(4, 3, 0, kSize);
  EXPECT_TRUE(near(pixel(image, shadow.x, shadow.y), {0, 0, 0}, 2))
      << describe(pixel(image, shadow.x, shadow.y));
  EXPECT_TRUE(near(pixel(image, lit.x, lit.y), {255, 255, 255}, 0));
}

}  // namespace
}  // namespace quib::test
