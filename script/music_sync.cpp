// syncMusicSlots: once per frame, each slot's command from music[N], then its
// playback state written back. Reads and constant assignments run as chunks;
// the values that change every frame are assigned straight into the tables
// (see assignNumber), since compiling some ninety fresh chunks a frame would
// cost more than the whole step may take.
#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "script/music_slots.h"
#include "script/script_host.h"

namespace quib {

namespace {

constexpr int kSpectrumBands = 16;
constexpr int kBinsPerBand = SpectrumAnalyser::kBins / kSpectrumBands;

// music[slot].field = value, or music[slot].field[element] = value.
struct FieldAssignment {
  int slot;
  const char* field;
  int element;  // 0: none
  double value;
};

void assignField(lua_State* L, const FieldAssignment* a) {
  lua_getfield(L, LUA_GLOBALSINDEX, "music");
  lua_pushinteger(L, a->slot);
  lua_gettable(L, -2);
  if (a->element > 0) {
    lua_getfield(L, -1, a->field);
    lua_pushinteger(L, a->element);
    lua_pushnumber(L, a->value);
    lua_settable(L, -3);
  } else {
    lua_pushnumber(L, a->value);
    lua_setfield(L, -2, a->field);
  }
}

// Does what running "music[slot].field = <value printed with format>" does:
// the number is the one the interpreter reads back from that text, it is
// assigned with the interpreter's own indexing (metamethods included), and a
// failure, such as a missing table, is logged as a chunk's error would be.
void assignNumber(ScriptHost& host, FieldAssignment assignment, const char* format) {
  char text[512];
  std::snprintf(text, sizeof text, format, assignment.value);
  assignment.value = std::strtod(text, nullptr);
  host.protect("music", [&assignment](lua_State* L) { assignField(L, &assignment); });
}

// The chunks of one slot, every text starting with its "music[N]" prefix.
class SlotScript {
 public:
  SlotScript(ScriptHost& host, int number) : host_(host), number_(number) {
    std::snprintf(prefix_, sizeof prefix_, "music[%d]", number);
  }

  int number(const char* field) { return host_.getNumber(path(field)); }
  float real(const char* field) { return host_.getFloat(path(field)); }
  std::string text(const char* field) { return host_.getText(path(field)); }
  // Constant assignments such as "cmd=0"; their chunks are compiled once.
  void run(const char* assignment) { host_.run(path(assignment)); }
  void assign(const char* field, double value, const char* format) {
    assignNumber(host_, {number_, field, 0, value}, format);
  }
  void assignElement(const char* field, int element, double value, const char* format) {
    assignNumber(host_, {number_, field, element, value}, format);
  }

 private:
  std::string path(const char* field) const { return std::string(prefix_) + "." + field; }

  ScriptHost& host_;
  int number_;
  char prefix_[16];
};

void runCommand(MusicSlot& slot, SlotScript& script, int command) {
  switch (command) {
    case 1:
      slot.loadAndPlay(script.text("trackname"));
      script.run("cmd=0");
      script.run("status=1");
      break;
    case 2:
      // Stays pending, retried every frame, until the script says status 1.
      if (script.number("status") != 1) break;
      slot.stop();
      script.run("cmd=0");
      script.run("status=0");
      break;
    case 3:
      script.run("cmd=0");
      slot.setVolume(script.real("volume"));
      break;
    case 4:
      script.run("cmd=0");
      slot.seekBy(script.real("seek"));
      break;
    case 5:
      script.run("cmd=0");
      slot.setBandGain(0, script.real("bass"));
      break;
    default:
      break;
  }
}

// Band i is the mean of magnitudes 8i to 8i + 7.
void writeSpectrum(MusicSlot& slot, SlotScript& script) {
  SpectrumAnalyser::Magnitudes magnitudes{};
  slot.engine->spectrum(slot.channel, magnitudes);
  for (int band = 0; band < kSpectrumBands; ++band) {
    float sum = 0;
    for (int k = 0; k < kBinsPerBand; ++k) sum += magnitudes[band * kBinsPerBand + k];
    const float mean = sum / kBinsPerBand;
    if (std::isfinite(mean)) script.assignElement("fft", band + 1, mean, "%f");
  }
}

// Positions and lengths as unsigned 32-bit values, whole seconds truncated.
void writePositions(MusicSlot& slot, SlotScript& script) {
  AudioEngine& engine = *slot.engine;
  const auto position = static_cast<std::uint32_t>(engine.position(slot.channel));
  const auto length = static_cast<std::uint32_t>(engine.length(slot.channel));
  const auto positionSeconds = static_cast<std::int32_t>(engine.bytesToSeconds(slot.channel, position));
  const auto lengthSeconds = static_cast<std::int32_t>(engine.bytesToSeconds(slot.channel, length));
  script.assign("pos_int", position, "%.0f");
  script.assign("pos_seconds", positionSeconds, "%.0f");
  script.assign("dur_int", length, "%.0f");
  script.assign("dur_seconds", lengthSeconds, "%.0f");
  script.assign("time_left_seconds", lengthSeconds - positionSeconds, "%.0f");
  if (length != 0)
    script.assign("pos_percent", static_cast<double>(position) / length * 100.0, "%f");
  else
    script.run("pos_percent = 0.0");
}

void syncSlot(MusicSlot& slot, SlotScript& script) {
  const int command = script.number("cmd");
  if (slot.isPlaying()) {
    const auto position = static_cast<std::int64_t>(slot.engine->position(slot.channel));
    script.assign("time_current", slot.engine->bytesToSeconds(slot.channel, position), "%f");
  } else {
    script.run("status=0");
  }
  runCommand(slot, script, command);
  if (script.number("status") == 0) return;
  writeSpectrum(slot, script);
  writePositions(slot, script);
}

}  // namespace

void syncMusicSlots(ScriptHost& host, MusicSlots& slots) {
  // Without an interpreter every read fails and nothing would happen.
  if (!host.started()) return;
  // A document that never defines music: every read would fail with a
  // logged error and nothing would happen, so skip the step quietly.
  bool defined = false;
  host.protect("music", [&defined](lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, "music");
    defined = !lua_isnil(L, -1);
  });
  if (!defined) return;
  for (int n = 1; n <= MusicSlots::kCount; ++n) {
    SlotScript script(host, n);
    syncSlot(slots[n - 1], script);
  }
}

void syncMusicSlots(ScriptHost& host) { syncMusicSlots(host, musicSlots()); }

}  // namespace quib
