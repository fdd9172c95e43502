/*
 * Checks syncScriptGlobals, the per-frame step that reads script globals back into the player. It
 * moves the time tables with their update flags into timeChannels, and turns g_hwrmode and
 * g_phoneCallState into host requests. It sends msg_toostrel and empties it, splits g_log into log
 * lines, and then runs the music step. The fixture records every host request as text, and frameAt
 * publishes the time, runs a frame script and syncs, in that order. Separate tests cover the
 * limits of logScriptLines, delivery of incoming messages to add_msg, and readHandwritingPoints.
 */
#include "script/script_globals.h"

#include "script_fixture.h"

namespace quib::testing {
namespace {

struct RecordingHost : HostRequests {
  std::vector<std::string> requests;
  // Records each request as text in call order, so a test compares the whole sequence.
  void requestHandwriting(int mode) override { requests.push_back("hwr " + std::to_string(mode)); }
  void requestPhone(int state) override { requests.push_back("phone " + std::to_string(state)); }
  void send(std::string_view text) override { requests.push_back("send " + std::string(text)); }
};

// Full 1024-entry time tables and flags that the document's reset function
// clears, as presentation scripts keep them.
constexpr const char* kTimeTables = R"(
g_time_current, g_time_target, g_time_speed = {}, {}, {}
g_time_update_current, g_time_update_target, g_time_update_speed = {}, {}, {}
for i = 1, 1024 do
  g_time_current[i], g_time_target[i], g_time_speed[i] = 0, 0, 1
  g_time_update_current[i], g_time_update_target[i], g_time_update_speed[i] = 0, 0, 0
end
resets = 0
function ResetTimeUpadtedFlags()
  resets = resets + 1
  for i = 1, 1024 do
    g_time_update_current[i], g_time_update_target[i], g_time_update_speed[i] = 0, 0, 0
  end
end
function set_channel(i, current, target, speed)
  g_time_current[i], g_time_target[i], g_time_speed[i] = current, target, speed
  g_time_update_current[i], g_time_update_target[i], g_time_update_speed[i] = 1, 1, 1
end
)";

class ScriptGlobalsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    scriptGlobals().host = &recorder;
  }

  // The same order as a player frame: publish the time, run the frame script, then read the
  // globals back.
  void frameAt(float t, const std::string& frameScript = "") {
    publishTime(t);
    host().run(frameScript);
    syncScriptGlobals();
  }

  // Channels are indexed as in the script tables, so set_channel(3, ...) drives timeChannels()[3].
  float current(int channel) { return timeChannels()[channel].current; }

  RecordingHost recorder;
};

struct ChannelStep {
  float time;
  float current;
};

struct ChannelCase {
  const char* name;
  float setAt, current, target, speed;
  std::vector<ChannelStep> steps;
};

TEST_F(ScriptGlobalsTest, TimeChannelsFollowTheScriptTables) {
  // Upwards at speed 2 from t = 100: 12 at 101 and 20 by 105, then it holds. Downwards at speed 1:
  // 8 at t = 2 and 5 at t = 6. A target of -3 stops at 0.
  const ChannelCase cases[] = {
      {"upwards", 100, 10, 20, 2, {{100, 10}, {101, 12}, {105, 20}, {110, 20}}},
      {"downwards", 0, 10, 5, 1, {{0, 10}, {2, 8}, {6, 5}, {7, 5}}},
      {"negative target", 0, 3, -3, 1, {{0, 3}, {1, 2}, {3, 0}, {9, 0}}},
  };
  for (const ChannelCase& c : cases) {
    timeChannels().reset();
    host().run(std::string(kTimeTables));
    frameAt(c.setAt, "set_channel(3, " + std::to_string(c.current) + ", " + std::to_string(c.target) +
                         ", " + std::to_string(c.speed) + ")");
    for (const ChannelStep& step : c.steps) {
      // The step at the setting time was already played by the frameAt above.
      if (step.time != c.setAt) frameAt(step.time);
      EXPECT_FLOAT_EQ(current(3), step.current) << c.name << " at " << step.time;
    }
    // Even a negative target from the script is held at 0 or above.
    EXPECT_GE(timeChannels()[3].target, 0.0f) << c.name;
    EXPECT_EQ(current(2), 0.0f) << c.name << ": other channels stay";
  }
}

