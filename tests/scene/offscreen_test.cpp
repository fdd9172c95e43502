// Off-screen drawing: the resolution codes, the off-screen camera against
// the on-screen one, GL CubeMap's scene views, Overlay stacks and the
// handwriting ribbons of Lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/catalog.h"
#include "engine/context.h"
#include "gpu/ktexture.h"
#include "gpu/texture_operators.h"
#include "mesh/object_list.h"
#include "scene/kscene.h"
#include "scene/offscreen.h"
#include "scene/operators.h"
#include "scene_fixtures.h"
#include "script/handwriting_points.h"
#include "support/gl_fixture.h"

namespace quib {
namespace {

// Float slot values are stored as their raw 32-bit pattern; this copies the bits without
// converting the value.
uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// A box of one colour drawn straight with GL, whatever the material.
class ColourBox : public KBaseObject {
 public:
  // Test object that ignores material and lighting: it draws an axis-aligned box from lo to hi in
  // one flat colour.
  ColourBox(Vec4 lo, Vec4 hi, float r, float g, float b) : lo_(lo), hi_(hi), r_(r), g_(g), b_(b) {}
  // The copy keeps the corners and the colour, so a cloned box draws the same.
  std::unique_ptr<KBaseObject> CreateObject() const override {
    return std::make_unique<ColourBox>(lo_, hi_, r_, g_, b_);
  }
  bool CheckConsistencyQuick() override { return true; }
  bool CheckConsistency() override { return true; }
  int32_t VertexCount() const override { return 8; }
  int32_t FaceCount() const override { return 6; }
  void UpdateBounds() override {}
  void UpdateWorldBounds(int32_t) override {}
  void DrawShadowVolume(const Vec4&, const LightSource*, int32_t) override {}
  bool Render(ViewFrustum*, int32_t, uint8_t, int32_t) override {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glColor4f(r_, g_, b_, 1);
    const float x[2] = {lo_.x, hi_.x}, y[2] = {lo_.y, hi_.y}, z[2] = {lo_.z, hi_.z};
    glBegin(GL_QUADS);
    // For each axis and each side there is one quad. k runs 0, 1, 3, 2, so the two other
    // coordinates go (0,0), (1,0), (1,1), (0,1) around the face instead of crossing it.
    for (int axis = 0; axis < 3; ++axis)
      for (int side = 0; side < 2; ++side)
        for (int k : {0, 1, 3, 2}) {
          int c[3];
          c[axis] = side;
          c[(axis + 1) % 3] = k & 1;
          c[(axis + 2) % 3] = k >> 1;
          glVertex3f(x[c[0]], y[c[1]], z[c[2]]);
        }
    glEnd();
    // The colour is reset to white so it does not tint whatever is drawn next.
    glColor4f(1, 1, 1, 1);
    return true;
  }

