// The script globals the player reads and writes once per frame: the
// presentation time, the time-channel tables, the handwriting and phone
// requests, the message to the host and the log text.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace quib {

// Where the requests of the scripts go (the host link implements it).
class HostRequests {
 public:
  virtual ~HostRequests() = default;
  virtual void requestHandwriting(int mode) = 0;
  virtual void requestPhone(int state) = 0;
  virtual void send(std::string_view text) = 0;
};

struct ScriptGlobals {
  static constexpr int kTableLength = 1024;

  float presentationTime = 0;
  int lastHandwritingMode = -1;
  // What the time tables held at the last synchronisation.
  std::array<float, kTableLength> currentWork{}, targetWork{}, speedWork{};
  int currentLength = 0, targetLength = 0, speedLength = 0;

  HostRequests* host = nullptr;  // null: requests are dropped with a log line
  // The music slots (set by the player); synchronised after the script log
  // and before the time channels advance.
  std::function<void()> musicSync;

  void reset() { *this = ScriptGlobals{}; }
};

ScriptGlobals& scriptGlobals();

// presentation time = t, and the script global quibtime with it.
void publishTime(float t);

// The per-frame synchronisation, in order: time tables and update flags,
// ResetTimeUpadtedFlags, handwriting mode, phone state, msg_toostrel, g_log,
// the music slots; then advanceChannels(). Call once per frame after the
// frame script.
void syncScriptGlobals();

// Advances channels 1 to 1024 to the presentation time.
void advanceChannels();

// Hands a message (from the host or the touch step) to the scripts' add_msg.
void deliverMessage(std::string_view text);

// Logs each non-empty line of a script's log text with "LUA: "; beyond a
// thousand lines, one line says how much was left out.
void logScriptLines(std::string_view text);

}  // namespace quib
