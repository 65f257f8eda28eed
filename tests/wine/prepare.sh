#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Everything the Wine tests stand on: the Windows build and its packages, a Wine prefix, and
# the native build's picture, sound and exits to hold the Windows program against.
#   prepare.sh NATIVE_BUILD WINDOWS_BUILD WEB_REFERENCE WORK
# The libraries built for Windows and the prefix are kept in WINDOWS_BUILD, so a second run
# rebuilds only the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$1 windows=$2 reference=$3 work=$4

"$root/scripts/build-windows.sh" "$native" "$windows"

# Wine's first start fills a prefix, which takes most of a minute; it is made once for each
# version of Wine, without the .NET and browser add-ons Wine would offer to download.
prefix="$windows/wineprefix"
stamp="$prefix/.kuvo-wine-version"
version=$(wine --version)
if [[ ! -f "$stamp" || "$(cat "$stamp")" != "$version" ]]; then
  rm -rf "$prefix"
  WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
  WINEPREFIX="$prefix" wineserver -w
  echo "$version" >"$stamp"
fi

rm -rf "$work" && mkdir -p "$work/reference" "$work/cases"
"$reference" pictures 42 "$work/reference"
"$reference" song 20 "$work/reference"
"$reference" exits "$work/cases" "$work/reference"