 private:
  Vec4 lo_, hi_;
  float r_, g_, b_;
};

TEST(OffscreenSize, CodesScaleTheViewportOrFixTheSize) {
  struct Case {
    int32_t code, w, h;
  };
  // Starting from 1024 × 768, codes 0 to 5 scale the viewport by 4, 2, 1, 1/2, 1/4 and 1/8. Code
  // -1 expects the size unchanged. The other codes here give the sizes listed.
  const Case cases[] = {{0, 4096, 3072}, {1, 2048, 1536}, {2, 1024, 768}, {3, 512, 384},
                        {4, 256, 192},   {5, 128, 96},    {6, 16, 16},    {10, 256, 256},
                        {14, 4096, 4096}, {15, 1280, 480}, {18, 1366, 500}, {20, 800, 600},
                        {21, 1024, 768}, {-1, 1024, 768}};
  for (const Case& k : cases) {
    int32_t w = 1024, h = 768;
    resolveOffscreenSize(k.code, w, h);
    EXPECT_EQ(w, k.w) << "code " << k.code;
    EXPECT_EQ(h, k.h) << "code " << k.code;
  }
  int32_t w = 333, h = 101;
  // 333 / 8 = 41.6 and 101 / 8 = 12.6, so the division truncates to 41 × 12.
  resolveOffscreenSize(5, w, h);  // truncated
  EXPECT_EQ(w, 41);
  EXPECT_EQ(h, 12);
}

TEST(Strokes, PenUpStartsANewRibbon) {
  StrokeWidths widths;
  widths.size = 1;
  // Points come in x, y pairs. An x of -1000 lifts the pen, so (10,10) and (20,10) form one ribbon
  // and (50,50) starts another.
  const auto strokes = strokeRibbons({10, 10, 20, 10, -1000, 0, 50, 50}, widths);
  ASSERT_EQ(strokes.size(), 2u);
  ASSERT_EQ(strokes[0].size(), 2u);
  const auto& piece = strokes[0][1];  // from the first point to the second
  EXPECT_FLOAT_EQ(piece[0].x, 10);
  EXPECT_FLOAT_EQ(piece[2].x, 20);
  // The half-width at the second point is widthMax / 3 / 2: the width has moved a third of the way
  // from 0 towards its maximum.
  EXPECT_FLOAT_EQ(piece[2].y, -10 - widths.widthMax / 3 / 2);  // y turned upwards
  ASSERT_EQ(strokes[1].size(), 1u);
  EXPECT_FLOAT_EQ(strokes[1][0][0].x, 50);
  // A lone coordinate makes no point pair, so no ribbon is produced.
  EXPECT_TRUE(strokeRibbons({5}, widths).empty());
}

TEST(Strokes, WidthMovesAThirdTowardsItsAim) {
  StrokeWidths widths;
  widths.size = 0.01f;  // steps of 0.5: short, they aim at the maximum
  widths.widthMin = 1;
  widths.widthMax = 4;
  const auto ribbon = strokeRibbons({0, 0, 50, 0, 100, 0, 500, 0}, widths)[0];
  ASSERT_EQ(ribbon.size(), 4u);
  // Measures the full width at a piece's end point: the difference between its two end corners' y.
  auto widthAtEnd = [](const std::array<Vec3, 4>& q) { return q[3].y - q[2].y; };
  // The width starts at 0 and moves a third towards its aim of 4, giving 4/3. The next step gives
  // (4 + 2 · 4/3) / 3 ≈ 2.22.
  EXPECT_NEAR(widthAtEnd(ribbon[1]), 4.0f / 3, 1e-5);
  EXPECT_NEAR(widthAtEnd(ribbon[2]), (4 + 2 * 4.0f / 3) / 3, 1e-5);
  // A long step (4 units) aims at 4 / 4.02, raised to the minimum 1.
  const float w2 = (4 + 2 * 4.0f / 3) / 3;
  EXPECT_NEAR(widthAtEnd(ribbon[3]), (4 + 2 * w2) / 3, 1e-5);
  // The third component is the width: 2 at the start and 4 at the end, so the corners sit at y =
  // ±1 and ±2.
  const auto q = strokeQuad({0, 0, 2}, {3, 0, 4});
  EXPECT_FLOAT_EQ(q[0].y, 1);
  EXPECT_FLOAT_EQ(q[1].y, -1);
  EXPECT_FLOAT_EQ(q[2].y, -2);
  EXPECT_FLOAT_EQ(q[3].y, 2);
}

class Offscreen : public test::GLTest {
 protected:
  void SetUp() override {
    test::GLTest::SetUp();
    scene.objectLists.push_back(&list);
    // Red box from y 4 to 6 straight ahead of an unrotated camera. Blue box farther off at y 8 to
    // 9, to the right.
    list.append(std::make_unique<ColourBox>(Vec4{-1, 4, -1, 1}, Vec4{1, 6, 1, 1}, 1, 0, 0));
    list.append(std::make_unique<ColourBox>(Vec4{1.5f, 8, -2, 1}, Vec4{3, 9, 2, 1}, 0, 0, 1));
  }
  ExecutionContext& prepare(const std::vector<uint32_t>& values, KTexture* out,
                            std::vector<OutputObject*> scenes) {
    // Unset slots read as zero because the values are padded to 32 words.
    values_ = values;
    values_.resize(32, 0);
    context.clearInputs();
    // The context points into values_, so each prepare replaces what an earlier returned context
    // saw. The references returned by different calls are the same object.
    context.currentValues = values_.data();
    context.sceneInputs = std::move(scenes);
    context.textureOutput = out;
    return context;
  }
  // Position, Rotation, Fov, Znear, Zfar, Color, Clear, then the rest.
  static std::vector<uint32_t> camera(std::vector<uint32_t> more = {}) {
    // Six zero floats for position and rotation, then a field of view of 60 and the near, far,
    // colour and clear words.
    std::vector<uint32_t> v = {bits(0), bits(0), bits(0), bits(0), bits(0), bits(0),
                               bits(60), 10, 20000, 0xFF203040u, 1};
    v.insert(v.end(), more.begin(), more.end());
    return v;
  }

