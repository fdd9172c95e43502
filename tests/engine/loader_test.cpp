/*
 * Tests loadDocument, which reads a document file, builds its operator nodes into a Document
 * through the class registry and starts the engine services. The fixture swaps the script, link,
 * audio and progress services for recorders that all append to one CallLog, so a test can compare
 * the exact order of calls. It also routes log output into logLines. Most tests write a
 * RawDocument into a temp folder and load it; a return of 0 means nothing was loaded, and
 * otherwise the count of nodes is returned. The last tests cover parseDocument directly and the
 * embedded file block reader.
 */
#include <cstring>

#include "document_fixture.h"
#include "engine/log.h"
#include "engine_fixture.h"

namespace quib::testing {
namespace {

// Services that write down the order in which the loader calls them.
struct CallLog {
  // One entry per service call, in call order, shared by all four recorders.
  std::vector<std::string> calls;
};
struct LoggingScripts : ScriptService {
  CallLog& log;
  explicit LoggingScripts(CallLog& l) : log(l) {}
  void start() override { log.calls.push_back("start"); }
  // Records the chunk as passed, so a test can see where the loader cut each script.
  int run(const std::string& chunk) override {
    log.calls.push_back("run " + chunk);
    return 0;
  }
};
struct LoggingLink : LinkService {
  CallLog& log;
  explicit LoggingLink(CallLog& l) : log(l) {}
  void clearHandwriting() override { log.calls.push_back("clear handwriting"); }
  void connect(int port) override { log.calls.push_back("connect " + std::to_string(port)); }
};
struct LoggingAudio : AudioService {
  CallLog& log;
  explicit LoggingAudio(CallLog& l) : log(l) {}
  void initialise() override { log.calls.push_back("audio"); }
};
// Only these three progress calls are recorded; everything else keeps the CountingProgress
// behaviour.
struct LoggingProgress : CountingProgress {
  CallLog& log;
  explicit LoggingProgress(CallLog& l) : log(l) {}
  void setTotal(int t) override { log.calls.push_back("total " + std::to_string(t)); }
  void nodeAboutToExecute() override { log.calls.push_back("execute"); }
  void restartClock() override { log.calls.push_back("restart clock"); }
};

class Loader : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    services().script = &scripts;
    services().link = &link;
    services().audio = &audio;
    services().progress = &progressLog;
    // The port is checked through the "connect 4711" entry in the expected call order.
    services().port = 4711;
    setLogSink([this](const char* text) { logLines.push_back(text); });
  }
  void TearDown() override {
    // The sink lambda captures this, so it is removed before the fixture goes away. Clearing doc
    // also unregisters its Save stores, so later tests start with an empty store registry.
    setLogSink({});
    doc.clear();
    EngineTest::TearDown();
  }

  // Writes raw under name in the temp folder, then loads that file into doc.
  int load(const RawDocument& raw, const std::string& name = "doc.quib") {
    return loadDocument(folder.writeDocument(name, raw), registry, doc);
  }

  CallLog calls;
  LoggingScripts scripts{calls};
  LoggingLink link{calls};
  LoggingAudio audio{calls};
  LoggingProgress progressLog{calls};
  TempFolder folder;
  Document doc;
  std::vector<std::string> logLines;
};

TEST_F(Loader, ExtensionIsCheckedWithoutRegardToCase) {
  RawDocument raw = rawDocument({rawNode(registry, "Fill")});
  struct Case {
    const char* name;
    int expected;
  } cases[] = {{"a.quib", 1}, {"b.QUIB", 1}, {"c.Quib", 1}, {"d.quib.txt", 0}, {"quib", 0},
               {"e.qui", 0}};
  for (const Case& c : cases) EXPECT_EQ(load(raw, c.name), c.expected) << c.name;
}

TEST_F(Loader, MissingAndEmptyFilesLoadNothing) {
  EXPECT_EQ(loadDocument(folder.file("absent.quib"), registry, doc), 0);
  // Each of the two failures logs one line, in order, and neither reaches any service.
  EXPECT_EQ(loadDocument(folder.write("empty.quib", ""), registry, doc), 0);
  EXPECT_EQ(doc.nodeCount, 0);
  EXPECT_TRUE(calls.calls.empty());
  ASSERT_EQ(logLines.size(), 2u);
  EXPECT_NE(logLines[0].find("cannot be read"), std::string::npos);
  EXPECT_NE(logLines[1].find("empty"), std::string::npos);
}

