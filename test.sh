#!/usr/bin/env bash
# ./test.sh: installs what is missing, builds and runs every test: first a
# Release build with assertions (build/), then the same tests under address
# and undefined-behaviour sanitizers (build-asan/), then the fuzz targets for
# a bounded time where clang is present.
set -uo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh || exit 1

jobs=$(nproc)
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
# Tests run side by side; Mesa's shared shader cache would have them write
# the same files at once, and its writer thread, still busy at exit, trips
# the leak checker's exit-time scan.
export MESA_SHADER_CACHE_DISABLE=true
# Compiler-cache entries are shared between checkouts of the tree.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
status=0

configure() {  # dir, extra cmake args...
  local dir=$1; shift
  local g=("${generator[@]}")
  [ -f "$dir/CMakeCache.txt" ] && g=()
  cmake -S . -B "$dir" "${g[@]}" "${launcher[@]}" "$@" >/dev/null
}

echo "== Release build with assertions (build/)"
configure build -DCMAKE_BUILD_TYPE=Release -DQUIB_ASSERTIONS=ON || exit 1
cmake --build build --parallel "$jobs" || exit 1
rm -f build/Testing/Temporary/LastTestsFailed.log
(cd build && ctest --output-on-failure --parallel "$jobs" --timeout 600) || status=1

if [ "${QUIB_SKIP_ASAN:-0}" != 1 ]; then
  echo "== Sanitizer build (build-asan/)"
  configure build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIB_SANITIZE=ON -DQUIB_BENCH=OFF || exit 1
  cmake --build build-asan --parallel "$jobs" || exit 1
  # The leak checker's tracer walks every thread's dynamic TLS; the GL
  # driver, loaded with dlopen, keeps its own there and the walk can fault
  # on a thread in mid-setup ("Tracer caught signal 11"). Not tracking
  # __tls_get_addr avoids that walk; nothing of ours lives in dynamic TLS.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0"
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # The software renderer's rasteriser threads are never joined (the GL
  # driver stays loaded for the process's life). Test executables look for
  # leaks at the end of main, while every thread waits idle; the player's
  # own runs check at exit, so they rasterise on the calling thread (same
  # pixels) and leave no renderer thread for the checker to trip over.
  export LP_NUM_THREADS=0
  rm -f build-asan/Testing/Temporary/LastTestsFailed.log
  (cd build-asan && ctest --output-on-failure --parallel "$jobs" --timeout 900) || status=1
fi

if command -v clang++ >/dev/null && [ "${QUIB_SKIP_FUZZ:-0}" != 1 ]; then
  echo "== Fuzz targets (build-fuzz/)"
  CC=clang CXX=clang++ configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIB_FUZZ=ON \
      -DQUIB_TESTS=OFF -DQUIB_BENCH=OFF -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
      -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" || exit 1
  targets=$(cd fuzz && ls *.cpp 2>/dev/null | sed 's/\.cpp$//; s/^/fuzz_/')
  # Every target fuzzes for QUIB_FUZZ_SECONDS (default: 4 minutes shared
  # between them); a single input slower than QUIB_FUZZ_TIMEOUT is a finding.
  count=$(echo $targets | wc -w)
  seconds=${QUIB_FUZZ_SECONDS:-$(( 240 / (count > 0 ? count : 1) ))}
  cmake --build build-fuzz --parallel "$jobs" --target quib_fuzz_seeds $targets || status=1
  seeds=$(mktemp -d)
  build-fuzz/quib_fuzz_seeds "$seeds" >/dev/null || status=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
  for t in $targets; do
    [ -x "build-fuzz/$t" ] || { echo "-- $t did not build"; status=1; continue; }
    corpus=$(mktemp -d)
    name=${t#fuzz_}
    [ -d "fuzz/corpus/$name" ] && cp fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null
    [ -d "$seeds/$name" ] && cp "$seeds/$name"/* "$corpus"/ 2>/dev/null
    [ "$name" = loader ] && [ -d build/examples ] && cp build/examples/*.quib "$corpus"/ 2>/dev/null
    echo "-- $t for $seconds s"
    if ! build-fuzz/"$t" -max_total_time="$seconds" -timeout="${QUIB_FUZZ_TIMEOUT:-60}" -rss_limit_mb=4096 \
         -artifact_prefix=build-fuzz/"$t"- -print_final_stats=0 "$corpus" > "build-fuzz/$t.log" 2>&1; then
      tail -60 "build-fuzz/$t.log"; status=1
    fi
    rm -rf "$corpus"
  done
  rm -rf "$seeds"
fi

# The end of a long log is what gets read: name what failed there again.
for dir in build build-asan; do
  failed=$dir/Testing/Temporary/LastTestsFailed.log
  [ -s "$failed" ] && { echo "-- failed in $dir/:"; sed 's/^/   /' "$failed"; }
done
for artifact in build-fuzz/fuzz_*-*; do
  [ -e "$artifact" ] || continue
  case $artifact in
    *-slow-unit-*) echo "-- slow fuzz input, over 10 s but not a failure: $artifact" ;;
    *) echo "-- fuzz finding: $artifact" ;;
  esac
done
if [ $status -eq 0 ]; then echo "ALL TESTS PASSED"; else echo "TESTS FAILED"; fi
exit $status
