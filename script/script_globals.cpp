#include "script/script_globals.h"

#include <cmath>
#include <cstdio>

#include "engine/log.h"
#include "engine/time_channels.h"
#include "script/script_host.h"
#include "script/time_tables.h"

namespace quib {

namespace {

// The log facility holds 4095 characters; longer lines go out in pieces
// that fit beside the prefix.
constexpr size_t kLogPiece = 4000;
// A frame logs at most this many lines of the scripts' text, so a script
// that writes megabytes of lines cannot stall the frame in the log.
constexpr int kLogLinesPerFrame = 1000;

void sendRequestedMode(ScriptGlobals& globals) {
  int mode = scriptHost().getNumber("g_hwrmode");
  if (mode == globals.lastHandwritingMode) return;
  globals.lastHandwritingMode = mode;
  if (globals.host) {
    globals.host->requestHandwriting(mode);
  } else {
    log("script globals: no host link; handwriting request %d dropped", mode);
  }
}

void sendPhoneState(ScriptGlobals& globals) {
  int state = scriptHost().getNumber("g_phoneCallState");
  if (globals.host) {
    globals.host->requestPhone(state);
  } else if (state == 1 || state == 2) {
    log("script globals: no host link; phone request %d dropped", state);
  }
}

// Reads a text global and empties it. Anything but a string or a number
// reads as empty, so an undefined global sends or logs nothing.
std::string takeText(const char* global) {
  std::string text = scriptHost().getWholeText(global);
  scriptHost().run(std::string(global) + " =\"\"");
  return text;
}

void sendScriptMessage(ScriptGlobals& globals) {
  std::string text = takeText("msg_toostrel");
  if (text.empty()) return;
  if (globals.host) {
    globals.host->send(text);
  } else {
    log("script globals: no host link; message dropped: %s", text.c_str());
  }
}

}  // namespace

ScriptGlobals& scriptGlobals() {
  static ScriptGlobals globals;
  return globals;
}

void publishTime(float t) {
  scriptGlobals().presentationTime = t;
  char chunk[512];
  std::snprintf(chunk, sizeof chunk, "quibtime=%f", t);
  scriptHost().runOnce(chunk);
}

void advanceChannels() { timeChannels().advanceAll(scriptGlobals().presentationTime); }

// After the frame script, in this order: the time tables into the channels,
// the scripts' update flags cleared, the requests to the host (display
// mode, phone state, message), the script log, the music slots, and last
// the time channels advanced to the presentation time.
void syncScriptGlobals() {
  ScriptGlobals& globals = scriptGlobals();
  applyTimeTables(globals);
  scriptHost().run("ResetTimeUpadtedFlags()");
  sendRequestedMode(globals);
  sendPhoneState(globals);
  sendScriptMessage(globals);
  logScriptLines(takeText("g_log"));
  if (globals.musicSync) globals.musicSync();
  advanceChannels();
}

void deliverMessage(std::string_view text) { scriptHost().callWithText("add_msg", text); }

void logScriptLines(std::string_view text) {
  size_t start = 0;
  int lines = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    for (size_t at = 0; at < line.size(); at += kLogPiece) {
      if (lines++ == kLogLinesPerFrame) {
        log("LUA: (%zu more bytes of log text left out)", text.size() - start - at);
        return;
      }
      std::string_view piece = line.substr(at, kLogPiece);
      log("LUA: %.*s", static_cast<int>(piece.size()), piece.data());
    }
    start = end + 1;
  }
}

}  // namespace quib
