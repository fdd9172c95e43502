// A texture graph built with quibtool and played headless; --export-node
// writes two of its nodes, which must hold what the operators compute here.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bitmap/bitmap_export.h"
#include "bitmap/generators.h"
#include "generators_harness.h"
#include "support/temp_dir.h"

namespace quib {
namespace {

using namespace slots;

// Single quotes keep a path with spaces together as one shell word.
std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

class PlayerExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // QUIB_BUILD_DIR is fixed at compile time. If either binary is missing the test is skipped
    // rather than failed.
    const std::string build = QUIB_BUILD_DIR;
    player_ = build + "/playerquib";
    tool_ = build + "/quibtool";
    if (!std::filesystem::exists(player_) || !std::filesystem::exists(tool_)) {
      GTEST_SKIP() << "playerquib or quibtool is not built";
    }
  }

  // Commands run inside the temp dir with output sent to files and stdin taken from /dev/null, so
  // nothing can wait for input. Returns the exit code, or -1 if the process did not exit normally.
  int shell(const std::string& command) {
    const std::string line = "cd " + shellQuoted(dir_.path().string()) + " && " + command +
                             " >out.txt 2>err.txt </dev/null";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string player_, tool_;
  test::TempDir dir_;
};

// Perlin at Size 2 gives 64 px and Fill at Size 1 gives 32 px; the Fill colour's alpha byte is
// 0x80.
const char* kDocument = R"({
  "nodes": [
    {"label": "noise", "class": "Perlin",
     "params": {"Size": 2, "Octave": 4, "Seed": 3, "AmpScale": 64, "Func": 1}},
    {"label": "flat", "class": "Fill", "params": {"Size": 1, "Color": "#80336699"}}
  ],
  "root": "noise"
})";

TEST_F(PlayerExport, ExportedNodesHoldTheOperatorsExactValues) {
  dir_.write("graph.json", kDocument);
  ASSERT_EQ(shell(shellQuoted(tool_) + " build graph.json -o graph.quib"), 0);
  // Unsetting DISPLAY and choosing SDL's offscreen and dummy drivers lets the player run with no
  // screen or sound device.
  ASSERT_EQ(shell("env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + shellQuoted(player_) +
                  " --headless --frames 2 --fixed-step 0.04 --export-node noise=noise.pfm"
                  " --export-node flat=flat.png graph.quib"),
            0);

  // The same Perlin parameters, computed in this process, are the reference.
  OperatorCall expected;
  expected.set(Perlin::kSize, 2)
      .set(Perlin::kOctave, 4)
      .set(Perlin::kSeed, 3)
      .set(Perlin::kAmpScale, 64)
      .set(Perlin::kFunc, 1);
  const Bitmap& noise = expected.run(executePerlin);
  const PfmImage rgb = readPFM(dir_.file("noise.pfm"));
  // The PFM export puts RGB in one file and alpha in a second file named with an .alpha.pfm
  // suffix.
  const PfmImage alpha = readPFM(dir_.file("noise.pfm.alpha.pfm"));
  ASSERT_EQ(rgb.width, 64);
  ASSERT_EQ(rgb.channels, 3);
  ASSERT_EQ(alpha.values.size(), 64u * 64u);
  for (int32_t i = 0; i < noise.pixelCount; ++i) {
    // Exact equality: the export must carry the operator's floats unchanged, moving RGBA with a
    // stride of 4 into RGB with a stride of 3.
    for (int c = 0; c < 3; ++c) ASSERT_EQ(rgb.values[i * 3 + c], noise.pixels[i * 4 + c]) << i;
    ASSERT_EQ(alpha.values[i], noise.pixels[i * 4 + 3]) << i;
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, dir_.file("flat.png").c_str()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr));
  // Size 1 gives a 32 px side.
  ASSERT_EQ(image.width, 32u);
  for (size_t i = 0; i < bytes.size(); i += 4) {
    ASSERT_EQ(bytes[i], 0x33);
    ASSERT_EQ(bytes[i + 1], 0x66);
    ASSERT_EQ(bytes[i + 2], 0x99);
    ASSERT_EQ(bytes[i + 3], 255);  // Fill is opaque whatever the colour's alpha
  }
}

}  // namespace
}  // namespace quib
