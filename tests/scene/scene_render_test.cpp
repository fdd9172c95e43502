// The scene's passes as objects see them: draw order, passes with and
// without lights, shadow passes, the eight-light limit and fog.
#include <gtest/gtest.h>

#include "engine/context.h"
#include "mesh/object_list.h"
#include "scene/kcamera.h"
#include "scene/klight.h"
#include "scene/kscene.h"
#include "scene/light_table.h"
#include "scene/operators.h"
#include "scene/slots.h"
#include "scene_fixtures.h"
#include "support/gl_fixture.h"
#include "support/slot_values.h"

namespace quib {
namespace {

using test::CallLog;
using test::RecordingObject;

class SceneRender : public test::GLTest {
 protected:
  void SetUp() override {
    test::GLTest::SetUp();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, 1, 0.1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    scene.objectLists.push_back(&list);
  }
  // Objects keep the order they are added in. zIndex decides the order the scene draws them.
  void add(int id, int zIndex = 0, bool draws = true) {
    auto object = std::make_unique<RecordingObject>(id, calls, draws);
    object->zIndex = zIndex;
    list.append(std::move(object));
  }
  std::vector<int> objectsOfPass(int32_t pass) const {
    std::vector<int> ids;
    for (const auto& r : calls.renders) {
      if (r.pass == pass) ids.push_back(r.object);
    }
    return ids;
  }

