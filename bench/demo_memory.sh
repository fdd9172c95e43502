#!/usr/bin/env bash
# The demo's memory stays flat: a long headless run at a fixed step must end
# within 10% of the peak resident size of a 100-frame run (GNU time's %M).
# Usage: bench/demo_memory.sh [BUILD_DIR] [FRAMES] (defaults: build, 20000).
set -euo pipefail
build=${1:-build}
frames=${2:-20000}
player="$build/playerquib"
demo="$build/examples/demo.quib"
[ -x "$player" ] && [ -f "$demo" ] || { echo "build playerquib and the examples first" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time)" >&2; exit 2; }
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

peak_kb() {  # frames
  /usr/bin/time -f %M -o /dev/stderr "$player" --headless --frames "$1" --fixed-step 0.04 "$demo" \
    2>&1 >/dev/null | tail -1
}

first=$(peak_kb 100)
last=$(peak_kb "$frames")
echo "demo peak memory: $((first / 1024)) MiB after 100 frames, $((last / 1024)) MiB after $frames"
if [ "$last" -gt $((first + first / 10)) ]; then
  echo "FAIL: the memory grew by more than 10%"
  exit 1
fi
echo "OK: within 10%"
