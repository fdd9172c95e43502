#!/usr/bin/env bash
# ./run.sh [document] [player options]: installs what is missing, builds and
# plays. Without a document it plays the bundled demo; without a display it
# runs headless and writes the last frame to build/screenshot.png.
set -euo pipefail

# The document may be given relative to where the script was called from;
# options (anything starting with "-") go to the player as they are.
doc=""
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  doc=$(realpath -m -- "$1")
  shift
fi

cd "$(dirname "$0")"
scripts/install-deps.sh
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
[ -f build/CMakeCache.txt ] && generator=()
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --parallel "$(nproc)" --target playerquib quibtool examples

doc="${doc:-build/examples/demo.quib}"
# The player itself ends silently when the document is missing.
if [ ! -f "$doc" ]; then
  echo "No document at $doc" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: playing headless, writing build/screenshot.png"
  # Without a sound device the player plays silently on its own clock; say
  # so to SDL up front instead of letting the sound library complain.
  [ -e /dev/snd ] || export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  exec build/playerquib --headless --frames 150 --fixed-step 0.033333 \
       --screenshot build/screenshot.png "$@" -d "$doc"
fi
exec build/playerquib "$@" -d "$doc"
