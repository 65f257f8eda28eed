#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The browser tests' driver, puppeteer-core, from the npm registry into web/node_modules at the
# versions web/package-lock.json pins. It drives the system's Chromium and downloads none.
set -euo pipefail
web=$(cd "$(dirname "$0")/../web" && pwd)
if ! command -v npm >/dev/null; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "web-test-deps: npm is missing; install it with: sudo apt-get install -y npm" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends npm
fi
# Already installed at the pinned versions: nothing to do.
if [[ -f "$web/node_modules/.package-lock.json" &&
      "$web/node_modules/.package-lock.json" -nt "$web/package-lock.json" ]]; then
  exit 0
fi
export PUPPETEER_SKIP_DOWNLOAD=1
(cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
