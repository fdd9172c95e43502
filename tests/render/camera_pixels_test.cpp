// Cameras as the player draws them: view directions from rotations, the far
// plane at infinity, the path of Camera2 and the slices of PanCamera.
#include <cstdint>
#include <cstring>

#include "engine/vecmath.h"

#include "render_harness.h"

namespace quib::test {
namespace {

class CameraPixels : public RenderTest {
 protected:
  // A small box of one colour around a point.
  void marker(DocumentJson& doc, const std::string& label, float x, float y, float z,
              const std::string& colour, float half = 0.4f) {
    writeFile(label + ".obj", boxObj(x - half, y - half, z - half, x + half, y + half, z + half));
    doc.model(label + "Mesh", label + ".obj").flat(label, label + "Mesh", colour);
  }
};

bool isColour(const Rgb& c, const Rgb& expected) { return near(c, expected, 2); }

TEST_F(CameraPixels, RotationXTurnsTheViewToMinusX) {
  DocumentJson doc;
  marker(doc, "ahead", -5, 0, 0, "#FFFF0000");
  marker(doc, "right", -5, 2, 0, "#FF00FF00");  // +y lies to the right
  marker(doc, "above", -5, 0, 2, "#FF0000FF");  // +z stays up
  marker(doc, "behind", 5, 0, 0, "#FFFFFFFF", 3);
  doc.node("scene", "Scene", "", {"ahead", "right", "above", "behind"})
      .node("camera", "Camera",
            "\"Position\": [0, 0, 0], \"Rotation\": [90, 0, 0], \"Color\": \"#FF000000\"",
            {"scene"});
  const RgbaImage image = render(doc.text("camera"), 64, 64);
  ASSERT_FALSE(image.pixels.empty());
  EXPECT_TRUE(isColour(pixel(image, 32, 32), {255, 0, 0})) << describe(pixel(image, 32, 32));
  EXPECT_TRUE(isColour(pixel(image, 32 + 22, 32), {0, 255, 0}));
  EXPECT_TRUE(isColour(pixel(image, 32, 32 - 22), {0, 0, 255}));
  EXPECT_TRUE(isColour(pixel(image, 4, 4), {0, 0, 0}));  // nothing of what lies behind
}

TEST_F(CameraPixels, RotationYRaisesTheViewStraightUp) {
  DocumentJson doc;
  marker(doc, "ahead", 0, 0, 5, "#FFFF0000");
  marker(doc, "right", 2, 0, 5, "#FF00FF00");   // +x to the right
  marker(doc, "above", 0, -2, 5, "#FF0000FF");  // the view's up is -y
  doc.node("scene", "Scene", "", {"ahead", "right", "above"})
      .node("camera", "Camera",
            "\"Position\": [0, 0, 0], \"Rotation\": [0, 90, 0], \"Color\": \"#FF000000\"",
            {"scene"});
  const RgbaImage image = render(doc.text("camera"), 64, 64);
  ASSERT_FALSE(image.pixels.empty());
  EXPECT_TRUE(isColour(pixel(image, 32, 32), {255, 0, 0})) << describe(pixel(image, 32, 32));
  EXPECT_TRUE(isColour(pixel(image, 32 + 22, 32), {0, 255, 0}));
  EXPECT_TRUE(isColour(pixel(image, 32, 32 - 22), {0, 0, 255}));
}

TEST_F(CameraPixels, FarPlaneNeverChangesThePicture) {
  std::vector<RgbaImage> images;
  for (const char* zfar : {"20000", "10", "1"}) {
    DocumentJson doc;
    marker(doc, "near", 0, 3, 0, "#FFFF0000");
    marker(doc, "far", 60, 300, 0, "#FF00FF00", 30);
    doc.node("scene", "Scene", "", {"near", "far"})
        .node("camera", "Camera",
              std::string("\"Position\": [0, 0, 0], \"Color\": \"#FF000000\", \"Zfar\": ") + zfar,
              {"scene"});
    images.push_back(render(doc.text("camera"), 64, 64));
    ASSERT_FALSE(images.back().pixels.empty());
  }
  EXPECT_TRUE(isColour(pixel(images[0], 32, 32), {255, 0, 0}));
  EXPECT_TRUE(isColour(pixel(images[0], 44, 32), {0, 255, 0}));  // 270 units away
  EXPECT_EQ(images[0].pixels, images[1].pixels);
  EXPECT_EQ(images[0].pixels, images[2].pixels);
}

TEST_F(CameraPixels, PanCameraDrawsEachSliceTurnedAboutItsVerticalAxis) {
  // Two slices of 90.5° over FovX 180, at -45° and +45°. With no rotation
  // the slices look along -z with +y up, turned about y: the left one
  // towards -x, the right one towards +x. Position plays no part.
  DocumentJson doc;
  marker(doc, "left", -3.5355f, 0, -3.5355f, "#FFFF0000");
  marker(doc, "right", 3.5355f, 0, -3.5355f, "#FF00FF00");
  doc.node("scene", "Scene", "", {"left", "right"})
      .node("camera", "PanCamera",
            "\"Position\": [50, 60, 70], \"FovX\": 180, \"Slices\": 2, \"Znear\": 10", {"scene"});
  const RgbaImage image = render(doc.text("camera"), 128, 64, 1);
  ASSERT_FALSE(image.pixels.empty());
  EXPECT_TRUE(isColour(pixel(image, 32, 32), {255, 0, 0})) << describe(pixel(image, 32, 32));
  EXPECT_TRUE(isColour(pixel(image, 96, 32), {0, 255, 0})) << describe(pixel(image, 96, 32));
}

}  // namespace
}  // namespace quib::test

