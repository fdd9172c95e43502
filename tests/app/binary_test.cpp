// Runs of the real player binary, headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/png_file.h"
#include "support/temp_dir.h"
#include "test_documents.h"

namespace quib {
namespace {

// exitCode stays -1 when the shell did not exit normally; out and err hold the whole captured
// streams.
struct ProcessRun {
  int exitCode = -1;
  std::string out, err;
};

// Reads the whole file as bytes; a file that cannot be opened yields nothing.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Single quotes keep the shell from splitting or expanding the temporary paths; the text itself
// goes in as is.
std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

class PlayerBinary : public ::testing::Test {
 protected:
  // Each test is skipped rather than failed when the build has no player binary.
  void SetUp() override {
    binary = std::string(QUIB_BUILD_DIR) + "/playerquib";
    if (!std::filesystem::exists(binary)) GTEST_SKIP() << "playerquib is not built";
  }
  // Runs the player in the temporary folder (no video driver chosen in
  // the environment, as on a machine without a display).
  ProcessRun run(const std::string& args) {
    // cd makes the relative names in args (out.png, broken.quib) resolve in the temporary folder.
    // stdout and stderr go to files there, and stdin comes from /dev/null, so the player can never
    // wait for input.
    const std::string command = "cd " + shellQuoted(dir.path().string()) +
                                " && env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY " +
                                shellQuoted(binary) + " " + args + " >" + shellQuoted(dir.file("out.txt")) +
                                " 2>" + shellQuoted(dir.file("err.txt")) + " </dev/null";
    const int status = std::system(command.c_str());
    ProcessRun r;
    // A process ended by a signal reads as -1, so every expectation of 0 fails. A normal exit with
    // status 0 gives 0.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(dir.file("out.txt"));
    r.err = readFile(dir.file("err.txt"));
    return r;
  }
  std::string binary;
  // A fresh temporary folder per test, so the files of one test never reach another.
  test::TempDir dir;
};

TEST_F(PlayerBinary, BrokenDocumentShowsTheIdleFrame) {
  dir.write("broken.quib", "this is no document");
  const ProcessRun r = run("--headless --frames 3 --screenshot out.png -w 64 -h 48 -d broken.quib");
  EXPECT_EQ(r.exitCode, 0);
  const RgbaImage image = readPNG(dir.file("out.png"));
  ASSERT_EQ(image.width, 64);
  ASSERT_EQ(image.height, 48);
  // Every byte of the buffer is checked, whatever its channel, against 25.5. The first byte of 26
  // or more stops the test.
  for (uint8_t value : image.pixels) ASSERT_LT(value, 0.1 * 255);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");  // no sink, no messages
}

TEST_F(PlayerBinary, LogOptionWritesMessagesToStderrLineByLine) {
  dir.write("broken.quib", "this is no document");
  const ProcessRun r = run("--headless --frames 1 --log broken.quib");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("document"), std::string::npos) << r.err;  // why it was refused
  ASSERT_FALSE(r.err.empty());
  // A final newline shows that the messages are written a whole line at a time.
  EXPECT_EQ(r.err.back(), '\n');
}

TEST_F(PlayerBinary, SigtermEndsThePlayerAtTheNextFrame) {
  dir.write("broken.quib", "this is no document");
  // The player runs on until the signal; it ends as it would at a closed
  // window (the screenshot is written), with 128 + 15.
  const std::string command = "cd " + shellQuoted(dir.path().string()) + " && { " + shellQuoted(binary) +
                              " --headless --screenshot out.png -w 64 -h 48 broken.quib </dev/null & " +
                              "sleep 2; kill -TERM $!; wait $!; }";
  // The player runs in the background and gets SIGTERM after 2 s. wait $! passes its exit status
  // on as the shell's own, so 128 + 15 = 143 is the player's code.
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + 15);
  EXPECT_TRUE(std::filesystem::exists(dir.file("out.png"))) << "it ended on its own, not by the signal";
}

TEST_F(PlayerBinary, BadCommandLinesEndSilentlyWithCode0) {
  dir.write("a.quib", "x");
  // These are a flag missing its value, a non-numeric width, an unknown option and a help flag the
  // player does not know; each must end with code 0 and print nothing.
  for (const char* args : {"-w", "-w wide a.quib", "--frames", "--unknown a.quib", "-?"}) {
    const ProcessRun r = run(args);
    EXPECT_EQ(r.exitCode, 0) << args;
    EXPECT_EQ(r.out + r.err, "") << args;
  }
}

TEST_F(PlayerBinary, MissingDocumentEndsBeforeAnyWindow) {
  const ProcessRun r = run("--headless --frames 1 --screenshot shot.png -d missing.quib");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out + r.err, "");
  // No screenshot shows that the player stopped before rendering any frame.
  EXPECT_FALSE(std::filesystem::exists(dir.file("shot.png")));
  // Without -d and without documents in the folder the player looks for
  // demo.quib, which is not there either.
  EXPECT_EQ(run("--headless --frames 1 --screenshot shot.png").exitCode, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.file("shot.png")));
}

