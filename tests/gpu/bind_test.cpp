/*
 * Tests how KTexture::bind turns texture fields into GL state for a texture unit, and how unbind
 * takes that state down again. Bind sets the environment and wrap modes from index tables, the
 * filters, the border and environment colours, and texture coordinate generation. It can also push
 * a texture matrix for an atlas cell, a set transform or a cube map turn. The helpers atlasMatrix,
 * cubeReflectionTurn and drawFitted are checked as well. Each test starts from a 4 by 4 white
 * float texture, and TearDown puts unit 0 and the modelview matrix mode back.
 */
#include <cmath>

#include "gpu/texture_matrix.h"
#include "texture_test_support.h"

namespace quib {
namespace {

using test::Pixel;

class Bind : public test::TextureTest {
 protected:
  void SetUp() override {
    test::TextureTest::SetUp();
    auto bitmap = test::solidBitmap(4, {1, 1, 1, 1});
    texture.upload2D(4, 4, GL_RGBA, GL_FLOAT, false, true, bitmap->pixels, 0, false);
  }
  void TearDown() override {
    // Bind leaves its unit active (unit 1 stays active in the colour test), so unit 0 is
    // reselected for later tests.
    glx().glActiveTextureARB(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
    test::TextureTest::TearDown();
  }
  // Reads a parameter of whatever texture is bound to this texture's target on the active unit.
  GLint boundParameter(GLenum pname) {
    GLint v = 0;
    glGetTexParameteriv(texture.target, pname, &v);
    return v;
  }
  KTexture texture;
};

struct ModeCase {
  int32_t index;
  GLint envMode, wrap;
};

class BindModes : public Bind, public ::testing::WithParamInterface<ModeCase> {};

// blend, wrapS and wrapT take the same index. Out-of-range indices clamp to the table ends: -1
// acts like 0, and 7 acts like 4.
TEST_P(BindModes, IndexSelectsEnvironmentAndWrapModeClampedToTheTable) {
  const ModeCase c = GetParam();
  texture.blend = c.index;
  texture.wrapS = c.index;
  texture.wrapT = c.index;
  texture.bind(0);
  GLint env = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  EXPECT_EQ(env, c.envMode);
  EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_S), c.wrap);
  EXPECT_EQ(boundParameter(GL_TEXTURE_WRAP_T), c.wrap);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  texture.unbind(0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BindModes,
    ::testing::Values(ModeCase{-1, GL_REPLACE, GL_CLAMP}, ModeCase{0, GL_REPLACE, GL_CLAMP},
                      ModeCase{1, GL_MODULATE, GL_CLAMP_TO_EDGE},
                      ModeCase{2, GL_ADD, GL_CLAMP_TO_BORDER}, ModeCase{3, GL_BLEND, GL_REPEAT},
                      ModeCase{4, GL_DECAL, GL_MIRRORED_REPEAT},
                      ModeCase{7, GL_DECAL, GL_MIRRORED_REPEAT}));

// With filtering off, both filters are nearest, and the mipmap flag gives the
// nearest-mipmap-nearest minifying filter.
TEST_F(Bind, SetsFiltersAndBothColours) {
  texture.filtering = false;
  texture.mipmap = true;
  const float border[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  const float env[4] = {1.0f, 0.0f, 0.5f, 0.25f};
  std::copy(border, border + 4, texture.borderColor);
  std::copy(env, env + 4, texture.blendColor);
  texture.bind(1);
  EXPECT_EQ(boundParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(boundParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
  GLfloat got[4];
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, got);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], border[i]);
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, got);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(got[i], env[i]);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE1);
  texture.unbind(1);
}

// Mapping channel 0 makes GL generate S and T with sphere mapping, and channel 2 turns generation
// off. A cube texture instead generates R with reflection mapping and enables the cube map target.
// Unbind disables each of these again.
TEST_F(Bind, CoordinateGenerationFollowsTargetAndMappingChannel) {
  texture.mappingChannel = 0;
  texture.bind(0);
  GLint mode = 0;
  glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
  EXPECT_EQ(mode, GL_SPHERE_MAP);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_T));
  texture.unbind(0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));

  texture.mappingChannel = 2;
  texture.bind(0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_R));
  texture.unbind(0);

  std::vector<uint8_t> face(4 * 4 * 4, 255);
  void* faces[6] = {face.data(), face.data(), face.data(), face.data(), face.data(), face.data()};
  KTexture cube;
  cube.uploadCube(4, GL_RGBA, GL_UNSIGNED_BYTE, false, true, faces, 0);
  cube.bind(0);
  glGetTexGeniv(GL_R, GL_TEXTURE_GEN_MODE, &mode);
  EXPECT_EQ(mode, GL_REFLECTION_MAP);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_R));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
  cube.unbind(0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_R));
}

