-- Time channel 1 runs with the presentation clock: its target lies far
-- ahead and it moves one second per second.
g_time_current = {}
g_time_target = {100000}
g_time_speed = {1}
g_time_update_current = {}
g_time_update_target = {1}
g_time_update_speed = {1}

function ResetTimeUpadtedFlags()
  g_time_update_target = {}
  g_time_update_speed = {}
end

function add_msg(text)
end
