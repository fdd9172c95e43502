// Camera orientation, projection with the far plane at infinity, the path
// of Camera2 and the slices of PanCamera.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/context.h"
#include "gpu/gpu_state.h"
#include "platform/gl.h"
#include "scene/camera_path.h"
#include "scene/kcamera.h"
#include "scene/kscene.h"
#include "scene/operators.h"
#include "scene/slots.h"
#include "scene_fixtures.h"
#include "support/gl_fixture.h"
#include "support/slot_values.h"

namespace quib {
namespace {

// Only x, y and z are checked, each to 1e-6; w is ignored.
void expectVector(const Vec4& v, float x, float y, float z, const std::string& what) {
  EXPECT_NEAR(v.x, x, 1e-6) << what;
  EXPECT_NEAR(v.y, y, 1e-6) << what;
  EXPECT_NEAR(v.z, z, 1e-6) << what;
}

TEST(KCameraSet, RotationsTurnForwardAndUp) {
  KCamera c;
  c.set({1, 2, 3}, {0, 0, 0});
  // Rotations are in degrees. Each set replaces the whole orientation, so every later case starts
  // again from forward +y and up +z.
  expectVector(c.forward(), 0, 1, 0, "no rotation looks along +y");
  expectVector(c.up(), 0, 0, 1, "with +z up");
  expectVector(c.position, 1, 2, 3, "position");
  c.set({}, {90, 0, 0});
  expectVector(c.forward(), -1, 0, 0, "x turns about up: -x");
  expectVector(c.up(), 0, 0, 1, "up stays");
  c.set({}, {0, 90, 0});
  expectVector(c.forward(), 0, 0, 1, "y raises the view: +z");
  expectVector(c.up(), 0, -1, 0, "up tips back");
  c.set({}, {0, 0, 90});
  expectVector(c.forward(), 0, 1, 0, "z rolls");
  expectVector(c.right(), 0, 0, -1, "the right axis rolls down");
}

// Camera path bytes: header, base matrix, keys (translations only).
std::string pathBytes(int32_t hasKeys, int32_t frames, int32_t first, int32_t last, float baseX,
                      const std::vector<float>& keyX) {
  // Each value is appended as four raw bytes in host order. The layout is four int32 header
  // fields, one zero float, then 12-float matrices: the base first, then one per key.
  std::string bytes;
  auto put = [&bytes](const void* p) { bytes.append(static_cast<const char*>(p), 4); };
  for (int32_t v : {hasKeys, frames, first, last}) put(&v);
  const float zero = 0;
  put(&zero);
  auto matrix = [&](float x) {
    // The rotation part is the identity and the translation is (x, 7, 0). Only x varies, so
    // reading t.x shows which matrix was chosen or how two were blended.
    const float m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, x, 7, 0};
    for (float f : m) put(&f);
  };
  matrix(baseX);
  for (float x : keyX) matrix(x);
  return bytes;
}

// Keys x = 0, 10, …, 100 sit at frames 10 to 20. Frame 15.25 lies a quarter of the way from 50 to
// 60, giving 52.5. Frames before the first key, and NaN, give the base -1. Frames at or past the
// last key give 100.
TEST(CameraPath, KeysBetweenTheirFramesBaseBeforeLastAfter) {
  std::vector<float> keys;
  for (int i = 0; i <= 10; ++i) keys.push_back(static_cast<float>(i) * 10);  // frames 10..20
  const auto path = parseCameraPath(pathBytes(1, 30, 10, 20, -1, keys));
  ASSERT_TRUE(path);
  struct Case {
    float frame, x;
  };
  for (const Case c : {Case{5, -1}, Case{15.25f, 52.5f}, Case{10, 0}, Case{20, 100}, Case{25, 100},
                       Case{1000, 100}, Case{-3, -1}, Case{std::numeric_limits<float>::quiet_NaN(), -1}}) {
    const Mat34 m = path->at(c.frame);
    EXPECT_FLOAT_EQ(m.t.x, c.x) << c.frame;
    EXPECT_FLOAT_EQ(m.t.y, 7) << c.frame;
  }
}

// With hasKeys 0 the base x = 3 comes back for any frame, here frame 50.
TEST(CameraPath, WithoutKeysTheBaseAlwaysHolds) {
  const auto path = parseCameraPath(pathBytes(0, 5, 0, 100, 3, {}));
  ASSERT_TRUE(path);
  EXPECT_EQ(path->at(50).t.x, 3.0f);
}

TEST(CameraPath, InconsistentFilesAreRefused) {
  // The whole file is 212 bytes: a 16-byte header, a 4-byte zero, a 48-byte base and three 48-byte
  // keys for frames 10 to 12.
  const std::string whole = pathBytes(1, 30, 10, 12, 0, {1, 2, 3});
  ASSERT_TRUE(parseCameraPath(whole));
  EXPECT_FALSE(parseCameraPath(whole.substr(0, whole.size() - 1)));   // a key cut short
  // The base matrix fills bytes 20 to 67, so a 30-byte prefix ends inside it.
  EXPECT_FALSE(parseCameraPath(whole.substr(0, 30)));                 // inside the base
  EXPECT_FALSE(parseCameraPath(""));
  EXPECT_FALSE(parseCameraPath(pathBytes(1, 30, 12, 10, 0, {1, 2, 3})));  // last before first
  EXPECT_FALSE(parseCameraPath(pathBytes(1, 0, 10, 12, 0, {1, 2, 3})));   // no frames
  // The span from the smallest to the largest int32 cannot be counted in an int32, and only one
  // key follows.
  EXPECT_FALSE(parseCameraPath(pathBytes(1, 30, -2147483647 - 1, 2147483647, 0, {1})));
}

// Only 5 frames exist while keys start at frame 10, and the lookup must still return a value
// between the first and last key.
TEST(CameraPath, KeysOutsideTheFrameCountStayInRange) {
  // Fewer frames than the keys start at: the frame index is clamped below
  // the first key; the lookup stays within the keys.
  const auto path = parseCameraPath(pathBytes(1, 5, 10, 12, 0, {1, 2, 3}));
  ASSERT_TRUE(path);
  const float x = path->at(11.5f).t.x;
  EXPECT_GE(x, 1.0f);
  EXPECT_LE(x, 3.0f);
}

// A KScene whose single object list holds one RecordingObject, which logs into calls every render
// together with the viewport, projection and modelview matrices in force.
class CameraGL : public test::GLTest {
 protected:
  void SetUp() override {
    test::GLTest::SetUp();
    scene.objectLists.push_back(&list);
    list.append(std::make_unique<test::RecordingObject>(1, calls));
  }
  // Builds a fresh context from slot values, scene inputs and an optional text block, then runs
  // the operator once.
  void run(void (*execute)(ExecutionContext&), const test::SlotValues& values,
           std::vector<OutputObject*> scenes, const std::string* text = nullptr) {
    ExecutionContext context;
    context.currentValues = values.data();
    context.sceneInputs = std::move(scenes);
    context.text = text;
    execute(context);
  }
  test::CallLog calls;
  ObjectList list;
  KScene scene;
};

// eps is 2^-10. The depth row is (eps - 1) and (eps - 2) × zNear whatever zFar is. zFar values at,
// above and below zNear therefore give identical matrices.
TEST_F(CameraGL, ProjectionPutsTheFarPlaneAtInfinity) {
  const float eps = 0.0009765625f;
  std::vector<std::array<float, 16>> projections;
  for (float zFar : {200.0f, 0.1f, 0.01f}) {
    KCamera c;
    c.fov = 90;
    c.zNear = 0.1f;
    c.zFar = zFar;
    c.apply();
    std::array<float, 16> m{};
    glGetFloatv(GL_PROJECTION_MATRIX, m.data());
    EXPECT_FLOAT_EQ(m[10], eps - 1);
    EXPECT_FLOAT_EQ(m[14], (eps - 2) * 0.1f);
    EXPECT_FLOAT_EQ(m[11], -1);
    EXPECT_NEAR(m[5], 1.0f, 1e-6);  // cot 45°
    EXPECT_FLOAT_EQ(c.aspect, 1.0f);  // the 256 × 256 viewport
    projections.push_back(m);
  }
  EXPECT_EQ(projections[0], projections[1]);
  EXPECT_EQ(projections[0], projections[2]);
}

// Starts from the Camera reference values, then sets the eye to (0, -5, 0), a clear colour and the
// clear flag.
test::SlotValues cameraValues(int32_t clear, uint32_t colour) {
  using namespace slots::Camera;
  return test::SlotValues::referenceOf("Camera")
      .setVector(kPosition, 0, -5, 0)
      .colour(kColor, colour)
      .set(kClear, clear);
}

test::SlotValues camera2Values() {
  using namespace slots::Camera2;
  // Param 0.5 places the eye on the path set by the test's text block, with clearing off.
  return test::SlotValues::referenceOf("Camera2").setFloat(kParam, 0.5f).set(kClear, 0);
}

test::SlotValues panCameraValues(int32_t slices) {
  using namespace slots::PanCamera;
  // A 210° horizontal field over the given slice count.
  return test::SlotValues::referenceOf("PanCamera").set(kFovX, 210).set(kSlices, slices);
}

// With zero scenes or two scenes the camera draws nothing. With one scene it draws once and copies
// its position into the scene camera and the GPU eye.
TEST_F(CameraGL, CameraNeedsExactlyOneScene) {
  KScene other;
  run(executeCamera, cameraValues(0, 0), {});
  run(executeCamera, cameraValues(0, 0), {&scene, &other});
  EXPECT_TRUE(calls.renders.empty());
  run(executeCamera, cameraValues(0, 0), {&scene});
  EXPECT_EQ(calls.renders.size(), 1u);
  EXPECT_EQ(scene.camera.position.y, -5.0f);
  EXPECT_EQ(gpuState().currentEyePosition.y, -5.0f);
}

// The picture is cleared red first. With clear 0 the camera's blue colour leaves it red; with
// clear 1 the colour 0x000000FF clears to blue, so its low byte is blue.
TEST_F(CameraGL, ClearZeroKeepsThePicture) {
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  run(executeCamera, cameraValues(0, 0xFF0000FF), {&scene});
  EXPECT_EQ(test::readBack().at(5, 5)[0], 255);
  run(executeCamera, cameraValues(1, 0x000000FF), {&scene});
  const RgbaImage image = test::readBack();
    const uint8_t* p = image.at(5, 5);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[2], 255);
}

