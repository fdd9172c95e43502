// Steps 1 to 3 of the per-frame synchronisation: the time tables the
// scripts fill (g_time_current, g_time_target, g_time_speed) and their
// update flags, applied to the time channels.
#pragma once

namespace quib {

struct ScriptGlobals;

void applyTimeTables(ScriptGlobals& globals);

}  // namespace quib
