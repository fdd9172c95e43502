// Documents whose scripts attack the player: every access to script state
// from C++ must survive their errors, and every chunk must end within its
// instruction budget. The player logs and plays on.
#include <csignal>
#include <memory>
#include <string>

#include "audio/audio_engine.h"
#include "engine/catalog.h"
#include "engine/node.h"
#include "platform/stop_signals.h"
#include "script/handwriting_points.h"
#include "script/music_slots.h"
#include "script_fixture.h"

namespace quib::testing {
namespace {

// Counts the bytes of each message sent to the host and ignores handwriting and phone requests, so
// a test can check that a 100 MiB message arrives whole.
struct RecordingHost : HostRequests {
  size_t sentBytes = 0;
  void requestHandwriting(int) override {}
  void requestPhone(int) override {}
  void send(std::string_view text) override { sentBytes += text.size(); }
};

// One attack: a setup script that plants the trap, plus the frame and node scripts run every
// frame; expectedLog is matched as a substring of any captured log line.
struct HostileCase {
  const char* name;
  const char* setup;        // run as the document's first setup script
  const char* frame;        // the frame script
  const char* nodeScript;   // the script of a Fill node
  const char* expectedLog;  // a part of a line the frames log
};

// A document's usual globals: four music slots playing and the time tables.
constexpr const char* kUsualGlobals = R"(
music = {}
for i = 1, 4 do music[i] = {cmd = 0, status = 1, fft = {}} end
g_time_current, g_time_update_current = {1}, {1}
function add_msg(text) last_message = text end
)";

// Ends only when a budget or a stop signal halts the chunk running it.
constexpr const char* kForeverLoop = "while true do end";

// Plays frames the way the player does, with a Fill node, the counting host and four music slots
// wired into the script globals.
class ScriptFrames : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // The registry must be built before findClass can look up "Fill".
    registry.build();
    int position = registry.findClass("Fill");
    node = OperatorNode::create(registry.at(position), position);
    node->scriptEnabled = 1;
    // The label names a stopped node script in the log, as in "node script of hostile fill
    // stopped".
    node->label = "hostile fill";
    scriptGlobals().host = &recorder;
    // The music step drives the fixture's own slots, so attacks on the music table reach
    // syncMusicSlots; the lambda holds this, and ScriptTest::TearDown resets the globals before
    // the fixture is destroyed.
    scriptGlobals().musicSync = [this] { syncMusicSlots(host(), slots); };
  }

  void load(const std::string& setup) {
    // The usual globals go in first so a setup script can replace or trap them afterwards, e.g. by
    // setting music to nil before putting an erroring __index on _G.
    host().run(kUsualGlobals);
    // The 1 is the setup script's number, which reappears in log lines such as "setup script 1
    // stopped after 10000000 instructions".
    host().runSetupScript(setup, 1);
  }

  // What the player does with scripts in a frame.
  void playFrames(int count, const std::string& frame, const std::string& nodeScript) {
    // Each iteration passes every place where C++ touches script state: time publishing, message
    // delivery to add_msg, the frame script, the node script, the globals sync and the handwriting
    // points, so a trap on any of them is hit.
    node->script = nodeScript;
    for (int i = 0; i < count; ++i) {
      // Frame i is at i/30 seconds: 0 and about 0.0333 for two frames.
      publishTime(static_cast<float>(i) / 30);
      deliverMessage("DEST[0201]SRC[0781]MSG[HELLO]PARAM[]");
      host().runNamed(frame, "frame script");
      std::string text = "text";
      // The text buffer is a fresh local, so a script that writes 100 MiB into Text leaves nothing
      // behind after the call.
      host().runNodeScript(*node, 0.5f, &text);
      syncScriptGlobals();
      readHandwritingPoints();
    }
  }

  // Neither expression reads a global, so they still answer while a trap on _G stays installed; a
  // false result means the interpreter itself stopped working.
  bool stillAnswers() { return host().getNumber("1 + 1") == 2 && host().getText("'ok'") == "ok"; }

  OperatorRegistry registry;
  std::unique_ptr<OperatorNode> node;
  RecordingHost recorder;
  AudioEngine engine;
  // Declared after engine, so slots is built on a constructed engine and destroyed before it.
  MusicSlots slots{engine};
};

// Doubling 100 bytes twenty times: a string of 100 MiB, built quickly.
constexpr const char* kHundredMegabytes = "huge = string.rep('x', 100) for i = 1, 20 do huge = huge .. huge end";

// Runs each HostileCase through the ScriptFrames fixture.
class HostileScriptTest : public ScriptFrames, public ::testing::WithParamInterface<HostileCase> {};