TEST_F(CameraGL, Camera2FollowsItsPathAndIsNotStoredInTheScene) {
  // Two keys, x = 4 at frame 0 and x = 8 at frame 1.
  const std::string file = pathBytes(1, 30, 0, 1, 0, {4, 8});
  std::string block;
  // The text block is an int32 name length, the name, an int32 byte count that includes a trailing
  // zero, then the file and that zero.
  auto put = [&block](int32_t v) { block.append(reinterpret_cast<const char*>(&v), 4); };
  put(8);
  block += "path.bin";
  put(static_cast<int32_t>(file.size() + 1));
  block += file;
  block += '\0';
  run(executeCamera2, camera2Values(), {&scene}, &block);
  ASSERT_EQ(calls.renders.size(), 1u);
  // The eye lands at x = 6, midway between the two keys, while the scene's stored camera keeps x =
  // 0.
  EXPECT_FLOAT_EQ(gpuState().currentEyePosition.x, 6.0f);
  EXPECT_EQ(scene.camera.position.x, 0.0f);
  const auto& mv = calls.modelviews[0];
  EXPECT_NEAR(mv[12], -6.0f, 1e-5);  // the eye at x = 6 looking along +y

  // A block cut to 40 bytes and a missing block each add no render; the count stays at the one
  // from the full block.
  const std::string shortBlock = block.substr(0, 40);
  run(executeCamera2, camera2Values(), {&scene}, &shortBlock);
  run(executeCamera2, camera2Values(), {&scene}, nullptr);
  EXPECT_EQ(calls.renders.size(), 1u);
}

