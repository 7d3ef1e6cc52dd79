#!/usr/bin/env bash
# This tree on Debian 13 ("trixie") from another Debian machine, in a Debian 13 system made from
# Debian's archive with debootstrap (build/debian13/root), which installs what the build needs:
#   debian13.sh test      the test command's Debian 13 leg: builds the default preset, runs its
#                         tests, packages the build and installs the package there with apt
#   debian13.sh package   scripts/package.sh in there: Debian 13's package, and its screenshot,
#                         land in this folder
# Making and entering that system needs root; without it the script says so and does nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
task=${1:-test}
case $task in
  test | package) ;;
  *)
    echo "usage: $0 [test|package]" >&2
    exit 2
    ;;
esac

if [ "$(id -u)" -ne 0 ]; then
  echo "== Debian 13 $task skipped: making a Debian 13 system needs root"
  exit 0
fi
if [ "$task" = test ] && grep -qx 'VERSION_CODENAME=trixie' /etc/os-release; then
  echo "== Debian 13 leg: this machine is Debian 13, and the tests above ran on it"
  exit 0
fi

root=$top/build/debian13/root
mirror=${BREVANT_DEBIAN_MIRROR:-http://deb.debian.org/debian}
if [ ! -x "$root/usr/bin/apt-get" ]; then
  echo "== Debian 13 leg: making a Debian 13 system in $root"
  rm -rf "$root"
  mkdir -p "$root"
  debootstrap --variant=minbase trixie "$root" "$mirror" >"$top/build/debian13/debootstrap.log" 2>&1 ||
    { tail -20 "$top/build/debian13/debootstrap.log" >&2; exit 1; }
fi

# Mounts of the system's own, never the machine's /dev: debootstrap made the system's device
# nodes, so removing the folder, even while something is still mounted there, can delete nothing
# of the machine's. /dev/shm (the browser tests' Chromium needs it) and /dev/pts are fresh ones.
mounts=(proc sys dev/shm dev/pts)
unmount() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "$root/${mounts[i]}" 2>/dev/null || umount -l "$root/${mounts[i]}" 2>/dev/null || true
  done
}
trap unmount EXIT
unmount
mkdir -p "$root/dev/shm" "$root/dev/pts"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"

# This tree as it stands, uncommitted changes included; the build folder in there is kept
# between runs, so that a second run builds only what changed.
src=$root/src/brevant
mkdir -p "$src"
find "$src" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf - | tar -xf - -C "$src"

in_system() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /src/brevant && $1"
}
if [ "$task" = package ]; then
  echo "== Debian 13: the package"
  in_system "rm -f brevant_*.deb brevant-*-main-window.png && scripts/package.sh"
  cp "$src"/brevant_*.deb "$src"/brevant-*-main-window.png .
  echo "Debian 13's package: $top/$(basename "$src"/brevant_*.deb)"
  exit 0
fi
version=$(sed -n 's/^project(Brevant VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
echo "== Debian 13 leg: build, tests and the package of $version"
in_system "scripts/setup.sh default && ctest --preset default -j2 &&
           tests/package/apt_install_check.sh build/default $version"