GLint textureStackDepth() {
  GLint depth = 0;
  glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depth);
  return depth;
}

std::array<float, 16> textureMatrix() {
  std::array<float, 16> m{};
  glGetFloatv(GL_TEXTURE_MATRIX, m.data());
  return m;
}

// Index 5 of a 4 by 2 atlas is column 5 % 4 = 1 and row 5 / 4 = 1. The scale is 1/4 by 1/2 and the
// s offset is 1 * 0.25. Row 1 is the lower row, so its t offset is 0, while cell 0 sits at t =
// 0.5.
TEST_F(Bind, AtlasCellFiveOfFourByTwoIsColumnOneOfTheLowerRow) {
  texture.atlasX = 4;
  texture.atlasY = 2;
  texture.atlasIndex = 5;
  const Mat34 m = atlasMatrix(texture);
  EXPECT_FLOAT_EQ(m.r0.x, 0.25f);
  EXPECT_FLOAT_EQ(m.r1.y, 0.5f);
  EXPECT_FLOAT_EQ(m.t.x, 0.25f);
  EXPECT_FLOAT_EQ(m.t.y, 0.0f);
  // Cell 0 is the top-left cell.
  texture.atlasIndex = 0;
  EXPECT_FLOAT_EQ(atlasMatrix(texture).t.y, 0.5f);
  texture.atlasIndex = 5;

  glMatrixMode(GL_MODELVIEW);
  texture.bind(0);
  // Bind pushed one texture matrix, but the caller's matrix mode is still modelview.
  EXPECT_EQ(textureStackDepth(), 2);
  const auto gl = textureMatrix();
  EXPECT_FLOAT_EQ(gl[0], 0.25f);   // s scale
  EXPECT_FLOAT_EQ(gl[5], 0.5f);    // t scale
  EXPECT_FLOAT_EQ(gl[12], 0.25f);  // s offset
  EXPECT_FLOAT_EQ(gl[13], 0.0f);   // t offset
  GLint matrixMode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
  EXPECT_EQ(matrixMode, GL_MODELVIEW);
  texture.unbind(0);
  EXPECT_EQ(textureStackDepth(), 1);
}

// Column 1 has red 0.25, about 64 as a byte, and row 1 has green 1. The centre of the fitted quad
// should therefore sample cell 5 at those values.
TEST_F(Bind, AtlasCellIsWhatTheQuadShows) {
  // A 4 x 2 atlas: cell (column c, row r) has red = c / 4 and green = r,
  // row 0 at the top of the bitmap.
  auto atlas = test::makeBitmap(64, [](int x, int y) -> Pixel {
    const int column = x / 16, row = y / 32;
    return {column / 4.0f, static_cast<float>(row), 0, 1};
  });
  texture.upload2D(64, 64, GL_RGBA, GL_FLOAT, false, false, atlas->pixels, 0, false);
  texture.blend = 0;
  texture.atlasX = 4;
  texture.atlasY = 2;
  texture.atlasIndex = 5;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  texture.bind(0);
  texture.drawFitted(true);
  texture.unbind(0);
  RgbaImage shot = test::readBack();
  const uint8_t* centre = shot.at(test::kGLWidth / 2, test::kGLHeight / 2);
  EXPECT_NEAR(centre[0], 64, 1);  // column 1
  EXPECT_EQ(centre[1], 255);      // lower row
}

// With eyeSpace set, the texture matrix takes the current modelview translation (3, 4, 5) instead
// of pushing a matrix of its own.
TEST_F(Bind, EyeSpaceStartsFromTheModelviewMatrix) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(3, 4, 5);
  texture.eyeSpace = true;
  texture.bind(0);
  const auto m = textureMatrix();
  EXPECT_FLOAT_EQ(m[12], 3);
  EXPECT_FLOAT_EQ(m[14], 5);
  EXPECT_EQ(textureStackDepth(), 1);  // no matrix of its own: nothing pushed
  texture.unbind(0);
  glPopMatrix();
}

