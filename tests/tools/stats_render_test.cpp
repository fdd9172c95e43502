// quibtool stats and quibtool render on small documents written here.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "../engine/document_fixture.h"
#include "platform/png_file.h"
#include "tool_run.h"
#include "tools/quibtool.h"

namespace quib::testing {
namespace {

// A 1024-pixel fill, a blur of it on channel 3 with a script, a texture of
// the blur, a Load PNG carrying a small embedded file, and a box.
std::string writeSampleDocument(TempFolder& folder) {
  // A PNG's signature and header say 40 x 60: the loader makes it 64 a side.
  folder.write("tiny.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x28\0\0\0\x3c", 24));
  // Fill size 6 gives the 1024-pixel bitmap, and Blur takes its input's size. The Blur carries
  // channel 3 and the only script. Load PNG names tiny.png, so that file is embedded. Box is the
  // object used by the render tests.
  folder.write("doc.json", R"({
    "nodes": [
      {"label": "bg", "class": "Fill", "params": {"Size": 6, "Color": "#FF204060"}},
      {"label": "blur", "class": "Blur", "inputs": ["bg"], "channel": 3, "script": "X = 2"},
      {"label": "tex", "class": "GL Texture", "inputs": ["blur"]},
      {"label": "logo", "class": "Load PNG", "params": {"File": {"file": "tiny.png"}}},
      {"label": "box", "class": "Box"}
    ],
    "root": "tex"
  })");
  // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
  // returns a string; a failed build still fails the test.
  const ToolRun built = quibtool({"build", folder.file("doc.json"), "-o", folder.file("doc.quib")});
  EXPECT_EQ(built.code, 0) << built.err;
  return folder.file("doc.quib");
}

// The --json output is parsed, so its keys and values are checked exactly.
TEST(QuibtoolStats, CountsClassesFilesChannelsScriptsAndBitmapMemory) {
  TempFolder folder;
  const std::string doc = writeSampleDocument(folder);
  const ToolRun run = quibtool({"stats", doc, "--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  const nlohmann::json stats = nlohmann::json::parse(run.out);
  EXPECT_EQ(stats["nodes"], 5);
  EXPECT_EQ(stats["classes"]["Fill"], 1);
  EXPECT_EQ(stats["classes"]["Box"], 1);
  // timeChannels lists the channels that nodes use; only the blur sets one.
  EXPECT_EQ(stats["timeChannels"], nlohmann::json::array({3}));
  EXPECT_EQ(stats["nodeScripts"], 1);
  ASSERT_EQ(stats["embeddedFiles"].size(), 1u);
  EXPECT_EQ(stats["embeddedFiles"][0]["name"], "tiny.png");
  EXPECT_EQ(stats["embeddedFiles"][0]["node"], "logo");
  // Fill and Blur at 1024 (the blur follows its input), Load PNG at 64.
  EXPECT_EQ(stats["bitmapBytes"], 2ull * 1024 * 1024 * 16 + 64ull * 64 * 16);
  // The largest side is the 1024 of the Fill and the Blur, not the PNG's 64.
  EXPECT_EQ(stats["largestBitmapSide"], 1024);
  const ToolRun text = quibtool({"stats", doc});
  ASSERT_EQ(text.code, 0);
  // Worked example: 2 × 1024 × 1024 × 16 + 64 × 64 × 16 = 33,619,968 bytes, which is about 32.06
  // MiB. The text form prints 33, so it rounds up.
  EXPECT_NE(text.out.find("bitmap memory: 33 MiB"), std::string::npos) << text.out;
}

// A file that is not a document gives 1, as the player refuses it. stats without a file is a usage
// error and gives 2.
TEST(QuibtoolStats, RefusesWhatThePlayerRefuses) {
  TempFolder folder;
  folder.write("bad.quib", "no document");
  EXPECT_EQ(quibtool({"stats", folder.file("bad.quib")}).code, 1);
  EXPECT_EQ(quibtool({"stats"}).code, 2);
}

// Rendering a single node by label writes its bitmap to a PNG at the node's own size.
TEST(QuibtoolRender, AFillNodeGivesItsColour) {
  TempFolder folder;
  const std::string doc = writeSampleDocument(folder);
  const ToolRun run = quibtool({"render", doc, "--node", "bg", "--out", folder.file("bg.png")});
  ASSERT_EQ(run.code, 0) << run.err;
  const RgbaImage image = readPNG(folder.file("bg.png"));
  ASSERT_EQ(image.width, 1024);
  // "#FF204060": the pixel's red, green and blue are the colour's last three bytes, 0x20, 0x40 and
  // 0x60.
  EXPECT_EQ(image.at(100, 200)[0], 0x20);
  EXPECT_EQ(image.at(100, 200)[1], 0x40);
  EXPECT_EQ(image.at(100, 200)[2], 0x60);
}

// An object node is drawn through the default camera at the requested size and time.
TEST(QuibtoolRender, ObjectsAreFramedByTheDefaultCamera) {
  TempFolder folder;
  const std::string doc = writeSampleDocument(folder);
  const ToolRun run = quibtool({"render", doc, "--node", "box", "--out", folder.file("box.png"),
                                "--size", "96x64", "--time", "1.5"});
  ASSERT_EQ(run.code, 0) << run.err;
  const RgbaImage image = readPNG(folder.file("box.png"));
  ASSERT_EQ(image.width, 96);
  ASSERT_EQ(image.height, 64);
  // If the summed red, green and blue difference between a near-corner pixel and the centre is
  // above 30, something other than the background covers the middle.
  const uint8_t* corner = image.at(1, 1);
  const uint8_t* centre = image.at(48, 32);
  int difference = 0;
  for (int c = 0; c < 3; ++c) difference += std::abs(centre[c] - corner[c]);
  EXPECT_GT(difference, 30) << "the box does not cover the middle of the view";
}

// An unknown node label is a failure (1) whose message names the label. A zero dimension, a
// negative time or a missing --out are usage errors (2).
TEST(QuibtoolRender, RefusalsNameTheirReason) {
  TempFolder folder;
  const std::string doc = writeSampleDocument(folder);
  const ToolRun missing = quibtool({"render", doc, "--node", "nosuch", "--out", folder.file("x.png")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("nosuch"), std::string::npos);
  EXPECT_EQ(quibtool({"render", doc, "--node", "bg", "--out", "x.png", "--size", "0x5"}).code, 2);
  EXPECT_EQ(quibtool({"render", doc, "--node", "bg", "--out", "x.png", "--time", "-1"}).code, 2);
  EXPECT_EQ(quibtool({"render", doc, "--node", "bg"}).code, 2);
}

}  // namespace
}  // namespace quib::testing