  ExecutionContext context;
  std::vector<uint32_t> values_;
  ObjectList list;
  KScene scene;
};

TEST_F(Offscreen, CameraIntoATextureDrawsWhatTheScreenShows) {
  executeCamera(prepare(camera(), nullptr, {&scene}));
  const RgbaImage screen = test::readBack();
  KTexture texture;
  // OffscreenRes 2: the viewport's size; DOF off; Render on.
  executeOffscreenCamera(prepare(camera({2, 0, 10, 10, 0, 1, 1}), &texture, {&scene}));
  ASSERT_EQ(texture.width, test::kGLWidth);
  // The texture is read bottom row first, so screen row y is compared with texture row height - 1
  // - y.
  std::vector<uint8_t> bottomUp(static_cast<size_t>(test::kGLWidth) * test::kGLHeight * 4);
  glBindTexture(GL_TEXTURE_2D, texture.glName());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  int different = 0;
  for (int y = 0; y < test::kGLHeight; ++y)
    for (int x = 0; x < test::kGLWidth; ++x) {
      const uint8_t* a = screen.at(x, y);
      const uint8_t* b = bottomUp.data() + ((test::kGLHeight - 1 - y) * test::kGLWidth + x) * 4;
      // Counts texels where any colour channel differs by more than 2.
      for (int c = 0; c < 3; ++c) different += std::abs(a[c] - b[c]) > 2;
    }
  EXPECT_EQ(different, 0);
  EXPECT_EQ(screen.at(128, 128)[0], 255);  // the red box is in view
}

TEST_F(Offscreen, ResolutionCodeTenRendersA256Square) {
  KTexture texture;
  // A small viewport shows that code 10 ignores it. The viewport is restored afterwards so later
  // reads see the full window.
  glViewport(0, 0, 200, 100);
  executeOffscreenCamera(prepare(camera({10}), &texture, {&scene}));
  glViewport(0, 0, test::kGLWidth, test::kGLHeight);
  EXPECT_EQ(texture.width, 256);
  EXPECT_EQ(texture.height, 256);
  KTexture untouched;
  // Without a scene input the operator renders nothing and leaves the texture without an image.
  executeOffscreenCamera(prepare(camera({10}), &untouched, {}));
  EXPECT_FALSE(untouched.hasImage);
}

TEST_F(Offscreen, DepthOfFieldKeepsTheFocalPlaneSharp) {
  KTexture sharp, blurred;
  // DOF on, DOFFar 300 (3 units), DOFFocal 500 (the red box's distance).
  executeOffscreenCamera(prepare(camera({2, 0, 10, 10, 0, 1, 1}), &sharp, {&scene}));
  executeOffscreenCamera(prepare(camera({2, 1, 300, 500, 0, 1, 1}), &blurred, {&scene}));
  ASSERT_EQ(blurred.width, test::kGLWidth);
  auto texel = [](const KTexture& t, int x, int y) {
    std::vector<uint8_t> img(static_cast<size_t>(t.width) * t.height * 4);
    glBindTexture(GL_TEXTURE_2D, t.glName());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
    const uint8_t* p = img.data() + (static_cast<size_t>(y) * t.width + x) * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The centre texel lies on the red box at the focal distance, so blurring must leave it exactly
  // as in the sharp render.
  EXPECT_EQ(texel(blurred, 128, 128), texel(sharp, 128, 128));  // in focus
  // The far blue box's edge softens.
  int changed = 0;
  // Scans the right half of the centre row, where the blue box lies beyond the focal plane.
  for (int x = 150; x < 256; ++x) changed += texel(blurred, x, 128) != texel(sharp, x, 128);
  EXPECT_GT(changed, 0);
}

TEST_F(Offscreen, CubeMapFromASceneRendersSixViewsAndKeepsTheLast) {
  OperatorRegistry registry;
  registry.build();
  // The cube map draws its scene views through the drawer this registration installs, so it has to
  // come first.
  ASSERT_TRUE(registerOffscreenOperators(registry));  // installs the scene drawer
  KTexture cube;
  ExecutionContext& c = prepare({1, 2, 0, 1, 1, bits(0), bits(0), bits(0), 0xFF00FF00u},
                                &cube, {&scene});
  executeGLCubeMap(c);
  EXPECT_EQ(cube.target, GLenum(GL_TEXTURE_2D));
  EXPECT_EQ(cube.width, 32);  // Size 1: 2^5
  EXPECT_EQ(cube.blend, 2);
  EXPECT_TRUE(cube.hasImage);
  EXPECT_EQ(cube.cubeCentre.x, 0.0f);
  // The last view (-Z) looks down past the boxes: the clear colour.
  std::vector<uint8_t> img(32 * 32 * 4);
  glBindTexture(GL_TEXTURE_2D, cube.glName());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
  // Byte 1 is the green channel of the first texel, which the last view fills with the clear
  // colour.
  EXPECT_EQ(img[1], 255);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Offscreen, OverlayBrightness510DoublesTheTexel) {
  const std::vector<uint8_t> grey(4 * 4 * 4, 64);
  KTexture texture;
  texture.upload2D(4, 4, GL_RGBA, GL_UNSIGNED_BYTE, false, true, grey.data(), 0, false);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Pos (0, 0, 2): one quad filling the view; Blend 0; Count 1; Noise 0.
  std::vector<uint32_t> values = {bits(0), bits(0), bits(2), 0, 510, 1, bits(0), bits(0), bits(0), 0};
  ExecutionContext& c = prepare(values, nullptr, {});
  c.textureInputs.push_back(&texture);
  executeOverlay(c);
  EXPECT_NEAR(test::readBack().at(128, 128)[0], 128, 2);
  // Brightness 255 leaves the texel at 64. The same values otherwise show the scaling comes from
  // that word alone.
  values[4] = 255;
  ExecutionContext& plain = prepare(values, nullptr, {});
  plain.textureInputs.push_back(&texture);
  executeOverlay(plain);
  EXPECT_NEAR(test::readBack().at(128, 128)[0], 64, 2);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Offscreen, LinesDrawEachStrokeAsARibbon) {
  // handwritingPoints is shared state. It is filled here and reset after the run so no other test
  // sees these strokes.
  std::vector<int32_t>& points = handwritingPoints().values;
  points.clear();
  for (int x = 0; x <= 200; x += 5) points.insert(points.end(), {x, 0});
  // The pen-up pair splits the points into two strokes from x 0 to 200, one at y 0 and one at y
  // 100.
  points.insert(points.end(), {-1000, -1000});
  for (int x = 0; x <= 200; x += 5) points.insert(points.end(), {x, 100});
  KTexture texture;
  // OffscreenRes 11 (512 square), black background, white lines 20 .. 50
  // wide, Size 1, X 100, Y 0: stroke one at y 400, stroke two at y 300.
  std::vector<uint32_t> values = {11, 0xFF000000u, 0xFFFFFFFFu, bits(20), bits(50), bits(1),
                                  bits(100), bits(0)};
  executeLines(prepare(values, &texture, {}));
  handwritingPoints().reset();
  ASSERT_EQ(texture.width, 512);
  std::vector<uint8_t> img(512 * 512 * 4);
  glBindTexture(GL_TEXTURE_2D, texture.glName());
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
  auto red = [&](float ux, float uy) {  // in the 500-unit drawing space
    // Converts a position in the 500-unit drawing space to a texel of the 512 × 512 image: 250
    // maps to texel 256.
    const int x = static_cast<int>(ux / 500 * 512), y = static_cast<int>(uy / 500 * 512);
    return img[(static_cast<size_t>(y) * 512 + x) * 4];
  };
  EXPECT_EQ(red(250, 400), 255);
  EXPECT_EQ(red(250, 300), 255);
  // y 350 lies halfway between the two strokes, farther from each than their width reaches.
  EXPECT_EQ(red(250, 350), 0);
  EXPECT_EQ(red(50, 400), 0);  // left of the strokes
}

}  // namespace
}  // namespace quib