TEST_F(PlayerBinary, PlaysTheFirstDocumentOfTheFolderAndExportsANode) {
  // The test expects the lower three bytes of the colour as red, green and blue at pixel (3, 5),
  // with full alpha.
  test::writeFillDocument(dir, 0xFF336699);  // fill.quib, the only document
  const ProcessRun r = run("--headless --frames 2 --fixed-step 0.04 --export-node fill=fill.png "
                    "--export-node nosuch=x.png");
  EXPECT_EQ(r.exitCode, 0);
  const RgbaImage image = readPNG(dir.file("fill.png"));
  ASSERT_EQ(image.width, 16);
  ASSERT_EQ(image.height, 16);
  EXPECT_EQ(image.at(3, 5)[0], 0x33);
  EXPECT_EQ(image.at(3, 5)[1], 0x66);
  EXPECT_EQ(image.at(3, 5)[2], 0x99);
  EXPECT_EQ(image.at(3, 5)[3], 255);
  // An unknown node label writes no file, and the exit code is still 0.
  EXPECT_FALSE(std::filesystem::exists(dir.file("x.png")));
}

TEST_F(PlayerBinary, HelpListsEveryOptionOnALineAndVersionNamesTheVersion) {
  // --help wins over the options around it, even an unknown one.
  const ProcessRun help = run("-w 10 --help --unknown");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--demofile", "--height", "--headless", "--frames", "--record",
                             "--profile", "--watch", "--version", "--export-node"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const ProcessRun version = run("--version");
  EXPECT_EQ(version.exitCode, 0);
  // rfind with position 0 only matches at the start, so this checks the output begins with
  // "playerquib ".
  EXPECT_EQ(version.out.rfind("playerquib ", 0), 0u) << version.out;
  EXPECT_EQ(version.out.back(), '\n');
}

TEST_F(PlayerBinary, ProfileListsTheNodesWithTimesWithinTheFrames) {
  test::writeFillDocument(dir, 0xFF336699, "");
  const ProcessRun r = run("--headless --frames 6 --fixed-step 0.04 --profile profile.json fill.quib");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("fill"), std::string::npos) << r.err;
  const nlohmann::json profile = nlohmann::json::parse(readFile(dir.file("profile.json")));
  EXPECT_EQ(profile["frames"], 5);  // the first frame counts with the load
  double sum = 0;
  bool sawFill = false;
  for (const auto& node : profile["nodes"]) {
    EXPECT_GE(node["seconds"].get<double>(), 0.0);
    EXPECT_GE(node["loadSeconds"].get<double>(), 0.0);
    sum += node["seconds"].get<double>();
    if (node["label"] == "fill") {
      sawFill = true;
      EXPECT_EQ(node["class"], "Fill");
      EXPECT_EQ(node["loadExecutions"], 1);
    }
  }
  EXPECT_TRUE(sawFill);
  // The node times summed over all nodes may not exceed the total frame time.
  EXPECT_LE(sum, profile["frameSeconds"].get<double>());
}

TEST_F(PlayerBinary, WatchReloadsTheRewrittenDocumentInTheSameWindow) {
  // Each frame takes at least 10 ms, so 300 frames outlast the rewrite,
  // and logs a line. The watch starts before the first frame: the document
  // is rewritten after 20 frames, however long a loaded machine takes to
  // start the player, rather than after a fixed wait.
  const std::string slowFrames =
      "local t = os.clock() while os.clock() - t < 0.01 do end g_log = 'frame'";
  test::writeFillDocument(dir, 0xFF112233, slowFrames);
  const std::string command = "cd " + shellQuoted(dir.path().string()) +
                              " && (env -u DISPLAY -u WAYLAND_DISPLAY " + shellQuoted(binary) +
                              " --headless --log --watch --frames 300 --export-node fill=fill.png"
                              " fill.quib 2>err.txt; echo $? >done.txt) &";
  // The trailing & backgrounds the subshell, so system returns at once; done.txt then receives the
  // player's exit code once it ends.
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Re-reads the whole log on each call and counts the lines the frame script logged.
  auto framesLogged = [&] {
    const std::string log = readFile(dir.file("err.txt"));
    int count = 0;
    for (size_t at = log.find("LUA: frame"); at != std::string::npos; at = log.find("LUA: frame", at + 1))
      ++count;
    return count;
  };
  // Polls for up to 600 × 100 ms = 60 s.
  for (int i = 0; i < 600 && framesLogged() < 20; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // done.txt must not exist yet: the rewrite has to reach a running player.
  ASSERT_FALSE(std::filesystem::exists(dir.file("done.txt"))) << "the player ended too soon";
  ASSERT_GE(framesLogged(), 20) << "the player never played";
  // The same document with a new colour, written while the player is still playing.
  test::writeFillDocument(dir, 0xFF445566, slowFrames);
  // Waits up to another 60 s for the player to end.
  for (int i = 0; i < 600 && !std::filesystem::exists(dir.file("done.txt")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(std::filesystem::exists(dir.file("done.txt")));
  const std::string log = readFile(dir.file("err.txt"));
  // On failure only the last 3000 characters of the log are printed.
  EXPECT_NE(log.find("Reloaded"), std::string::npos) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  const RgbaImage image = readPNG(dir.file("fill.png"));
  ASSERT_EQ(image.width, 16);
  // The new colour shows the exported node came from the reloaded document within the same run.
  EXPECT_EQ(image.at(3, 5)[0], 0x44);
  EXPECT_EQ(image.at(3, 5)[1], 0x55);
  EXPECT_EQ(image.at(3, 5)[2], 0x66);
}

}  // namespace
}  // namespace quib