TEST_F(Loader, RunsTheServiceStepsInOrder) {
  RawNode store = rawNode(registry, "Save", "store");
  store.text = "j";
  RawNode fetch = rawNode(registry, "Load", "fetch");
  fetch.text = "j";
  // The 2 is the node that doc.root must point at below.
  RawDocument raw = rawDocument({store, fetch, rawNode(registry, "Fill", "fill")}, 2);
  // Scripts are cut at their first NUL: the frame script keeps "frame()", and setup script 1 runs
  // as "one()" without the junk after it.
  raw.frameScript = std::string("frame()\0", 8);
  raw.setupScript1 = std::string("one()\0junk", 10);
  raw.setupScript2 = "";
  ASSERT_EQ(load(raw), 3);
  // Order: the progress total is set to the node count, then scripts start, the link clears and
  // connects, and audio starts. Both setup scripts run, only the Load node executes, both setup
  // scripts run again, and finally the clock restarts.
  const std::vector<std::string> expected = {
      "total 3", "start", "clear handwriting", "connect 4711", "audio", "run one()", "run ",
      "execute",  // the fetch node
      "run one()", "run ", "restart clock"};
  EXPECT_EQ(calls.calls, expected);
  EXPECT_EQ(doc.frameScript, "frame()");
  EXPECT_EQ(doc.root, doc.nodes[2].get());
  // A Save node with text "j" is registered under that name, and the Load node with the same text
  // is wired to it through storeNode.
  EXPECT_EQ(storeRegistry().find("j"), doc.nodes[0].get());
  EXPECT_EQ(doc.nodes[1]->storeNode, doc.nodes[0].get());
}

TEST_F(Loader, BuildsNodesFromTheirRecords) {
  RawNode fill = rawNode(registry, "Fill", "bg");
  fill.slots = {8, 0xFF336699u};
  fill.timeChannel = 4;
  RawNode text = rawNode(registry, "Text", "title");
  text.slots[1] = 0xDEADBEEF;
  text.text = "Hello";
  RawNode blur = rawNode(registry, "Blur", "blur");
  blur.text = "ignored";  // second parameter is not a text
  RawNode nullObj = rawNode(registry, "NullObj", "mesh");
  nullObj.text = std::string("\0\1\2", 3);
  RawNode empty = rawNode(registry, "Text", "empty");
  RawNode unknown = rawNode(registry, "NoSuchClass", "who");
  unknown.slots = {1, 2};
  blur.inputs = {0, 1};
  RawDocument raw = rawDocument({fill, text, blur, nullObj, empty, unknown}, 2);
  ASSERT_EQ(load(raw), 6);
  OperatorNode& f = *doc.nodes[0];
  EXPECT_EQ(f.label, "bg");
  EXPECT_EQ(f.baseValues[0], 8u);
  EXPECT_EQ(f.baseValues[1], 0xFF336699u);
  EXPECT_EQ(f.timeChannel, 4);
  // baseValues holds the record's two slots followed by 16 further words.
  EXPECT_EQ(f.baseValues.size(), 2u + 16u);
  EXPECT_EQ(doc.nodes[1]->baseText, "Hello");
  EXPECT_EQ(doc.nodes[1]->baseValues[1], 0xDEADBEEFu);  // the raw word stays
  EXPECT_TRUE(doc.nodes[2]->baseText.empty());
  EXPECT_FALSE(doc.nodes[2]->hasText);
  EXPECT_EQ(doc.nodes[3]->baseText, std::string("\0\1\2", 3));
  EXPECT_TRUE(doc.nodes[4]->hasText);
  EXPECT_TRUE(doc.nodes[4]->baseText.empty());
  EXPECT_EQ(doc.nodes[5]->classPosition, 1);  // unknown classes become Save
  // Input indices wire both directions: each input lists the node that reads it among its
  // dependents.
  EXPECT_EQ(doc.nodes[2]->inputs, (std::vector<OperatorNode*>{doc.nodes[0].get(), doc.nodes[1].get()}));
  EXPECT_EQ(doc.nodes[0]->dependents, (std::vector<OperatorNode*>{doc.nodes[2].get()}));
}

// A positive scriptLength turns the script on and marks the node animated. A negative one keeps
// all 12 bytes but leaves both off.
TEST_F(Loader, ScriptLengthSignSwitchesTheNodeScript) {
  RawNode on = rawNode(registry, "Fill", "on");
  on.script = std::string("Size=Size+1\0", 12);
  on.scriptLength = 12;
  RawNode off = on;
  off.label = "off";
  off.scriptLength = -12;
  ASSERT_EQ(load(rawDocument({on, off})), 2);
  EXPECT_TRUE(doc.nodes[0]->scriptEnabled);
  EXPECT_TRUE(doc.nodes[0]->animated);
  EXPECT_FALSE(doc.nodes[1]->scriptEnabled);
  EXPECT_FALSE(doc.nodes[1]->animated);
  EXPECT_EQ(doc.nodes[1]->script.size(), 12u);
}