TEST_F(ScriptGlobalsTest, FlagsApplyOnceAndTheResetFunctionRunsEveryFrame) {
  host().run(std::string(kTimeTables));
  frameAt(0, "set_channel(5, 4, 4, 1)");
  EXPECT_EQ(current(5), 4.0f);
  // Without a raised update flag the new value is ignored, since the reset function cleared the
  // flags after the previous frame.
  host().run(std::string("g_time_current[5] = 9"));  // no flag: not applied
  frameAt(1);
  EXPECT_EQ(current(5), 4.0f);
  // One call of ResetTimeUpadtedFlags per frame: two frames, two resets.
  EXPECT_EQ(host().getNumber("resets"), 2);
}

TEST_F(ScriptGlobalsTest, AFlagBeyondItsValueTableIsSkipped) {
  timeChannels()[2].setCurrent(7, 0);
  timeChannels()[2].setTarget(7);
  host().run(std::string("g_time_current = {1, 9}"));
  frameAt(0);  // the work values now hold 9 at index 2
  host().run(std::string("g_time_current = {1} g_time_update_current = {0, 1}"));
  // Index 2 is flagged but the value table now has one entry, so the flag is skipped and the stale
  // 9 is not applied.
  frameAt(0);
  EXPECT_EQ(current(2), 7.0f);
}

TEST_F(ScriptGlobalsTest, TablesThatAreNoTablesChangeNothing) {
  // Strings and a number stand where tables belong; the flags for channels 1 to 3 find no value
  // table, so nothing moves.
  host().run(std::string(
      "g_time_current = 'abcdef' g_time_update_current = 'xyz' g_time_target = 12 "
      "g_time_update_target = {1, 1, 1}"));
  frameAt(0);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(current(i), 0.0f);
}

TEST_F(ScriptGlobalsTest, HandwritingRequestsGoOutWhenTheModeChanges) {
  frameAt(0);  // undefined: 0, which differs from the initial -1
  frameAt(1);
  frameAt(2, "g_hwrmode = 2");
  frameAt(3);
  frameAt(4, "g_hwrmode = 1");
  // hwr goes out only when the mode changes (0, then 2, then 1), while phone 0 goes out every
  // frame.
  EXPECT_EQ(recorder.requests, (std::vector<std::string>{"hwr 0", "phone 0", "phone 0", "hwr 2", "phone 0",
                                                         "phone 0", "hwr 1", "phone 0"}));
}

TEST_F(ScriptGlobalsTest, ThePhoneStateIsSentEveryFrame) {
  // -1 equals the initial mode, so no handwriting request is sent.
  host().run(std::string("g_hwrmode = -1 g_phoneCallState = 1"));
  frameAt(0);
  frameAt(1);
  EXPECT_EQ(recorder.requests, (std::vector<std::string>{"phone 1", "phone 1"}));
}

TEST_F(ScriptGlobalsTest, TheMessageToTheHostIsSentOnceAndEmptied) {
  host().run(std::string("g_hwrmode = -1 g_phoneCallState = 0"));
  frameAt(0);  // undefined: nothing is sent
  frameAt(1, "msg_toostrel = 'DEST[0781]SRC[0201]MSG[HELLO]PARAM[]'");
  // The message is cleared to an empty string once sent, so frame 2 sends nothing.
  EXPECT_EQ(host().getText("msg_toostrel"), "");
  frameAt(2);
  frameAt(3, "msg_toostrel = string.rep('y', 5000)");
  std::vector<std::string> sends;
  for (const std::string& r : recorder.requests)
    if (r.rfind("send ", 0) == 0) sends.push_back(r.substr(5));
  ASSERT_EQ(sends.size(), 2u);
  EXPECT_EQ(sends[0], "DEST[0781]SRC[0201]MSG[HELLO]PARAM[]");
  EXPECT_EQ(sends[1], std::string(5000, 'y')) << "long messages go out whole";
}

