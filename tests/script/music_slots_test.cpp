/*
 * Checks how syncMusicSlots carries commands from the script's music table to AudioEngine streams,
 * and how it writes status, length, position and spectrum fields back. A test sets slot fields and
 * a cmd code through the ScriptHost, then calls syncMusicSlots for one frame, which acts on the
 * command and clears cmd. Audio is rendered between frames so positions advance. The codes used
 * here are 1 load and play, 2 stop, 3 volume, 4 seek and 5 bass. Script values are read back
 * through number(), and C++ state through the MusicSlots array and the engine.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/audio/audio_fixtures.h"
#include "engine/log.h"
#include "script/music_slots.h"
#include "script/script_host.h"

extern "C" {
#include <lua.h>
}

namespace quib {
namespace {

using test::ToneSpec;

class MusicSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this, so TearDown removes it before the fixture is destroyed.
    setLogSink([this](const char* text) { logged.emplace_back(text); });
    host.start();
    // Four idle slots with cmd and status 0, as a document creates them before its first frame.
    host.run("music = {}; for i = 1, 4 do music[i] = {cmd = 0, status = 0, fft = {}} end");
  }
  void TearDown() override { setLogSink({}); }

  std::string track(const std::string& name, ToneSpec tone) {
    return test::writeTempFile(name, test::encodeTone(tone));
  }
  void command(int slot, const std::string& assignments) {
    // Slots are 1-based in the script and 0-based in MusicSlots: music[2] is slots[1].
    host.run("music[" + std::to_string(slot) + "]." + assignments);
  }
  void loadAndPlay(int slot, const std::string& path) {
    // A long bracket string carries the path without escaping its quotes or backslashes.
    command(slot, "trackname = [[" + path + "]]");
    command(slot, "cmd = 1");
    // One sync performs the load and clears cmd.
    syncMusicSlots(host, slots);
  }
  // The expression's value; NaN unless it is a number.
  double number(const std::string& expression) {
    lua_State* L = host.state();
    // The stack top is saved and restored so repeated calls leave no results behind; an error or a
    // non-number result yields NaN, which lets a test check that a field was never written.
    const int base = lua_gettop(L);
    double value = std::nan("");
    if (host.runKeepingResults("return " + expression) == 0 && lua_type(L, -1) == LUA_TNUMBER)
      value = lua_tonumber(L, -1);
    lua_settop(L, base);
    return value;
  }
  void play(double seconds) { test::renderSeconds(engine, seconds); }
  void frame() { syncMusicSlots(host, slots); }
  // Reads the settings of one of a slot's equaliser bands back from the engine; slot is 1-based.
  float bandGain(int slot, int band) {
    EqualiserBand settings{};
    engine.equaliser(slots[slot - 1].equaliser[band], settings);
    return settings.gainDb;
  }

  std::vector<std::string> logged;
  ScriptHost host;
  AudioEngine engine;
  MusicSlots slots{engine};
};

TEST_F(MusicSlotsTest, LoadAndPlayReportsStatusLengthAndPositions) {
  ToneSpec tone;
  tone.seconds = 3.5;
  loadAndPlay(2, track("three_and_a_half.wav", tone));
  EXPECT_EQ(number("music[2].cmd"), 0);
  EXPECT_EQ(number("music[2].status"), 1);
  EXPECT_TRUE(slots[1].playing);
  EXPECT_EQ(slots[1].durationSeconds, 3);
  EXPECT_EQ(number("music[2].dur_seconds"), 3);
  // 3.5 s at 44100 Hz with a factor of 4 per sample frame is 617400; the one-channel tone in the
  // seek test uses 2, so the factor follows the channel count, while durationSeconds truncates 3.5
  // to 3.
  EXPECT_EQ(number("music[2].dur_int"), 3.5 * 44100 * 4);
  EXPECT_EQ(number("music[2].pos_int"), 0);

  play(1.25);
  // After 1.25 s the position truncates to 1 s, the time left of 3.5 − 1.25 = 2.25 is reported as
  // 2, and the percentage is about 35.71.
  frame();
  EXPECT_NEAR(number("music[2].time_current"), 1.25, 0.01);
  EXPECT_EQ(number("music[2].pos_seconds"), 1);
  EXPECT_EQ(number("music[2].time_left_seconds"), 2);
  const double percent = number("music[2].pos_percent");
  EXPECT_NEAR(percent, 1.25 / 3.5 * 100, 0.3);
  char printed[64];
  std::snprintf(printed, sizeof printed, "%f", percent);
  EXPECT_EQ(percent, std::strtod(printed, nullptr)) << "values reach the script as six-decimal texts would";
  EXPECT_EQ(number("music[1].status"), 0);  // other slots stay quiet
  // Slot 1 was never loaded, so its position field is never written and number yields NaN.
  EXPECT_TRUE(std::isnan(number("music[1].pos_int")));
}

TEST_F(MusicSlotsTest, AStreamThatEndsReportsStatusZeroAndStopsWritingTime) {
  ToneSpec tone;
  tone.seconds = 0.5;
  loadAndPlay(1, track("short.wav", tone));
  play(0.3);
  frame();
  EXPECT_EQ(number("music[1].status"), 1);
  play(0.3);
  // The script overwrites time_current; once the stream has ended neither frame writes it again,
  // so -1 survives.
  host.run("music[1].time_current = -1");
  frame();
  EXPECT_EQ(number("music[1].status"), 0);
  EXPECT_FALSE(slots[0].playing);
  frame();
  EXPECT_EQ(number("music[1].time_current"), -1);
}

TEST_F(MusicSlotsTest, StopWaitsUntilTheScriptSaysStatusOne) {
  loadAndPlay(3, track("stop.wav", ToneSpec{}));
  command(3, "status = 2");
  command(3, "cmd = 2");
  // While status is 2 the stop command is held: cmd stays 2 and the stream keeps playing over
  // three frames.
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(number("music[3].cmd"), 2);
  EXPECT_TRUE(engine.isActive(slots[2].channel));
  command(3, "status = 1");
  frame();
  EXPECT_EQ(number("music[3].cmd"), 0);
  EXPECT_EQ(number("music[3].status"), 0);
  EXPECT_FALSE(engine.isActive(slots[2].channel));
  EXPECT_FALSE(slots[2].playing);
}

TEST_F(MusicSlotsTest, SeekMovesRelativeToThePosition) {
  ToneSpec tone;
  tone.channels = 1;
  tone.seconds = 20;
  loadAndPlay(1, track("long.wav", tone));
  struct Case {
    double seconds;
    double expected;
  };
  // The cases run in order on one stream with no audio rendered between them, so each seek starts
  // from the last: 0 + 10 = 10, 10 − 5 = 5, 5 − 30 ends at 0, and 0 + 60, past the 20 s end, also
  // gives 0.
  for (const Case c : {Case{10, 10}, Case{-5, 5}, Case{-30, 0}, Case{60, 0}}) {
    command(1, "seek = " + std::to_string(c.seconds));
    command(1, "cmd = 4");
    frame();
    EXPECT_EQ(number("music[1].cmd"), 0);
    // This one-channel tone counts 44100 × 2 position units per second, so 10 s is 882000.
    EXPECT_DOUBLE_EQ(number("music[1].pos_int"), c.expected * 44100 * 2) << "seek " << c.seconds;
    EXPECT_EQ(number("music[1].pos_seconds"), static_cast<int>(c.expected));
  }
}

TEST_F(MusicSlotsTest, VolumeCommandSetsTheStreamsVolumeAndCarriesOverToTheNextTrack) {
  const std::string path = track("volume.wav", ToneSpec{});
  loadAndPlay(4, path);
  command(4, "volume = 0.25");
  command(4, "cmd = 3");
  frame();
  EXPECT_EQ(number("music[4].cmd"), 0);
  EXPECT_EQ(slots[3].volume, 0.25f);
  play(0.05);  // the change ramps in over a block
  // A volume of 0.25 scales power by 0.25² = 1/16, hence the expected 0.125 / 16.
  EXPECT_NEAR(test::meanPower(test::renderSeconds(engine, 0.2)), 0.125 / 16, 0.001);
  // Loading the same track again keeps the slot's volume, so the power stays at 0.125 / 16.
  loadAndPlay(4, path);
  EXPECT_NEAR(test::meanPower(test::renderSeconds(engine, 0.2)), 0.125 / 16, 0.001);
}

TEST_F(MusicSlotsTest, BassCommandChangesOnlyTheEightyHertzBand) {
  loadAndPlay(1, track("bass.wav", ToneSpec{}));
  // Every band starts flat at 0 dB before any bass command.
  for (int band = 0; band < 3; ++band) EXPECT_EQ(bandGain(1, band), 0);
  command(1, "bass = 9");
  command(1, "cmd = 5");
  frame();
  EXPECT_EQ(number("music[1].cmd"), 0);
  EXPECT_EQ(bandGain(1, 0), 9);
  EXPECT_EQ(bandGain(1, 1), 0);
  EXPECT_EQ(bandGain(1, 2), 0);
  // Band 2 is also checked for its shape: centred at 8000 Hz and 6 semitones wide.
  EqualiserBand settings{};
  engine.equaliser(slots[0].equaliser[2], settings);
  EXPECT_EQ(settings.centreHz, 8000);
  EXPECT_EQ(settings.bandwidthSemitones, 6);
}

TEST_F(MusicSlotsTest, SpectrumBandsFollowTheTone) {
  struct Case {
    double frequency;
    int band;
  };
  for (const Case c : {Case{1000, 1}, Case{10000, 8}}) {
    ToneSpec tone;
    tone.frequency = c.frequency;
    // Each case writes a new tone.wav and loads it, replacing the slot's previous stream.
    loadAndPlay(1, track("tone.wav", tone));
    play(0.1);
    frame();
    // Starts from band 1 and moves only to a strictly larger value, so a tie goes to the lower
    // band.
    int loudest = 1;
    for (int band = 2; band <= 16; ++band)
      if (number("music[1].fft[" + std::to_string(band) + "]") > number("music[1].fft[" + std::to_string(loudest) + "]"))
        loudest = band;
    EXPECT_EQ(loudest, c.band) << c.frequency << " Hz";
    EXPECT_GT(number("music[1].fft[" + std::to_string(c.band) + "]"), 0.01);
  }
}

TEST_F(MusicSlotsTest, AMissingMusicTableChangesNothing) {
  host.run("music = nil");
  // This local counter hides the member logged; the sink is swapped only around the three frames
  // and cleared before any check.
  int logged = 0;
  setLogSink([&logged](const char*) { ++logged; });
  for (int i = 0; i < 3; ++i) frame();
  setLogSink({});
  EXPECT_EQ(logged, 0) << "a document without music logs nothing";
  EXPECT_EQ(number("music == nil and 1 or 0"), 1);
  for (const MusicSlot& slot : slots.slots) {
    EXPECT_FALSE(slot.loaded);
    EXPECT_FALSE(slot.playing);
    // An untouched slot keeps channel 0 and neither a loaded nor a playing flag.
    EXPECT_EQ(slot.channel, 0u);
  }
}

TEST_F(MusicSlotsTest, ATrackThatCannotBeReadIsLoggedAndReportsStatusZeroNextFrame) {
  struct Case {
    std::string path;
    std::string reason;
  };
  // 5000 bytes that the test expects the decoder to reject.
  const std::vector<std::uint8_t> noise(5000, 0x5a);
  const std::vector<Case> cases = {
      {"/nonexistent/music.mp3", "cannot open \"/nonexistent/music.mp3\": No such file or directory"},
      {test::writeTempFile("noise.wav", noise), "cannot decode"},
      {test::writeTempFile("empty.ogg", {}), "cannot decode"},
  };
  for (const Case& c : cases) {
    logged.clear();
    loadAndPlay(1, c.path);
    // A failed load logs exactly one line, naming both the path and the reason.
    ASSERT_EQ(logged.size(), 1u) << c.path;
    EXPECT_NE(logged[0].find(c.reason), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find(c.path), std::string::npos) << logged[0];
    // The load frame still reports status 1 and clears cmd; status drops to 0 only on the next
    // frame.
    EXPECT_EQ(number("music[1].status"), 1);
    EXPECT_EQ(number("music[1].cmd"), 0);
    frame();
    EXPECT_EQ(number("music[1].status"), 0);
    EXPECT_FALSE(slots[0].loaded);
  }
}

TEST_F(MusicSlotsTest, ANewTrackReplacesTheSlotsStreamAndResetFreesIt) {
  const std::string path = track("replace.wav", ToneSpec{});
  loadAndPlay(1, path);
  const StreamHandle first = slots[0].channel;
  loadAndPlay(1, path);
  EXPECT_NE(slots[0].channel, first);
  // A freed stream reports a length of 0.
  EXPECT_EQ(engine.length(first), 0u);  // freed
  const StreamHandle second = slots[0].channel;
  // reset frees the current stream and clears the slot's loaded flag and file data.
  slots.reset();
  EXPECT_EQ(engine.length(second), 0u);
  EXPECT_FALSE(slots[0].loaded);
  EXPECT_EQ(slots[0].fileData, nullptr);
}

}  // namespace
}  // namespace quib
