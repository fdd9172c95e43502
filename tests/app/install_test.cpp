// The installed tree: cmake --install into a temporary prefix, then the
// installed player plays the installed demo from another working directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/png_file.h"
#include "support/temp_dir.h"

namespace quib {
namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

TEST(InstalledTree, PlaysTheDemoFromAnotherWorkingDirectory) {
  const std::string build = QUIB_BUILD_DIR;
  if (!std::filesystem::exists(build + "/playerquib") || !std::filesystem::exists(build + "/examples/demo.quib"))
    GTEST_SKIP() << "the player and the examples are not built";
  test::TempDir prefix;
  const std::string install = std::string(QUIB_CMAKE_COMMAND) + " --install " + quoted(build) +
                              " --prefix " + quoted(prefix.path().string()) + " >/dev/null";
  ASSERT_EQ(std::system(install.c_str()), 0);
  const std::filesystem::path root = prefix.path();
  for (const char* file : {"bin/playerquib", "bin/quibtool", "share/man/man1/playerquib.1",
                           "share/playerquib/examples/demo.quib"}) {
    EXPECT_TRUE(std::filesystem::exists(root / file)) << file;
  }
  test::TempDir elsewhere;
  const std::string play = "cd " + quoted(elsewhere.path().string()) + " && " +
                           quoted((root / "bin/playerquib").string()) +
                           " --headless --frames 3 --fixed-step 0.04 -w 160 -h 120 --screenshot shot.png " +
                           quoted((root / "share/playerquib/examples/demo.quib").string());
  ASSERT_EQ(std::system(play.c_str()), 0);
  const RgbaImage shot = readPNG(elsewhere.file("shot.png"));
  ASSERT_EQ(shot.width, 160);
  // The demo's sky is bright; the idle frame a document that failed to
  // load would show is nearly black.
  const uint8_t* sky = shot.at(80, 5);
  EXPECT_GT(sky[0] + sky[1] + sky[2], 200);
}

}  // namespace
}  // namespace quib
