# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the cross builds: fetches Debian's own source package of a library at exactly the
# version of the -dev package the native build links, so every build of the game runs the same
# code. Nothing fetched is kept in the repository.
#
#   debian_source_version DEV_PACKAGE   -> prints the source version, fails when not installed
#   debian_source SOURCE VERSION FOLDER -> unpacks SOURCE=VERSION under FOLDER, prints its path
#
# When the archive no longer holds that exact version (a security update replaced it), the
# newest revision of the same upstream version that can be fetched is taken, and said on
# standard error.

debian_source_version() {
  local version
  version=$(dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || true)
  [[ -n "$version" ]] || { echo "$1 is not installed (make deps installs it)" >&2; return 1; }
  echo "$version"
}

# Source lists for the same archives the binary lists name, added once (as root).
debian_source_lists() {
  if [[ $(id -u) -ne 0 ]]; then
    echo "apt has no source lists; as root this script adds them itself" >&2
    return 1
  fi
  local list=/etc/apt/sources.list.d/kuvo-deb-src.sources f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ "$f" == "$list" ]] || { sed -n '/^Types: deb$/,/^$/p' "$f"; echo; }
  done | sed 's/^Types: deb$/Types: deb-src/' | cat -s >"$list"
  if [[ -f /etc/apt/sources.list ]]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      >/etc/apt/sources.list.d/kuvo-deb-src.list || true
  fi
  apt-get update -q >&2
}

debian_source_versions() {
  apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p'
}

debian_source() {
  local source=$1 version=$2 folder=$3 upstream=${2%-*} candidate
  [[ -n "$(debian_source_versions "$source")" ]] || debian_source_lists || return 1
  # The exact version first, then the same upstream version's revisions, newest first (a mirror
  # may list a security update whose files it does not hold).
  for candidate in $( (debian_source_versions "$source" | grep -xF "$version"
                       debian_source_versions "$source" | grep -F "$upstream-" | sort -rV) | awk '!seen[$0]++'); do
    rm -rf "$folder" && mkdir -p "$folder"
    if (cd "$folder" && apt-get source -q "$source=$candidate" >/dev/null 2>&1); then
      [[ "$candidate" == "$version" ]] || echo "$source $version is not in the archive; building $candidate" >&2
      find "$folder" -maxdepth 1 -mindepth 1 -type d | head -n 1
      return 0
    fi
  done
  echo "apt-get source $source=$version failed, and no revision of $upstream could be had" >&2
  return 1
}
