#!/usr/bin/env bash
# Installs the Debian packages of scripts/packages.txt that are missing (through sudo when not
# root). Safe to run again: it does nothing when all are there. A name with CLANG_MAJOR in it is
# that of the release's own clang (14 on Debian 12, 19 on Debian 13), so the list serves every
# release; it is installed once clang is there to ask.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
updated=false

install_missing() {
  local missing=()
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! $updated; then
    "${sudo_cmd[@]}" apt-get update -q
    updated=true
  fi
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

mapfile -t wanted < <(grep -v '^\s*#' scripts/packages.txt | sed 's/\s*#.*//; /^\s*$/d')
plain=() by_clang=()
for pkg in "${wanted[@]}"; do
  if [[ $pkg == *CLANG_MAJOR* ]]; then by_clang+=("$pkg"); else plain+=("$pkg"); fi
done
install_missing "${plain[@]}"
if ((${#by_clang[@]})); then
  clang_major=$(clang -dumpversion | cut -d. -f1)
  install_missing "${by_clang[@]//CLANG_MAJOR/$clang_major}"
fi