// Slices are laid left to right, each turned 30° further starting at -90°. The position (100, 200,
// 300) leaves the modelview translation at zero, and the 1400-pixel viewport is put back
// afterwards.
TEST_F(CameraGL, PanCameraDrawsOneTurnedSlicePerViewportStrip) {
  glViewport(0, 0, 1400, 256);
  // FovX 210 in 7 slices on 1400 pixels: 200-pixel slices 30° apart, each
  // with a vertical field of 30.5°.
  run(executePanCamera, panCameraValues(7).setVector(slots::PanCamera::kPosition, 100, 200, 300),
      {&scene});
  ASSERT_EQ(calls.renders.size(), 7u);
  // 1400 / 7 gives 200-pixel slices, and a 30.5° vertical field gives cot 15.25° for both axes, as
  // the slices are square.
  const float cot = 1.0f / std::tan(30.5f / 2 * 3.14159265f / 180);
  for (int s = 0; s < 7; ++s) {
    EXPECT_EQ(calls.viewports[s], (std::array<GLint, 4>{200 * s, 0, 200, 256})) << s;
    EXPECT_NEAR(calls.projections[s][5], cot, 1e-4) << s;
    EXPECT_NEAR(calls.projections[s][0], cot, 1e-4) << s;  // square slices
    const float angle = static_cast<float>(-90 + 30 * s) * 3.14159265f / 180;
    const auto& mv = calls.modelviews[s];
    EXPECT_NEAR(mv[0], std::cos(angle), 1e-5) << s;
    EXPECT_NEAR(mv[8], std::sin(angle), 1e-5) << s;
    EXPECT_NEAR(mv[12], 0.0f, 1e-6) << s;  // the position plays no part
  }
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 1400);  // restored
  glViewport(0, 0, test::kGLWidth, test::kGLHeight);
}

TEST_F(CameraGL, PanCameraWithoutSlicesDrawsNothing) {
  // Zero, negative and very large slice counts are all refused without drawing.
  for (int32_t slices : {0, -3, 100000}) {
    run(executePanCamera, panCameraValues(slices), {&scene});
  }
  EXPECT_TRUE(calls.renders.empty());
}

}  // namespace
}  // namespace quib