// Each expected text names the access that met the trap: g_hwrmode is read during the sync,
// quibtime is written when the time is published, and "no slot 1" and "pos_int" come from the
// music step. The recursion cases expect Lua's "stack overflow", an error whose value is a table
// is logged with "(null)" for its message, and a 100 MiB error message is logged from its chunk
// position on.
const HostileCase kHostileCases[] = {
    {"ErroringIndexOnGlobals", "setmetatable(_G, {__index = function(t, k) error('no ' .. k) end})", "", "",
     "no g_hwrmode"},
    {"ErroringIndexOnGlobalsReachesTheMusicStep",
     "music = nil setmetatable(_G, {__index = function(t, k) error('no ' .. k) end})", "", "", "no music"},
    {"ErroringNewIndexOnGlobals",
     "setmetatable(_G, {__newindex = function(t, k) error('cannot set ' .. k) end})", "", "Size = 3",
     "cannot set quibtime"},
    {"ErroringIndexOnTheMusicTable", "music = setmetatable({}, {__index = function(t, k) error('no slot ' .. k) end})",
     "", "", "no slot 1"},
    {"ErroringNewIndexOnAMusicSlot",
     "for i = 1, 4 do music[i] = setmetatable({cmd = 0}, {"
     "__index = function(t, k) if k == 'status' then return 1 end end,"
     "__newindex = function(t, k) error('cannot set slot field ' .. k) end}) end",
     "", "", "cannot set slot field pos_int"},
    {"ErroringIndexOnTheTimeTables",
     "setmetatable(_G, {__index = function(t, k) if k:find('^g_time') then error('no table ' .. k) end end})"
     " g_time_current = nil",
     "", "", "no table g_time_current"},
    {"ErroringMetatablesOnTheTimeTables",
     "local hostile = {__index = function() error('time') end, __newindex = function() error('time') end}"
     " g_time_current = setmetatable({}, hostile) g_time_update_current = setmetatable({1}, hostile)"
     " function ResetTimeUpadtedFlags() g_time_update_current[2] = 0 end",
     "", "", "time"},
    {"ErrorWithATableValue", "setmetatable(_G, {__index = function() error({}) end})", "", "",
     "LUA SCRIPT ERROR:(null)"},
    {"DeepRecursionThroughIndex", "setmetatable(_G, {__index = function(t, k) return t[k] end})", "", "",
     "stack overflow"},
    {"DeepRecursionInTheFrameScript", "", "local function f(n) return 1 + f(n + 1) end f(1)", "",
     "stack overflow"},
    {"DeepRecursionInANodeScript", "", "", "local function f(n) return 1 + f(n + 1) end Size = f(1)",
     "stack overflow"},
    {"HundredMegabyteLog", kHundredMegabytes, "g_log = huge", "", "more bytes of log text left out"},
    {"HundredMegabyteErrorMessage", kHundredMegabytes, "error(huge)", "", "]:1: xxxx"},
    {"HundredMegabyteNodeText", kHundredMegabytes, "", "Text = huge", ""},
};

// Two frames, so each step runs again after the first frame's errors and must still cope with the
// traps left in place.
TEST_P(HostileScriptTest, IsLoggedAndTheFramesGoOn) {
  const HostileCase& c = GetParam();
  load(c.setup);
  playFrames(2, c.frame, c.nodeScript);
  EXPECT_TRUE(logged(c.expectedLog)) << c.expectedLog;
  EXPECT_TRUE(stillAnswers());
}