TEST_F(ScriptGlobalsTest, TheLogTextIsSplitIntoLines) {
  // Lines split at \n, empty ones dropped, each prefixed with "LUA: ", and g_log emptied.
  frameAt(0, "g_log = 'first\\n\\nsecond\\n'");
  std::vector<std::string> lines;
  for (const std::string& line : logs)
    if (line.rfind("LUA: ", 0) == 0) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"LUA: first", "LUA: second"}));
  EXPECT_EQ(host().getText("g_log"), "");
}

TEST_F(ScriptGlobalsTest, ALongLogLineIsLoggedWhole) {
  logs.clear();
  logScriptLines(std::string(9000, 'z'));
  std::string joined;
  for (const std::string& line : logs) {
    ASSERT_EQ(line.rfind("LUA: ", 0), 0u);
    // 9000 bytes become several lines, each under 4096 bytes, whose contents join back to the
    // original.
    ASSERT_LT(line.size(), 4096u);
    joined += line.substr(5);
  }
  EXPECT_EQ(joined, std::string(9000, 'z'));
}

TEST_F(ScriptGlobalsTest, AFrameLogsAThousandLinesAndSaysHowMuchItLeftOut) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "line\n";
  logs.clear();
  logScriptLines(text);
  // 5000 lines of 5 bytes are 25000 bytes; the first 1000 lines hold 5000 of them, so one more
  // line reports the 20000 left out.
  ASSERT_EQ(logs.size(), 1001u);
  EXPECT_EQ(logs[999], "LUA: line");
  EXPECT_EQ(logs[1000], "LUA: (20000 more bytes of log text left out)");
}

TEST_F(ScriptGlobalsTest, PublishedTimeAndMusicStep) {
  int musicSteps = 0;
  scriptGlobals().musicSync = [&] {
    ++musicSteps;
    // musicSync runs once per sync, after g_log has been logged and emptied.
    EXPECT_EQ(host().getText("g_log"), "") << "the music step runs after the log step";
  };
  frameAt(12.5f, "g_log = 'x'");
  EXPECT_EQ(host().getFloat("quibtime"), 12.5f);
  // The published time reaches both the script's quibtime and presentationTime.
  EXPECT_EQ(scriptGlobals().presentationTime, 12.5f);
  EXPECT_EQ(musicSteps, 1);
}

TEST_F(ScriptGlobalsTest, WithoutAHostRequestsAreDroppedWithALogLine) {
  scriptGlobals().host = nullptr;
  frameAt(0, "msg_toostrel = 'hello'");
  // The dropped message's text still appears in the log.
  EXPECT_TRUE(logged("hello"));
}

TEST_F(ScriptGlobalsTest, MessagesReachAddMsg) {
  host().run(std::string("got = {} function add_msg(m) got[#got + 1] = m end"));
  deliverMessage("DEST[0201]SRC[0781]MSG[HWR_RESULT]PARAM[TEXT[\"a\\b\"]]*");
  // add_msg receives the message text as delivered, quotes and backslashes included.
  EXPECT_EQ(host().getWholeText("got[1]"), "DEST[0201]SRC[0781]MSG[HWR_RESULT]PARAM[TEXT[\"a\\b\"]]*");
}

struct PointsCase {
  const char* script;
  std::vector<int32_t> values;
};

TEST_F(ScriptGlobalsTest, HandwritingPoints) {
  // A count of 4 takes the first four values and truncates 3.7 to 3; a count of 6 with four values
  // takes those four; a count of 1, or a missing count or table, yields none.
  const PointsCase cases[] = {
      {"g_hwrcnt = 4 g_points = {1, 2, 3.7, -4, 5}", {1, 2, 3, -4}},
      {"g_hwrcnt = 1 g_points = {1, 2}", {}},
      {"g_hwrcnt = 6 g_points = {10, 20, -1000, -1000}", {10, 20, -1000, -1000}},
      {"g_hwrcnt = 2 g_points = nil", {}},
      {"g_hwrcnt = nil", {}},
  };
  for (const PointsCase& c : cases) {
    // Old values are set first so each case shows they are replaced, even by an empty list.
    handwritingPoints().values = {9, 9, 9};
    host().run(std::string(c.script));
    readHandwritingPoints();
    EXPECT_EQ(handwritingPoints().values, c.values) << c.script;
  }
}

}  // namespace
}  // namespace quib::testing