TEST_F(Bind, SetTransformComposesLikeAnObjectTransform) {
  texture.setTransform({0.5f, 0.25f, 0}, {0, 0, 90}, {2, 2, 2});
  const Mat34 expected = transformMatrix({0.5f, 0.25f, 0}, {0, 0, 90}, {2, 2, 2});
  EXPECT_EQ(texture.matrix.r0.y, expected.r0.y);
  EXPECT_EQ(texture.matrix.t.x, 0.5f);
  texture.bind(0);
  const auto m = textureMatrix();
  // GL returns the matrix column-major, so element 1 is compared with r0.y and element 4 with
  // r1.x.
  EXPECT_FLOAT_EQ(m[1], expected.r0.y);
  EXPECT_FLOAT_EQ(m[4], expected.r1.x);
  EXPECT_FLOAT_EQ(m[12], 0.5f);
  EXPECT_FLOAT_EQ(m[13], 0.25f);
  texture.unbind(0);
  EXPECT_EQ(textureStackDepth(), 1);
}

TEST_F(Bind, CubeMapTurnsWithTheViewerByTheAcosValueAsDegrees) {
  // Viewer on the +x axis of the centre: acos gives pi/2 from +y (signed by
  // x) about z, and pi/2 from +z about x; documents were authored with
  // those values handed to glRotatef as degrees.
  constexpr float kHalfPi = 1.5707964f;
  CubeTurn turn = cubeReflectionTurn({5, 0, 0}, Vec4{0, 0, 0, 0});
  EXPECT_NEAR(turn.aboutZ, kHalfPi, 1e-5);
  EXPECT_NEAR(turn.aboutX, kHalfPi, 1e-5);
  turn = cubeReflectionTurn({-1, -1, 0}, Vec4{0, 0, 0, 0});
  EXPECT_NEAR(turn.aboutZ, -2.3561945f, 1e-5);
  turn = cubeReflectionTurn({1, 2, 3}, Vec4{1, 2, 13, 0});  // straight below the centre
  EXPECT_NEAR(turn.aboutZ, kHalfPi, 1e-5);
  EXPECT_NEAR(turn.aboutX, 3.1415927f, 1e-5);

  std::vector<uint8_t> face(4 * 4 * 4, 255);
  void* faces[6] = {face.data(), face.data(), face.data(), face.data(), face.data(), face.data()};
  KTexture cube;
  cube.uploadCube(4, GL_RGBA, GL_UNSIGNED_BYTE, false, true, faces, 0);
  // The eye sits straight above, so only the turn about z remains, as m[10] staying 1 shows.
  gpuState().currentEyePosition = {0, 0, 7};  // straight above: no turn about x
  cube.bind(2);
  EXPECT_EQ(textureStackDepth(), 2);
  const auto m = textureMatrix();
  // 1.5708 degrees about z: a slight turn, not a quarter turn.
  const float radians = kHalfPi * 3.14159265f / 180.0f;
  EXPECT_NEAR(m[0], std::cos(radians), 1e-5);
  EXPECT_NEAR(m[1], std::sin(radians), 1e-5);
  EXPECT_NEAR(m[10], 1.0f, 1e-6);
  cube.unbind(2);
  EXPECT_EQ(textureStackDepth(), 1);
}

// A texture with no image leaves the unit, the enable state and its own blend index untouched.
TEST_F(Bind, WithoutImageBindAndUnbindDoNothing) {
  KTexture empty;
  glx().glActiveTextureARB(GL_TEXTURE0);
  glDisable(GL_TEXTURE_2D);
  empty.blend = 9;
  empty.bind(3);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(empty.blend, 9);
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE0);
  empty.unbind(3);
}

TEST_F(Bind, DrawFittedKeepsTheAspect) {
  auto bitmap = test::solidBitmap(4, {1, 1, 1, 1});
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-4, 4, -4, 4, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1, 1, 1, 1);
  // Only width and height change; the quad is drawn untextured in white, so red marks where it
  // covers.
  texture.width = 8;  // aspect 2: x -2 .. 2, y -1 .. 1
  texture.height = 4;
  texture.drawFitted(true);
  RgbaImage shot = test::readBack();
  // One view unit is 32 pixels; the centre is (128, 128).
  EXPECT_EQ(shot.at(128 + 60, 128)[0], 255);
  EXPECT_EQ(shot.at(128 + 68, 128)[0], 0);
  EXPECT_EQ(shot.at(128, 128 + 28)[0], 255);
  EXPECT_EQ(shot.at(128, 128 + 36)[0], 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // A square fit uses half-size 1 on both axes, so x at 36 pixels now falls outside.
  texture.drawFitted(false);  // square
  shot = test::readBack();
  EXPECT_EQ(shot.at(128 + 36, 128)[0], 0);
  EXPECT_EQ(shot.at(128, 128 + 28)[0], 255);
}

}  // namespace
}  // namespace quib
