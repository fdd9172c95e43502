#!/usr/bin/env bash
# ./run.sh [document]: installs what is missing, builds and plays. Without a
# document it plays the bundled demo; without a display it runs headless and
# writes the last frame to build/screenshot.png.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
[ -f build/CMakeCache.txt ] && generator=()
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)"

doc="${1:-build/examples/demo.quib}"
shift $(( $# > 0 ? 1 : 0 ))
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: playing headless, writing build/screenshot.png"
  exec build/playerquib --headless --frames 150 --fixed-step 0.033333 \
       --screenshot build/screenshot.png "$@" "$doc"
fi
exec build/playerquib "$@" "$doc"
