#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the static site that plays the game in a browser.
#   scripts/build-web.sh [NATIVE_BUILD [SITE]]
# NATIVE_BUILD is a native build tree whose tools already wrote the data files into bin/
# (default build); SITE is the folder to fill (default build-web). The work tree sits beside
# it in SITE.work. OPL_CFLAGS (default -O3) are the compiler flags of the FM emulator,
# PROGRAM_CFLAGS (default -msimd128, WebAssembly's 128-bit vectors) flags added to the program's:
# for trying others, web/measure.js and bench/scripts/floors.py web tell what they cost. The FM emulator is compiled from Debian's own source package of the AdPlug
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
for f in "${data[@]/#/bin/}" web/help.json; do
  [[ -f "$native/$f" ]] || { echo "build-web: $native/$f missing: build the native tree first" >&2; exit 1; }
done

# ---- AdPlug's FM emulators, from the source of the very version the native build links ------
# shellcheck source=scripts/lib/debian-source.sh
source "$root/scripts/lib/debian-source.sh"
version=$(debian_source_version libadplug-dev) || exit 1
adplug="$work/adplug"
stamp="$adplug/.version"
opl_flags=${OPL_CFLAGS:--O3}
if [[ ! -f "$stamp" || "$(cat "$stamp")" != "$version $opl_flags" ]]; then
  src=$(debian_source adplug "$version" "$adplug/fetch") || exit 1
  [[ -f "$src/src/nukedopl.c" ]] || { echo "build-web: no nukedopl.c in $src" >&2; exit 1; }
  mkdir -p "$adplug/include/adplug" "$adplug/lib/pkgconfig" "$adplug/obj"
  # Nuked OPL3 and MAME's fmopl, each with the wrapper the native library gives it.
  units=(nukedopl.c nemuopl.cpp fmopl.c emuopl.cpp)
  objs=()
  for u in "${units[@]}"; do
    o="$adplug/obj/${u%.*}.o"
    # shellcheck disable=SC2086 # the flags are words
    if [[ "$u" == *.c ]]; then emcc $opl_flags -c "$src/src/$u" -o "$o"; else em++ $opl_flags -c "$src/src/$u" -o "$o"; fi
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
  echo "$version $opl_flags" >"$stamp"
fi

# ---- The program ------------------------------------------------------------------------------
werror=OFF
[[ "${CI:-}" == true ]] && werror=ON
export PKG_CONFIG_LIBDIR="$adplug/lib/pkgconfig"
export PKG_CONFIG_PATH=""
program_flags=${PROGRAM_CFLAGS--msimd128}
emcmake cmake -S "$root" -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS=-fexceptions $program_flags" "-DCMAKE_C_FLAGS=$program_flags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$program_flags" -DKUVO_SDL=OFF -DKUVO_BENCH=OFF -DKUVO_WERROR=$werror \
  -DKUVO_SKIP="tools;tests" >/dev/null
cmake --build "$work/cmake" -j "$jobs" --target kuvo_web

# ---- The site ---------------------------------------------------------------------------------
# Only this build's files: one left from an earlier build would be served, and cached, too.
[[ "$site" != / && "$site" != "$root" ]] || { echo "build-web: will not empty $site" >&2; exit 1; }
rm -rf "$site" && mkdir -p "$site/icons"
cp "$work/cmake/platform/web/kuvo.js" "$work/cmake/platform/web/kuvo.wasm" "$site/"
page=(index.html kuvo.css kuvo.webmanifest kuvo-page.js kuvo-picture.js kuvo-sound.js
      kuvo-audio-worklet.js kuvo-layout.js kuvo-offline.js)
for f in "${page[@]}"; do cp "$root/web/$f" "$site/"; done
# The help and its content, written by the native build's kuvo_helpgen.
cp "$root/web/kuvo-help.js" "$root/web/kuvo-help.css" "$native/web/help.json" "$site/"
for f in "${data[@]}"; do cp "$native/bin/$f" "$site/"; done
# The icons the desktop's come from, at the sizes an installed web app asks for.
icontool=$(find "$native/tools/icon" -maxdepth 1 -name kuvoicon -type f | head -n 1)
[[ -x "$icontool" ]] || { echo "build-web: no kuvoicon in $native/tools/icon" >&2; exit 1; }
"$icontool" "$work/icons" "$work/icons/WindowIcon.h" 192 512 >/dev/null
for size in 192 512; do cp "$work/icons/${size}x${size}/kuvo.png" "$site/icons/kuvo-$size.png"; done

# The site's version: the program's, and a digest of every file, so that each build that
# changes anything is a new version to the service worker and to the browser's cache.
header="$work/cmake/generated/common/Version.h"
program_version=$(sed -n 's/.* Version = "\(.*\)";/\1/p' "$header")
files=$(cd "$site" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
digest=$(cd "$site" && sha256sum $files | sha256sum | cut -c1-12)
site_version="$program_version-$digest"
file_list=$( (echo ./; echo "$files") | sed "s/.*/'&'/" | paste -sd, | sed 's/,/, /g')
sed "s/@KUVO_SITE_VERSION@/$site_version/" "$root/web/index.html" >"$site/index.html"
sed -e "s/@KUVO_SITE_VERSION@/$site_version/" -e "s|@KUVO_SITE_FILES@|$file_list|" \
  "$root/web/kuvo-sw.js" >"$site/kuvo-sw.js"
echo "build-web: site $site_version in $site"