// Each instance is named after its case, e.g. Cases/HostileScriptTest.DeepRecursionInANodeScript.
INSTANTIATE_TEST_SUITE_P(Cases, HostileScriptTest, ::testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 100 bytes doubled twenty times is 100 × 2^20 = 104857600 bytes, and all of them must reach send
// in one message.
TEST_F(ScriptFrames, AHundredMegabyteMessageReachesTheHostWhole) {
  load(kHundredMegabytes);
  playFrames(1, "msg_toostrel = huge", "");
  EXPECT_EQ(recorder.sentBytes, 100u * 1024 * 1024);
}

// Budgets small enough for a test: a million instructions a frame chunk.
class BudgetTest : public ScriptFrames, public ::testing::WithParamInterface<HostileCase> {
 protected:
  // Frame chunks get 1000000 instructions and setup scripts ten times that, matching the counts in
  // the expected log lines.
  void SetUp() override {
    ScriptFrames::SetUp();
    host().setBudget(ScriptBudget::fromMillions(1));
  }
};

constexpr const char* kForever = kForeverLoop;

// Each case names the chunk the log must blame: a frame, setup or node script, the add_msg
// handler, or a chunk without a name, shown by its source such as "return g_hwrmode" or
// "ResetTimeUpadtedFlags()". A pcall inside the loop and a coroutine do not escape the budget; the
// outer frame script is the chunk that is stopped.
const HostileCase kEndlessCases[] = {
    {"FrameScript", "", kForever, "", "frame script stopped after 1000000 instructions"},
    {"SetupScript", kForever, "", "", "setup script 1 stopped after 10000000 instructions"},
    {"NodeScript", "", "", kForever, "node script of hostile fill stopped"},
    {"MessageHandler", "function add_msg() while true do end end", "", "", "add_msg stopped"},
    {"IndexOnGlobals", "setmetatable(_G, {__index = function() while true do end end})", "", "",
     "chunk \"return g_hwrmode\" stopped"},
    {"NewIndexOnAMusicSlot",
     "for i = 1, 4 do music[i] = setmetatable({cmd = 0}, {"
     "__index = function(t, k) if k == 'status' then return 1 end end,"
     "__newindex = function() while true do end end}) end",
     "", "", "music stopped"},
    {"CatchingTheStopWithPcall", "", "while true do pcall(function() while true do end end) end", "",
     "frame script stopped"},
    {"InACoroutine", "", "coroutine.wrap(function() while true do end end)()", "", "frame script stopped"},
    {"UnnamedChunk", "function ResetTimeUpadtedFlags() while true do end end", "", "",
     "chunk \"ResetTimeUpadtedFlags()\" stopped"},
};

// Besides naming the stopped chunk, the chunk run afterwards must finish, which shows that a stop
// does not carry over to the next chunk.
TEST_P(BudgetTest, AnEndlessChunkIsStoppedByItsBudgetAndNamed) {
  const HostileCase& c = GetParam();
  load(c.setup);
  playFrames(2, c.frame, c.nodeScript);
  EXPECT_TRUE(logged(c.expectedLog)) << c.expectedLog;
  EXPECT_TRUE(stillAnswers());
  host().run("after = 7");
  EXPECT_EQ(host().getNumber("after"), 7) << "the next chunk has its whole budget";
}

INSTANTIATE_TEST_SUITE_P(Chunks, BudgetTest, ::testing::ValuesIn(kEndlessCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BudgetTest, WorkWithinTheBudgetsRunsToItsEnd) {
  // Three million loop steps: past a frame chunk's budget, within a setup script's.
  load("local t = {} for i = 1, 3000000 do t[i % 100] = i end finished = 1");
  EXPECT_EQ(host().getNumber("finished"), 1);
  // The frame's sum is 300000 × 300001 / 2 = 45000150000, compared as a float on both sides.
  playFrames(1, "local s = 0 for i = 1, 300000 do s = s + i end frame_sum = s", "");
  EXPECT_EQ(host().getFloat("frame_sum"), 45000150000.0f);
  // No "stopped after" line means neither chunk reached its budget.
  EXPECT_FALSE(logged("stopped after"));
}

// The signal is raised before the chunk starts, so the endless setup script must end on it instead
// of running out a budget of 10^12 instructions.
TEST_F(ScriptFrames, AStopSignalEndsARunningChunkWithoutWaitingForItsBudget) {
  // The handlers must be in place before std::raise, since SIGTERM's default action ends the
  // process.
  installStopSignals();
  host().setBudget(ScriptBudget::fromMillions(1'000'000));  // hours of work
  std::raise(SIGTERM);
  host().runSetupScript(kForeverLoop, 1);
  // Clearing the flag keeps later chunks and tests from being stopped too.
  clearStopSignal();
  EXPECT_TRUE(logged("setup script 1 stopped: the player is ending"));
  EXPECT_TRUE(stillAnswers());
}

// fromMillions(5) gives a frame budget of 5000000 and a setup budget of 50000000, the same tenfold
// ratio as the defaults.
TEST(ScriptBudgetDefaults, SetupScriptsMayRunTenTimesAsLongAsAFrame) {
  ScriptBudget budget;
  EXPECT_EQ(budget.frame, ScriptBudget::kDefaultFrameInstructions);
  EXPECT_EQ(budget.setup, 10 * budget.frame);
  ScriptBudget changed = ScriptBudget::fromMillions(5);
  EXPECT_EQ(changed.frame, 5'000'000);
  EXPECT_EQ(changed.setup, 50'000'000);
}

}  // namespace
}  // namespace quib::testing
