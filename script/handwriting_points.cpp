#include "script/handwriting_points.h"

#include <lua.hpp>

#include "engine/log.h"
#include "script/number_conversion.h"
#include "script/script_host.h"

namespace quib {

namespace {

// More values than any pen produces in a frame; a larger g_hwrcnt is a
// script fault and must not make the player allocate gigabytes.
constexpr int kMaxPointValues = 1 << 20;

}  // namespace

void readHandwritingPoints() {
  HandwritingPoints& points = handwritingPoints();
  ScriptHost& host = scriptHost();
  int wanted = host.getNumber("g_hwrcnt");
  points.values.clear();
  if (wanted < 2) return;
  if (wanted > kMaxPointValues) {
    log("handwriting: g_hwrcnt %d is too large; reading %d values", wanted, kMaxPointValues);
    wanted = kMaxPointValues;
  }
  host.protect("g_points", [&](lua_State* L) {
    lua_getfield(L, LUA_GLOBALSINDEX, "g_points");
    if (!lua_istable(L, -1)) return;
    // The count is what the table actually held (up to g_hwrcnt), so no
    // value is ever read that the scripts did not write.
    lua_pushnil(L);
    while (points.count() < wanted && lua_next(L, -2) != 0) {
      points.values.push_back(truncateToInt32(lua_tonumber(L, -1)));
      lua_pop(L, 1);
    }
  });
}

}  // namespace quib