namespace quib::test {
namespace {

// A camera path file: header, base matrix, keys (translations only).
std::string cameraPath(int hasKeys, int frameCount, int firstKey, int lastKey, const Vec3& base,
                       const std::vector<Vec3>& keys) {
  std::string bytes;
  auto put = [&bytes](const void* p) { bytes.append(static_cast<const char*>(p), 4); };
  const int32_t header[4] = {hasKeys, frameCount, firstKey, lastKey};
  for (int32_t v : header) put(&v);
  const float reserved = 0;
  put(&reserved);
  auto matrix = [&](const Vec3& t) {
    const float m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, t.x, t.y, t.z};
    for (float v : m) put(&v);
  };
  matrix(base);
  for (const Vec3& k : keys) matrix(k);
  return bytes;
}

class Camera2Pixels : public RenderTest {
 protected:
  RgbaImage renderPath(const std::string& path, float param) {
    writeFile("path.bin", path);
    DocumentJson doc;
    doc.node("box", "Box")
        .flat("red", "box", "#FFFF0000")
        .node("scene", "Scene", "", {"red"})
        .node("camera", "Camera2",
              "\"Param\": " + std::to_string(param) +
                  ", \"File\": {\"file\": \"path.bin\"}, \"Color\": \"#FF0000FF\"",
              {"scene"});
    return render(doc.text("camera"), 64, 64);
  }
};

TEST_F(Camera2Pixels, FollowsThePathPositionsLookingAlongY) {
  // Keys for frames 10..12 step the eye along x; the box sits at the origin.
  const std::string path = cameraPath(1, 30, 10, 12, {0, -5, 0}, {{0, -5, 0}, {-20, -5, 0}, {-20, -5, 0}});
  const RgbaImage before = renderPath(path, 5);  // the base matrix
  ASSERT_FALSE(before.pixels.empty());
  EXPECT_TRUE(near(pixel(before, 32, 32), {255, 0, 0}, 0)) << describe(pixel(before, 32, 32));
  const RgbaImage moved = renderPath(path, 20);  // past the keys: the last one
  ASSERT_FALSE(moved.pixels.empty());
  EXPECT_TRUE(near(pixel(moved, 32, 32), {0, 0, 255}, 0)) << describe(pixel(moved, 32, 32));
}

TEST_F(Camera2Pixels, ShortPathDrawsNothingAndSaysWhy) {
  const std::string path = cameraPath(1, 30, 10, 20, {0, -5, 0}, {{0, -5, 0}});  // 10 keys short
  const RgbaImage image = renderPath(path, 15);
  ASSERT_FALSE(image.pixels.empty());
  EXPECT_TRUE(near(pixel(image, 32, 32), {0, 0, 0}, 0));  // not even cleared
  EXPECT_NE(lastLog().find("Camera2"), std::string::npos) << lastLog();
}

}  // namespace
}  // namespace quib::test
