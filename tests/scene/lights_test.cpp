// The light operators, the light's reach and what it loads into GL.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/context.h"
#include "platform/gl.h"
#include "scene/klight.h"
#include "scene/operators.h"
#include "scene/slots.h"
#include "support/gl_fixture.h"
#include "support/slot_values.h"

namespace quib {
namespace {

// moved starts false so that each test sees the operator set it. The operator writes into this
// local light through lightOutput.
KLight runLight(void (*execute)(ExecutionContext&), const test::SlotValues& values) {
  KLight light;
  light.moved = false;
  ExecutionContext context;
  context.currentValues = values.data();
  context.lightOutput = &light;
  execute(context);
  return light;
}

// Angles are in tenths of a degree. Elevation 0 points straight up (+z), and elevation 900 lies
// flat along the azimuth, which turns from +x towards +y. 1800 with 450 gives (-0.707, 0, 0.707).
// w = 0 marks a direction, and the range is unlimited.
TEST(LightInf, ElevationFromUpAzimuthFromXTowardsY) {
  struct Case {
    int azimuth, elevation;
    Vec4 expected;
  };
  for (const Case c : {Case{0, 0, {0, 0, 1}}, Case{0, 900, {1, 0, 0}}, Case{900, 900, {0, 1, 0}},
                       Case{1800, 450, {-0.7071068f, 0, 0.7071068f}}}) {
    using namespace slots::LightInf;
    const KLight l = runLight(executeLightInf, test::SlotValues()
                                                   .colour(kDiffuse, 0xFF336699)
                                                   .set(kAzimuth, c.azimuth)
                                                   .set(kElevation, c.elevation)
                                                   .set(kShadowOpacity, 51));
    EXPECT_NEAR(l.position.x, c.expected.x, 1e-6) << c.azimuth << "," << c.elevation;
    EXPECT_NEAR(l.position.y, c.expected.y, 1e-6);
    EXPECT_NEAR(l.position.z, c.expected.z, 1e-6);
    EXPECT_EQ(l.position.w, 0.0f);
    EXPECT_TRUE(l.moved);
    // Diffuse 0xFF336699 gives red 0x33 / 255, and ShadowOpacity 51 gives 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(l.color[0], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(l.shadowOpacity, 0.2f);
    EXPECT_EQ(l.range(), kUnlimitedRange);
  }
}

// Attenuation 2500 becomes 2.5, and w = 1 marks a position. The reach is 1 / sqrt(2.5 × 6 / 255),
// about 4.12 units.
TEST(LightLocal, PositionAttenuationAndScissor) {
  using namespace slots::LightLocal;
  const KLight l = runLight(executeLightLocal, test::SlotValues()
                                                   .colour(kDiffuse, 0xFFFFFFFF)
                                                   .setVector(kPosition, 1, 2, 3)
                                                   .set(kAttenuation, 2500)
                                                   .set(kShadowOpacity, 255)
                                                   .set(kShadowScissor, 1));
  EXPECT_EQ(l.position.x, 1.0f);
  EXPECT_EQ(l.position.z, 3.0f);
  EXPECT_EQ(l.position.w, 1.0f);
  EXPECT_FLOAT_EQ(l.attenuation, 2.5f);
  EXPECT_EQ(l.shadowOpacity, 1.0f);
  EXPECT_TRUE(l.shadowScissor);
  EXPECT_FLOAT_EQ(l.range(), 1.0f / std::sqrt(2.5f * 6 / 255));
}

// The multiplier has a floor of 0.0001. The beam has a floor of 0.01 and the cutoff a floor of
// 0.02, and they are capped at 89.98 and 89.99. A beam not below the cutoff becomes the cutoff
// minus 0.01, so 40 / 30 becomes 29.99 / 30.
TEST(Spotlight, AnglesAndMultiplierAreClamped) {
  struct Case {
    float multiplier, beam, cutoff;
    float wantMultiplier, wantBeam, wantCutoff;
  };
  const Case cases[] = {
      {0, 40, 30, 0.0001f, 29.99f, 30},        // cutoff below beam
      {2, 20, 25, 2, 20, 25},
      {1, 0, 0, 1, 0.01f, 0.02f},              // both at their floors
      {1, 120, 100, 1, 89.98f, 89.99f},        // both capped, then apart
      {-5, 10, 10, 0.0001f, 9.99f, 10},
  };
  for (const Case& c : cases) {
    using namespace slots::Spotlight;
    const KLight l = runLight(executeSpotlight, test::SlotValues()
                                                    .colour(kColor, 0xFFFFFFFF)
                                                    .setFloat(kMultiplier, c.multiplier)
                                                    .setVector(kPosition, 0, 0, 5)
                                                    .setFloat(kSpotBeamAngle, c.beam)
                                                    .setFloat(kSpotCutoffAngle, c.cutoff));
    EXPECT_FLOAT_EQ(l.multiplier, c.wantMultiplier) << c.beam << "/" << c.cutoff;
    EXPECT_NEAR(l.spotBeamAngle, c.wantBeam, 1e-4) << c.beam << "/" << c.cutoff;
    EXPECT_NEAR(l.spotCutoffAngle, c.wantCutoff, 1e-4) << c.beam << "/" << c.cutoff;
    EXPECT_TRUE(l.isSpotlight());
    // A zero direction normalises to +x.
    EXPECT_EQ(l.spotDirection.x, 1.0f);
  }
}

class LightGL : public test::GLTest {};

TEST_F(LightGL, EnableLoadsColourAttenuationSpotAndPosition) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  KLight spot;
  spot.color = {0.5f, 0.25f, 1, 1};
  spot.multiplier = 2;
  spot.attenuation = 0.3f;
  spot.setPosition({1, 2, 3, 1});
  spot.spotDirection = {0, 0, -1, 0};
  spot.spotBeamAngle = 15;
  spot.spotCutoffAngle = 30;
  spot.enable(3);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT3));
  GLfloat v[4];
  glGetLightfv(GL_LIGHT3, GL_DIFFUSE, v);
  EXPECT_FLOAT_EQ(v[0], 1.0f);
  EXPECT_FLOAT_EQ(v[1], 0.5f);
  glGetLightfv(GL_LIGHT3, GL_AMBIENT, v);
  EXPECT_FLOAT_EQ(v[2], 2.0f);
  glGetLightfv(GL_LIGHT3, GL_LINEAR_ATTENUATION, v);
  EXPECT_FLOAT_EQ(v[0], 0.3f);
  glGetLightfv(GL_LIGHT3, GL_SPOT_CUTOFF, v);
  EXPECT_EQ(v[0], 30.0f);
  glGetLightfv(GL_LIGHT3, GL_SPOT_EXPONENT, v);
  EXPECT_FLOAT_EQ(v[0], 0.0625f * 128);  // (1 - 15/30)^4 × 128
  glGetLightfv(GL_LIGHT3, GL_POSITION, v);
  EXPECT_EQ(v[1], 2.0f);
  EXPECT_EQ(v[3], 1.0f);

  // A default light loads cutoff 180, which leaves it without a spot cone. The light is then
  // disabled so that it does not stay on in GL.
  KLight plain;
  plain.enable(3);
  glGetLightfv(GL_LIGHT3, GL_SPOT_CUTOFF, v);
  EXPECT_EQ(v[0], 180.0f);
  glDisable(GL_LIGHT3);
}

}  // namespace
}  // namespace quib
