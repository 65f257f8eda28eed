#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Cross-builds the game for 64-bit Windows and packs it as a zip and an installer.
#   scripts/build-windows.sh [NATIVE_BUILD [OUT]]
# NATIVE_BUILD is a native build tree whose tools already wrote the data files and the icons
# (default build); OUT is the Windows build tree (default build-windows), which ends up holding
# kuvo-VERSION-win64.zip and kuvo-VERSION-win64.exe, the installer.
#
# The libraries the game links do not exist for Windows in Debian, so Debian's own source
# packages of the very versions the native build links are fetched with apt-get source and
# built here with MinGW-w64, once: each is kept in OUT/deps under its version and built again
# only when the installed -dev package changes. All are linked statically.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(realpath -m "${1:-$root/build}")
out=$(realpath -m "${2:-$root/build-windows}")
jobs=${JOBS:-$(nproc)}
# shellcheck source=scripts/lib/debian-source.sh
source "$root/scripts/lib/debian-source.sh"

triple=x86_64-w64-mingw32
for tool in $triple-gcc-posix $triple-g++-posix $triple-windres makensis; do
  command -v "$tool" >/dev/null || { echo "build-windows: $tool not found (make deps)" >&2; exit 1; }
done
for f in bin/KUVO.DAT bin/Ascii.Fnt bin/GHan10.Fnt bin/Kuvo.BGM bin/FONTS-LICENSE \
  generated/platform/HelpGlyphs.h; do
  [[ -f "$native/$f" ]] || { echo "build-windows: $native/$f missing: build the native tree first" >&2; exit 1; }
done

deps="$out/deps"
prefix="$deps/prefix"
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
export KUVO_WINDOWS_DEPS="$prefix"
cc=$triple-gcc-posix
cxx=$triple-g++-posix
ar=$triple-gcc-ar-posix

# One library: unless OUT/deps/NAME holds a build of this version, fetch its source and run
# the function NAME_build in it (with $src set).
dependency() {
  local name=$1 source=$2 dev=$3 version stamp
  version=$(debian_source_version "$dev")
  stamp="$deps/$name/.version"
  [[ -f "$stamp" && "$(cat "$stamp")" == "$version" ]] && return 0
  echo "build-windows: building $source $version for Windows" >&2
  src=$(debian_source "$source" "$version" "$deps/$name") || return 1
  "${name}_build"
  # What was built is in the prefix; the source goes, the version it was built from stays.
  rm -rf "${deps:?}/$name" && mkdir -p "$deps/$name"
  echo "$version" >"$stamp"
}

# A static library from a list of C files, for the small libraries whose own builds would only
# add their test programs and shared libraries.
static_c() {
  local lib=$1 && shift
  local objs=() pids=() f pid
  mkdir -p "$deps/obj-$lib"
  for f in "$@"; do
    objs+=("$deps/obj-$lib/$(basename "${f%.*}").o")
    $cc -O2 -I"$src" -I"$prefix/include" -c "$f" -o "${objs[-1]}" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  rm -f "$prefix/lib/lib$lib.a" && $ar rcs "$prefix/lib/lib$lib.a" "${objs[@]}"
}

zlib_build() {
  static_c z "$src"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback}.c \
    "$src"/{inffast,inflate,inftrees,trees,uncompr,zutil}.c
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

libpng_build() {
  cp "$src/scripts/pnglibconf.h.prebuilt" "$src/pnglibconf.h"
  static_c png16 "$src"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran}.c \
    "$src"/{pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c
  ln -sf libpng16.a "$prefix/lib/libpng.a"
  cp "$src/png.h" "$src/pngconf.h" "$src/pnglibconf.h" "$prefix/include/"
}

# Only AdPlug's FM emulators and their wrappers, as the web build takes them.
adplug_build() {
  [[ -f "$src/src/nukedopl.c" ]] || { echo "build-windows: no nukedopl.c in $src" >&2; exit 1; }
  local objs=() u compiler
  mkdir -p "$deps/obj-adplug" "$prefix/include/adplug"
  for u in nukedopl.c nemuopl.cpp fmopl.c emuopl.cpp; do
    objs+=("$deps/obj-adplug/${u%.*}.o")
    if [[ "$u" == *.c ]]; then compiler=$cc; else compiler=$cxx; fi
    $compiler -O2 -c "$src/src/$u" -o "${objs[-1]}"
  done
  rm -f "$prefix/lib/libadplug-opl.a" && $ar rcs "$prefix/lib/libadplug-opl.a" "${objs[@]}"
  cp "$src"/src/*.h "$prefix/include/adplug/"
  cat >"$prefix/lib/pkgconfig/adplug.pc" <<PC
Name: adplug
Description: AdPlug's FM emulators $version
Version: ${version%%+*}
Cflags: -I\${pcfiledir}/../../include/adplug
Libs: -ladplug-opl
PC
}

# Header-only.
cli11_build() {
  rm -rf "$prefix/include/CLI" && cp -r "$src/include/CLI" "$prefix/include/"
}

sdl2_build() {
  cmake -S "$src" -B "$deps/sdl2-build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL2_DISABLE_UNINSTALL=ON >"$deps/sdl2.log" 2>&1 &&
    cmake --build "$deps/sdl2-build" -j "$jobs" >>"$deps/sdl2.log" 2>&1 ||
    { echo "build-windows: SDL2 did not build; see $deps/sdl2.log" >&2; exit 1; }
  cmake --install "$deps/sdl2-build" >/dev/null
  rm -rf "$deps/sdl2-build"  # 100 MB of objects, kept in the installed library
  # SDL's own file names the DLL build's flags; the game links the static library and provides
  # its own main.
  cat >"$prefix/lib/pkgconfig/sdl2.pc" <<PC
Name: sdl2
Description: SDL2 $version, static
Version: ${version%%+*}
Cflags: -I\${pcfiledir}/../../include/SDL2 -DSDL_MAIN_HANDLED
Libs: -lSDL2 -lm -lkernel32 -luser32 -lgdi32 -lwinmm -limm32 -lole32 -loleaut32 -lversion -luuid -ladvapi32 -lsetupapi -lshell32 -ldinput8
PC
}

dependency zlib zlib zlib1g-dev
dependency libpng libpng1.6 libpng-dev
dependency adplug adplug libadplug-dev
dependency cli11 cli11 libcli11-dev
dependency sdl2 libsdl2 libsdl2-dev

# ---- The program and its packages -------------------------------------------------------------
werror=OFF
[[ "${CI:-}" == true ]] && werror=ON
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
export PKG_CONFIG_PATH=""
cmake -S "$root" -B "$out/cmake" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKUVO_BENCH=OFF -DKUVO_WERROR=$werror -DKUVO_SKIP="tools;tests" \
  -DKUVO_NATIVE_BUILD="$native" >/dev/null
cmake --build "$out/cmake" -j "$jobs" -- --no-print-directory | sed "/Built target/d"
(cd "$out/cmake" && cpack -G "ZIP;NSIS" -B "$out/packages" >/dev/null)
name=$(cd "$out/packages" && ls kuvo-*-win64.zip)
cp "$out/packages/$name" "$out/packages/${name%.zip}.exe" "$out/"
# The program as it runs unpacked, for the tests.
rm -rf "$out/kuvo" && mkdir -p "$out/kuvo"
(cd "$out/kuvo" && cmake -E tar xf "$out/$name" && mv "${name%.zip}"/* . && rmdir "${name%.zip}")
echo "build-windows: $out/$name and $out/${name%.zip}.exe"
