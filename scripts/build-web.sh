#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the static site that plays the game in a browser.
#   scripts/build-web.sh [NATIVE_BUILD [SITE]]
# NATIVE_BUILD is a native build tree whose tools already wrote the data files into bin/
# (default build); SITE is the folder to fill (default build-web). The work tree sits beside
# it in SITE.work. The FM emulator is compiled from Debian's own source package of the AdPlug
# library the native build links, fetched here with apt-get source and never kept in the
# repository.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(realpath -m "${1:-$root/build}")
site=$(realpath -m "${2:-$root/build-web}")
work="$site.work"
jobs=${JOBS:-4}
[[ $jobs -gt 4 ]] && jobs=4

for tool in emcc emcmake emar; do
  command -v "$tool" >/dev/null || { echo "build-web: $tool not found (package emscripten)" >&2; exit 1; }
done
# The optimiser's JavaScript passes need acorn, which Debian keeps here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

data=(KUVO.DAT Ascii.Fnt GHan10.Fnt Kuvo.BGM)
for f in "${data[@]}"; do
  [[ -f "$native/bin/$f" ]] || { echo "build-web: $native/bin/$f missing: build the native tree first" >&2; exit 1; }
done

# ---- AdPlug's FM emulators, from the source of the very version the native build links ------
# shellcheck source=scripts/lib/debian-source.sh
source "$root/scripts/lib/debian-source.sh"
version=$(debian_source_version libadplug-dev) || exit 1
adplug="$work/adplug"
stamp="$adplug/.version"
if [[ ! -f "$stamp" || "$(cat "$stamp")" != "$version" ]]; then
  src=$(debian_source adplug "$version" "$adplug/fetch") || exit 1
  [[ -f "$src/src/nukedopl.c" ]] || { echo "build-web: no nukedopl.c in $src" >&2; exit 1; }
  mkdir -p "$adplug/include/adplug" "$adplug/lib/pkgconfig" "$adplug/obj"
  # Nuked OPL3 and MAME's fmopl, each with the wrapper the native library gives it.
  units=(nukedopl.c nemuopl.cpp fmopl.c emuopl.cpp)
  objs=()
  for u in "${units[@]}"; do
    o="$adplug/obj/${u%.*}.o"
    if [[ "$u" == *.c ]]; then emcc -O2 -c "$src/src/$u" -o "$o"; else em++ -O2 -c "$src/src/$u" -o "$o"; fi
    objs+=("$o")
  done
  emar rcs "$adplug/lib/libadplug-opl.a" "${objs[@]}"
  cp "$src"/src/*.h "$adplug/include/adplug/"
  cat >"$adplug/lib/pkgconfig/adplug.pc" <<PC
Name: adplug
Description: AdPlug's FM emulators for WebAssembly, from Debian's adplug $version
Version: ${version%%+*}
Cflags: -I$adplug/include -I$adplug/include/adplug
Libs: $adplug/lib/libadplug-opl.a
PC
  echo "$version" >"$stamp"
fi

# ---- The program ------------------------------------------------------------------------------
werror=OFF
[[ "${CI:-}" == true ]] && werror=ON
export PKG_CONFIG_LIBDIR="$adplug/lib/pkgconfig"
export PKG_CONFIG_PATH=""
emcmake cmake -S "$root" -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS=-fexceptions -DKUVO_SDL=OFF -DKUVO_BENCH=OFF -DKUVO_WERROR=$werror \
  -DKUVO_SKIP="tools;tests" >/dev/null
cmake --build "$work/cmake" -j "$jobs" --target kuvo_web

# ---- The site ---------------------------------------------------------------------------------
mkdir -p "$site"
cp "$work/cmake/platform/web/kuvo.js" "$work/cmake/platform/web/kuvo.wasm" "$site/"
cp "$root/web/index.html" "$root/web/kuvo-page.js" "$root/web/kuvo.css" "$site/"
for f in "${data[@]}"; do cp "$native/bin/$f" "$site/"; done
echo "build-web: site in $site"
