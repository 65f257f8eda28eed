#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What `make install` and `make uninstall` do with a built tree.
#   scripts/install-tree.sh install BUILD RECORD   cmake --install BUILD (DESTDIR applies), and
#                                                   note in RECORD what it put where
#   scripts/install-tree.sh uninstall RECORD        remove those files, then every folder the
#                                                   install made, if nothing else is in it now
# The folders are noted before the install: a folder that was there already (share/man, bin)
# is never taken away, even when it is empty afterwards.
set -euo pipefail

case "${1:-}" in
install)
  build=$2 record=$3
  mkdir -p "$record"
  # A trial install into a scratch folder gives the folders the real one will need.
  stage="$record/stage"
  rm -rf "$stage"
  DESTDIR="$stage" cmake --install "$build" >/dev/null
  (cd "$stage" && find . -mindepth 1 -type d -printf '/%P\n') | sort | while IFS= read -r folder; do
    [[ -e "${DESTDIR:-}$folder" ]] || printf '%s\n' "${DESTDIR:-}$folder"
  done >"$record/created-folders.part"
  rm -rf "$stage"
  cmake --install "$build"
  sed "s|^|${DESTDIR:-}|" "$build/install_manifest.txt" >"$record/installed-files.txt"
  mv "$record/created-folders.part" "$record/created-folders.txt"
  ;;
uninstall)
  record=$2
  [[ -f "$record/installed-files.txt" ]] || { echo "nothing installed from $record"; exit 1; }
  xargs -d '\n' rm -f <"$record/installed-files.txt"
  # Deepest first, so a folder is empty by the time its parent is tried.
  if [[ -f "$record/created-folders.txt" ]]; then
    sort -r "$record/created-folders.txt" | while IFS= read -r folder; do
      [[ -d "$folder" ]] && rmdir --ignore-fail-on-non-empty "$folder"
    done
  fi
  rm -f "$record/installed-files.txt" "$record/created-folders.txt"
  ;;
*)
  echo "usage: $0 install BUILD RECORD | uninstall RECORD" >&2
  exit 2
  ;;
esac
