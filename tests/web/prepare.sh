#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Everything the browser tests stand on: the driver's package from the npm registry, the site,
# and the native build's pictures, sound and exits to hold the page against.
#   prepare.sh NATIVE_BUILD SITE WEB_REFERENCE WORK
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$1 site=$2 reference=$3 work=$4

"$root/scripts/web-test-deps.sh"
"$root/scripts/build-web.sh" "$native" "$site"

rm -rf "$work" && mkdir -p "$work/reference" "$work/cases"
"$reference" pictures 42 "$work/reference"
"$reference" song 6 "$work/reference"
"$reference" exits "$work/cases" "$work/reference"
