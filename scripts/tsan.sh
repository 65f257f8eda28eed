#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# ThreadSanitizer build in build-tsan: the music tests, and the song played by a real second
# thread that renders the sound like the desktop's audio callback (taking IRQ0 and the
# sequencer) while the main thread starts and stops songs and plays the whole game. Any data
# race between the two fails the run.
#
#   scripts/tsan.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-tsan
jobs=${JOBS:-2}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKUVO_TSAN=ON -DKUVO_SDL=OFF \
  -DKUVO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target music_test soak_test

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
run() {
  local binary=$1
  shift
  local work=$build/testwork/$(basename "$binary")
  mkdir -p "$work"
  echo "== $(basename "$binary") $*"
  (cd "$work" && "$build/tests/$binary" "$@")
}
run music/music_test
run soak/soak_test --gtest_filter='AudioThread.*'
echo "ThreadSanitizer: no data race"