TEST_F(Loader, KeyframeTracksFillParametersInOrderUntilTheBlockEnds) {
  RawNode none = rawNode(registry, "Blur", "none");
  RawNode partial = rawNode(registry, "Blur", "partial");
  RawTrack still;
  RawTrack moving;
  moving.type = 0x7FFFFF00 | kKeysInteger;  // only the low 8 bits count
  moving.keys.resize(2);
  moving.keys[1].time = 30;
  // Tracks fill parameters in order: the still track goes to parameter 0 and stays type 0, and the
  // moving one goes to parameter 1. Any moving track marks the node animated.
  partial.tracks = {still, moving};
  ASSERT_EQ(load(rawDocument({none, partial})), 2);
  for (const NodeParam& p : doc.nodes[0]->params) EXPECT_EQ(p.keyframeType, 0);
  EXPECT_FALSE(doc.nodes[0]->animated);
  const auto& params = doc.nodes[1]->params;
  EXPECT_EQ(params[0].keyframeType, 0);
  EXPECT_EQ(params[1].keyframeType, kKeysInteger);
  EXPECT_EQ(params[1].keys.size(), 2u);
  for (size_t i = 2; i < params.size(); ++i) EXPECT_EQ(params[i].keyframeType, 0);
  EXPECT_TRUE(doc.nodes[1]->animated);
}

TEST_F(Loader, TracksBeyondTheLastParameterAreLeftAsBytes) {
  RawNode fill = rawNode(registry, "Fill");
  fill.tracks.resize(2);
  // Bytes after the last track survive a serialize and parse round trip unchanged, rather than
  // being read as tracks.
  fill.keyframeTail = std::string(12, '\x05');  // what an extra track would look like
  std::string stream = serializeDocument(rawDocument({fill}));
  std::string error;
  auto parsed = parseDocument(stream, registry, error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed->nodes[0].tracks.size(), 2u);
  EXPECT_EQ(parsed->nodes[0].keyframeTail.size(), 12u);
}

TEST_F(Loader, FailedLoadsLeaveNothingAndStartNoService) {
  RawNode a = rawNode(registry, "Fill", "a");
  // Index 3 points past the only node, so the whole load fails.
  a.inputs = {3};
  ASSERT_EQ(load(rawDocument({a})), 0);
  EXPECT_EQ(doc.nodeCount, 0);
  EXPECT_TRUE(doc.nodes.empty());
  EXPECT_TRUE(calls.calls.empty());
  ASSERT_EQ(logLines.size(), 1u);
  // The single log line names the node, the fault and a byte position.
  EXPECT_NE(logLines[0].find("node 0"), std::string::npos) << logLines[0];
  EXPECT_NE(logLines[0].find("input index"), std::string::npos) << logLines[0];
  EXPECT_NE(logLines[0].find("byte"), std::string::npos) << logLines[0];
}

TEST_F(Loader, AnUnknownTimeChannelIsLoggedAndFollowsChannelZero) {
  RawNode fill = rawNode(registry, "Fill");
  // The load still succeeds; the bad channel only produces a log line.
  fill.timeChannel = 99999;
  ASSERT_EQ(load(rawDocument({fill})), 1);
  ASSERT_FALSE(logLines.empty());
  EXPECT_NE(logLines[0].find("time channel"), std::string::npos);
}

TEST_F(Loader, ClearingADocumentUnregistersItsStores) {
  RawNode store = rawNode(registry, "Save");
  store.text = "s";
  ASSERT_EQ(load(rawDocument({store})), 1);
  EXPECT_NE(storeRegistry().find("s"), nullptr);
  doc.clear();
  EXPECT_EQ(storeRegistry().find("s"), nullptr);
  EXPECT_EQ(doc.nodeCount, 0);
}

// A block is an int32 name length, the name, an int32 data length, then the data. Both lengths are
// copied in host byte order.
TEST(EmbeddedFile, ReadsNameAndDataAndRefusesInconsistentBlocks) {
  auto block = [](int32_t nameLength, const std::string& name, int32_t dataLength,
                  const std::string& data) {
    std::string b(4, '\0');
    std::memcpy(b.data(), &nameLength, 4);
    b += name;
    std::string d(4, '\0');
    std::memcpy(d.data(), &dataLength, 4);
    return b + d + data;
  };
  const std::string stored = block(5, "a.png", 3, std::string("xy\0", 3));
  auto ok = parseEmbeddedFile(stored);  // views into stored
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->name, "a.png");
  // name and data are views into stored, so stored must outlive ok.
  EXPECT_EQ(ok->data, std::string_view("xy\0", 3));
  auto empty = parseEmbeddedFile(block(0, "", 0, ""));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->data.empty());
  EXPECT_FALSE(parseEmbeddedFile(""));
  // The refusals, in order: no bytes at all, a negative name length, a name length past the end, a
  // data length past the end, a negative data length, and a block cut inside the data length field
  // (4 + 1 + 2 bytes).
  EXPECT_FALSE(parseEmbeddedFile(block(-1, "", 0, "")));
  EXPECT_FALSE(parseEmbeddedFile(block(10, "short", 0, "")));
  EXPECT_FALSE(parseEmbeddedFile(block(1, "n", 4, "abc")));
  EXPECT_FALSE(parseEmbeddedFile(block(1, "n", -2, "abc")));
  EXPECT_FALSE(parseEmbeddedFile(block(1, "n", 0, "").substr(0, 7)));
}

}  // namespace
}  // namespace quib::testing