  CallLog calls;
  ObjectList list;
  KScene scene;
};

TEST_F(SceneRender, ZIndicesDrawZeroFirstThenAscendingInTheOrderMet) {
  add(1, 5);
  add(2, 0);
  add(3, -2);
  add(4, 5);
  add(5, 0);
  scene.render();
  // zIndex 0 draws first (objects 2 and 5). The others follow in ascending zIndex, -2 then 5, and
  // ties keep their list order.
  EXPECT_EQ(objectsOfPass(0), (std::vector<int>{2, 5, 3, 1, 4}));
}

TEST_F(SceneRender, WithoutLightsEveryObjectDrawsOnceInPassZero) {
  add(1);
  add(2);
  scene.render();
  ASSERT_EQ(calls.renders.size(), 2u);
  EXPECT_EQ(objectsOfPass(0), (std::vector<int>{1, 2}));
  // With no lights, light index 0 is passed, and no shadow volume is requested.
  EXPECT_EQ(calls.renders[0].lightIndex, 0);
  EXPECT_TRUE(calls.shadows.empty());
}

TEST_F(SceneRender, LightsDrawReceiversThenShadowsThenTheRest) {
  add(1);
  add(2);
  KLight faint, dark;
  // An opacity of 2/255 is too faint for a stencil pass, but 3/255 gets one. Only light 1, dark,
  // therefore draws shadows, once per object.
  faint.shadowOpacity = 2 / 255.0f;  // 0.0078: no stencil pass
  dark.shadowOpacity = 3 / 255.0f;   // 0.0118: a pass
  scene.lights = {&faint, &dark};
  scene.render();
  EXPECT_EQ(objectsOfPass(1), (std::vector<int>{1, 2}));
  EXPECT_EQ(objectsOfPass(2), (std::vector<int>{1, 2}));
  // Every object draws in pass 1 before any shadow volume, and pass 2 comes last.
  EXPECT_EQ(calls.renders.front().pass, 1);
  EXPECT_EQ(calls.renders.back().pass, 2);
  ASSERT_EQ(calls.shadows.size(), 2u);
  EXPECT_EQ(calls.shadows[0].lightIndex, 1);
  EXPECT_EQ(calls.shadows[1].lightIndex, 1);
  // The faint light is still marked moved because no volumes were built for it. Building them for
  // the dark light clears its flag.
  EXPECT_TRUE(faint.moved);
  EXPECT_FALSE(dark.moved);  // its volumes are built
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
  // Two lights leave GL_LIGHT0 and GL_LIGHT1 on. The stencil test is off again once the scene
  // finishes.
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

TEST_F(SceneRender, NoShadowPassWhenNothingReceivedLight) {
  // The object reports nothing drawn in the lit pass, so no shadow volume is requested even at
  // full opacity.
  add(1, 0, false);
  KLight dark;
  dark.shadowOpacity = 1;
  scene.lights = {&dark};
  scene.render();
  EXPECT_TRUE(calls.shadows.empty());
}

TEST_F(SceneRender, VolumesEndPastTheSceneOnlyWhenItHasTheDepthBufferToItself) {
  // A cube ahead of the eye (looking down -z) under a directional light.
  auto cube = test::unitCube();
  cube->SetTransform({0, 0, -6, 0}, {}, {1, 1, 1, 0}, {}, nullptr);
  KObject* caster = cube.get();
  list.append(std::move(cube));
  KLight sun = test::directionalLight({0.3f, 1, 0.2f});
  sun.shadowOpacity = 0.5f;
  scene.lights = {&sun};
  clearScreen({0, 0, 0, 1});
  scene.render();
  // After a render on a cleared buffer the first volume is finite, closed past the scene.
  ASSERT_TRUE(caster->shadowVolumes);
  EXPECT_TRUE((*caster->shadowVolumes)[0].finite);
  // Drawn again over the depth the first left: what lies there need not
  // be inside this scene's box.
  scene.render();
  EXPECT_FALSE((*caster->shadowVolumes)[0].finite);
  clearScreen({0, 0, 0, 1});
  scene.render();
  EXPECT_TRUE((*caster->shadowVolumes)[0].finite);
}

// Ten lights, each dark enough for shadows, show the limit applies to the shadow passes, the GL
// lights and the light table.
TEST_F(SceneRender, LightsPastTheEighthAreLeftOutEverywhere) {
  add(1);
  std::vector<KLight> lights(10);
  for (KLight& l : lights) {
    l.shadowOpacity = 0.5f;
    scene.lights.push_back(&l);
  }
  scene.render();
  ASSERT_EQ(calls.shadows.size(), 8u);
  // Only lights 0 to 7 get shadow calls, in order. Lights 8 and 9 keep their moved flags because
  // nothing was built for them.
  for (size_t i = 0; i < calls.shadows.size(); ++i) EXPECT_EQ(calls.shadows[i].lightIndex, static_cast<int>(i));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT7));
  EXPECT_TRUE(lights[8].moved);
  EXPECT_TRUE(lights[9].moved);
  EXPECT_EQ(lightTable().numLights, 8);
  // The eight GL lights are switched off so later tests start without them.
  for (int i = 0; i < 8; ++i) glDisable(GL_LIGHT0 + i);
}

TEST_F(SceneRender, FogIsOnWhileObjectsDrawAndOffAfter) {
  struct FogProbe : RecordingObject {
    using RecordingObject::RecordingObject;
    bool Render(ViewFrustum* f, int32_t light, uint8_t skip, int32_t pass) override {
      fogOn = glIsEnabled(GL_FOG) == GL_TRUE;
      glGetIntegerv(GL_FOG_MODE, &mode);
      return RecordingObject::Render(f, light, skip, pass);
    }
    bool fogOn = false;
    GLint mode = 0;
  };
  auto probe = std::make_unique<FogProbe>(1, calls);
  FogProbe* p = probe.get();
  list.append(std::move(probe));
  struct Case {
    float density, start, end;
    bool on;
    GLint mode;
  };
  // A density above 0 gives exponential-squared fog. With density 0, start below end gives linear
  // fog. Start above end, or all zero, leaves fog off.
  for (const Case c : {Case{0.5f, 0, 0, true, GL_EXP2}, Case{0, 1, 5, true, GL_LINEAR},
                       Case{0, 10, 0, false, 0}, Case{0, 0, 0, false, 0}}) {
    scene.fogDensity = c.density;
    scene.fogStart = c.start;
    scene.fogEnd = c.end;
    scene.render();
    EXPECT_EQ(p->fogOn, c.on) << c.density << " " << c.start << " " << c.end;
    if (c.on) {
      EXPECT_EQ(p->mode, c.mode);
    }
    // Fog is off after every render, whether or not it was used.
    EXPECT_FALSE(glIsEnabled(GL_FOG));
  }
}

TEST_F(SceneRender, SceneOperatorGathersListsAndLightsAndFog) {
  ObjectList a, b;
  KLight l1, l2;
  using namespace slots::Scene;
  // The density slot scales by 1/1000: 250 gives 0.25. Start and end are plain floats.
  const test::SlotValues values = test::SlotValues()
                                      .colour(kFogColor, 0xFF00FF00)
                                      .set(kFogDense, 250)
                                      .setFloat(kFogStart, 5)
                                      .setFloat(kFogEnd, 10);
  ExecutionContext context;
  context.currentValues = values.data();
  context.objectListInputs = {&a, &b};
  context.lightInputs = {&l1, &l2};
  KScene out;
  context.sceneOutput = &out;
  executeScene(context);
  // Lists and lights are passed through in input order as pointers, not copies.
  EXPECT_EQ(out.objectLists, (std::vector<ObjectList*>{&a, &b}));
  EXPECT_EQ(out.lights, (std::vector<KLight*>{&l1, &l2}));
  EXPECT_FLOAT_EQ(out.fogDensity, 0.25f);
  EXPECT_EQ(out.fogStart, 5.0f);
  EXPECT_EQ(out.fogEnd, 10.0f);
  EXPECT_EQ(out.fogColor[1], 1.0f);
}

}  // namespace
}  // namespace quib
