// The time tables the scripts fill (g_time_current, g_time_target,
// g_time_speed) and their update flags, applied to the time channels: the
// first thing syncScriptGlobals does each frame, so the channels advance
// from what the frame script just set.
#pragma once

namespace quib {

struct ScriptGlobals;

void applyTimeTables(ScriptGlobals& globals);

}  // namespace quib
