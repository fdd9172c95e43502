#include "script/time_tables.h"

#include <lua.hpp>

#include <algorithm>
#include <array>

#include "engine/time_channels.h"
#include "script/number_conversion.h"
#include "script/script_globals.h"
#include "script/script_host.h"

namespace quib {

namespace {

constexpr int kTableLength = ScriptGlobals::kTableLength;

// Reads the global (its metamethods run, protected) and calls read(L, n)
// with the table on the top of the stack and n its length capped at 1024.
// A global that is not a table counts as empty.
template <typename Read>
void withTable(const char* global, Read read) {
  scriptHost().protect(global, [&](lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, global);
    if (!lua_istable(L, -1)) return;
    read(L, static_cast<int>(std::min<size_t>(lua_objlen(L, -1), kTableLength)));
  });
}

int readNumbers(const char* global, std::array<float, kTableLength>& work) {
  int count = 0;
  withTable(global, [&](lua_State* L, int length) {
    for (int i = 1; i <= length; ++i) {
      lua_rawgeti(L, -1, i);
      work[i - 1] = static_cast<float>(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
    count = length;
  });
  return count;
}

// Calls apply(i) for every index whose flag is not 0. A flag beyond the
// length of its value table has no value to apply and is skipped.
template <typename Apply>
void forEachFlag(const char* global, int valueCount, Apply apply) {
  withTable(global, [&](lua_State* L, int length) {
    int last = std::min(length, valueCount);
    for (int i = 1; i <= last; ++i) {
      lua_rawgeti(L, -1, i);
      bool set = truncateToInt32(lua_tonumber(L, -1)) != 0;
      lua_pop(L, 1);
      if (set) apply(i);
    }
  });
}

}  // namespace

void applyTimeTables(ScriptGlobals& globals) {
  globals.currentLength = readNumbers("g_time_current", globals.currentWork);
  globals.targetLength = readNumbers("g_time_target", globals.targetWork);
  globals.speedLength = readNumbers("g_time_speed", globals.speedWork);
  TimeChannels& channels = timeChannels();
  float now = globals.presentationTime;
  forEachFlag("g_time_update_current", globals.currentLength,
              [&](int i) { channels[i].setCurrent(globals.currentWork[i - 1], now); });
  forEachFlag("g_time_update_target", globals.targetLength,
              [&](int i) { channels[i].setTarget(globals.targetWork[i - 1]); });
  forEachFlag("g_time_update_speed", globals.speedLength,
              [&](int i) { channels[i].setSpeed(globals.speedWork[i - 1]); });
}

}  // namespace quib
