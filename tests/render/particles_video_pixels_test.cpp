// Particle clouds and video textures as the player draws them.
#include <string>

#include "gpu/video_encode.h"
#include "render_harness.h"

namespace quib::test {
namespace {

class ParticleVideoPixels : public RenderTest {};

TEST_F(ParticleVideoPixels, SeededCloudFillsItsCubeOnly) {
  DocumentJson doc;
  doc.node("cloud", "Particles", "\"Count\": 10000, \"PointSize\": 2, \"Slot\": 0, \"Animate\": 0")
      .node("scene", "Scene", "", {"cloud"})
      .node("camera", "Camera", topCamera("\"Color\": \"#FFFFFFFF\""), {"scene"});
  const RgbaImage image = render(doc.text("camera"), 64, 64);
  ASSERT_FALSE(image.pixels.empty());
  // Seen from above, the cloud covers x, y in 0 .. 5.16: the screen's upper
  // right quarter. The other quarters keep the clear colour.
  int dark = 0, stray = 0;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const bool isDark = pixel(image, x, y).r < 128;
      if (x > 33 && y < 30) dark += isDark;
      if (x < 31 && y > 33) stray += isDark;
    }
  }
  EXPECT_GT(dark, 200);
  EXPECT_EQ(stray, 0);
}

// A quad with texture coordinates across the view of the top camera.
const char* kScreenObj =
    "v -3 -3 0\nv 3 -3 0\nv 3 3 0\nv -3 3 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "f 1/1 2/2 3/3\nf 1/1 3/3 4/4\n";

TEST_F(ParticleVideoPixels, VideoFrameFollowsTime) {
  // Solid red, green, blue, red, ... at 25 frames per second.
  VideoEncodeSettings settings;
  settings.codec = "mjpeg";
  settings.width = settings.height = 32;
  settings.frameCount = 6;
  std::string why;
  const std::string clip = encodeVideo(
      settings,
      [](int32_t frame, uint8_t* rgb, int32_t stride) {
        for (int32_t y = 0; y < 32; ++y)
          for (int32_t x = 0; x < 32; ++x)
            for (int c = 0; c < 3; ++c) rgb[y * stride + x * 3 + c] = c == frame % 3 ? 255 : 0;
      },
      why);
  ASSERT_FALSE(clip.empty()) << why;
  writeFile("clip.avi", clip);
  writeFile("screen.obj", kScreenObj);
  struct Case {
    const char* time;
    Rgb colour;
  };
  for (const Case c : {Case{"0.01", {255, 0, 0}}, Case{"0.05", {0, 255, 0}},
                       Case{"0.1", {0, 0, 255}}, Case{"0.13", {255, 0, 0}},
                       Case{"0.25", {255, 0, 0}}}) {  // frame 6 of 6 wraps to frame 0
    DocumentJson doc;
    doc.node("clip", "Load AVI", std::string("\"Time\": ") + c.time + ", \"File\": {\"file\": \"clip.avi\"}")
        .node("screen", "Load F3D", "\"File\": {\"mesh\": \"screen.obj\"}")
        .node("look", "Material", "\"Diffuse\": \"#FFFFFFFF\", \"LightMode\": 0", {"screen", "clip"})
        .node("scene", "Scene", "", {"look"})
        .node("camera", "Camera", topCamera(), {"scene"});
    const RgbaImage image = render(doc.text("camera"), 32, 32);
    ASSERT_FALSE(image.pixels.empty());
    EXPECT_TRUE(near(pixel(image, 16, 16), c.colour, 24))
        << "time " << c.time << ": " << describe(pixel(image, 16, 16)) << "\n" << lastLog();
  }
}

}  // namespace
}  // namespace quib::test
