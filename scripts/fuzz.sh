#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UBSan in build-fuzz and
# runs each for the given number of seconds (default 60), one after the other.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     e.g. scripts/fuzz.sh 600 song
#
# The *_load targets run a loader alone (thousands of inputs a second); the others start the
# whole program around it. Each target starts from its seeds in fuzz/corpus/<target> and keeps what it learns in
# build-fuzz/corpus/<target>; a crash lands in build-fuzz/crashes/<target>/ and makes the script
# fail. Every crash becomes a regression test before it is fixed: copy the input (minimised with
# -minimize_crash=1 if it is large) into tests/regression/crashes/<target>/ under a name that
# says what went wrong; make test replays it through the same target from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(graphics_load fonts_load song_load graphics_data fonts song
  game_keys settings pack_png score midi_import font_source)
root=$(pwd)
build=$root/build-fuzz
jobs=${JOBS:-2}

# The program uses std::source_location, which clang has from version 15 on: take clang 16,
# installing it when it is missing (Debian packages clang-16 and libclang-rt-16-dev).
if ! command -v clang++-16 >/dev/null || [[ ! -d /usr/lib/llvm-16/lib/clang/16/lib/linux ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "The fuzz build needs clang 16:" >&2
    echo "  sudo apt-get install -y clang-16 libclang-rt-16-dev" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends clang-16 \
    libclang-rt-16-dev >/dev/null
fi

CC=clang-16 CXX=clang++-16 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKUVO_FUZZ=ON -DKUVO_SANITIZE=ON -DKUVO_SDL=OFF -DKUVO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

# The longest input worth trying for each target.
declare -A max_len=([graphics_data]=181000 [fonts]=2048 [song]=16384 [game_keys]=200
  [graphics_load]=181000 [fonts_load]=2048 [song_load]=16384 [settings]=8192 [pack_png]=16384
  [score]=16384 [midi_import]=16384 [font_source]=32768)

# The data files the build made are seeds too: the real KUVO.DAT (odd mode byte: the file as it
# is) and the real song. They stay out of the repository's corpus for their size.
seed_from_build() {
  local target=$1 work=$2
  case $target in
    graphics_data | graphics_load)
      { printf '\x01'; cat "$build/bin/KUVO.DAT"; } >"$work/built-KUVO.DAT" ;;
    song | song_load) cp "$build/bin/Kuvo.BGM" "$work/built-Kuvo.BGM" ;;
  esac
}

# Symbolized reports, from any llvm-symbolizer there is.
if [[ -z ${ASAN_SYMBOLIZER_PATH:-} ]] && command -v llvm-symbolizer >/dev/null; then
  export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer)
fi

# The targets write their data files into a folder of their own under TMPDIR: in memory, where
# there is a place for it.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi

summary=()
failed=0
for target in "${targets[@]}"; do
  work=$build/corpus/$target
  crashes=$build/crashes/$target
  mkdir -p "$work" "$crashes"
  seed_from_build "$target" "$work"
  log=$build/fuzz-$target.log
  echo "== fuzz_$target for ${seconds}s"
  set +e
  # Absolute paths: the targets move into a folder of their own for the files they write.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len="${max_len[$target]}" -print_final_stats=1 -artifact_prefix="$crashes/" \
    "$work" "$root/fuzz/corpus/$target" >"$log" 2>&1
  rc=$?
  set -e
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  peak=$(grep -o 'stat::peak_rss_mb: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo '?')
  status=ok
  if [[ $rc -ne 0 ]]; then
    status="CRASH (see $log, $crashes)"
    failed=1
    tail -40 "$log"
  fi
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  summary+=("$(printf '%-14s %4ss %10s runs %7s/s  cov %6s  peak %5s MB  %s' "$target" \
    "$seconds" "$execs" "$rate" "$cov" "$peak" "$status")")
done

echo
echo "target          time       executions    rate      coverage    memory"
printf '%s\n' "${summary[@]}"
exit $failed
