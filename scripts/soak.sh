#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The long soak: 100,000 pictures of random play with the song on the emulated clock, in a
# build with AddressSanitizer and LeakSanitizer (build-soak). make test runs a short one.
#
#   scripts/soak.sh [PICTURES]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build-soak
frames=${1:-100000}
jobs=${JOBS:-2}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKUVO_SANITIZE=ON -DKUVO_SDL=OFF \
  -DKUVO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target soak_test

work=$build/testwork/soak_test
mkdir -p "$work"
cd "$work"
KUVO_SOAK_FRAMES=$frames ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  /usr/bin/time -f "soak: %e s, peak resident memory %M KB" \
  "$build/tests/soak/soak_test" --gtest_filter='Soak.*'
