/*
 * Tests the quibtool command line, run in-process through quibtool(), which returns the exit code
 * and what was printed to each stream. A JSON document is built to a .quib file, checked and
 * dumped back to JSON, and the rebuilt dump must match the first build byte for byte. A broken
 * .quib must make check print the same line that loadDocument logs. Usage mistakes exit with 2,
 * and a file that cannot be read or loaded exits with 1.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "../engine/document_fixture.h"
#include "engine/log.h"
#include "tool_run.h"
#include "tools/quibtool.h"

namespace quib::testing {
namespace {

// A build, a dump and a second build of the dump must give identical bytes, so dump must print
// every value that build reads, including keyframes and scripts.
TEST(Quibtool, BuildDumpBuildGivesTheSameBytes) {
  TempFolder folder;
  folder.write("doc.json", R"({
    "nodes": [
      {"label": "bg", "class": "Fill", "params": {"Size": 6, "Color": "#FF102030"}},
      {"label": "blur", "class": "Blur", "inputs": ["bg"],
       "keys": {"X": {"type": "integer", "keys": [[0, 1], [60, 40]]}}},
      {"label": "tex", "class": "GL Texture", "inputs": ["blur"], "script": "MipMap = 0"}
    ],
    "root": "tex"
  })");
  // build needs "-o" and the output path; without it the exit code is 2 (see UsageErrors).
  ToolRun built = quibtool({"build", folder.file("doc.json"), "-o", folder.file("doc.quib")});
  ASSERT_EQ(built.code, 0) << built.err;
  ToolRun checked = quibtool({"check", folder.file("doc.quib")});
  EXPECT_EQ(checked.code, 0) << checked.err;
  // dump prints the JSON on the output stream, which is written out as the second build's input.
  ToolRun dumped = quibtool({"dump", folder.file("doc.quib")});
  ASSERT_EQ(dumped.code, 0) << dumped.err;
  folder.write("again.json", dumped.out);
  ASSERT_EQ(quibtool({"build", folder.file("again.json"), "-o", folder.file("again.quib")}).code, 0);
  std::ifstream a(folder.file("doc.quib"), std::ios::binary), b(folder.file("again.quib"), std::ios::binary);
  std::string first((std::istreambuf_iterator<char>(a)), {}), second((std::istreambuf_iterator<char>(b)), {});
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.substr(0, 4), std::string("\x02\x00\x00\x00", 4));
}

// The document is written directly: a single Fill node whose one input names node 7, in a document
// with only one node. check must refuse it with exit code 1.
TEST(Quibtool, CheckReportsThePlayersReason) {
  TempFolder folder;
  RawNode node;
  node.className = "Fill";
  node.slots = {5, 0};
  node.inputs = {7};
  RawDocument doc;
  doc.nodes = {node};
  doc.hasRoot = true;
  const std::string path = folder.writeDocument("bad.quib", doc);
  ToolRun checked = quibtool({"check", path});
  EXPECT_EQ(checked.code, 1);

  // The player's own loader reads the same file while the log sink keeps its last message. check's
  // error output must be exactly that message plus a newline.
  OperatorRegistry registry;
  registry.build();
  std::string logged;
  setLogSink([&](const char* text) { logged = text; });
  Document loaded;
  EXPECT_EQ(loadDocument(path, registry, loaded), 0);
  // Clearing the sink matters because the lambda holds a reference to `logged`, which ends with
  // this test.
  setLogSink({});
  EXPECT_EQ(checked.err, logged + "\n");
  EXPECT_EQ(quibtool({"dump", path}).code, 1);
  // A file that is not a document at all is also refused with 1.
  EXPECT_EQ(quibtool({"check", folder.write("doc.quib.txt", "x")}).code, 1);
}

// Exit code 2 for a wrong command line: no arguments, an unknown command, build without -o, check
// without a file. A path that cannot be read gives 1 with "cannot be read".
TEST(Quibtool, UsageErrors) {
  EXPECT_EQ(quibtool({}).code, 2);
  EXPECT_EQ(quibtool({"play"}).code, 2);
  EXPECT_EQ(quibtool({"build", "a.json"}).code, 2);
  EXPECT_EQ(quibtool({"check"}).code, 2);
  ToolRun missing = quibtool({"build", "/nonexistent/a.json", "-o", "/nonexistent/a.quib"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace quib::testing
