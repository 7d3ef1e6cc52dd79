#!/usr/bin/env bash
# Packages a built tree, installs the package with apt as a user would (apt must find every
# library it depends on in this release's archive), checks that the installed program answers
# --version and opens its window, then removes the package again. As root only: it changes the
# system's installed packages, so the test command runs it on the machine it builds on, and in
# the Debian 13 system it makes.
#   apt_install_check.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd) version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/brevant-apt.XXXXXX")
installed=false
finish() {
  if $installed; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q brevant >/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if dpkg-query -W -f='${Status}' brevant 2>/dev/null | grep -q 'install ok installed'; then
  echo "apt install check skipped: a package brevant is installed here already, and stays"
  exit 0
fi
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(find "$work" -maxdepth 1 -name "brevant_${version}*.deb")
[ -f "$deb" ] || fail "no package among: $(ls "$work")"
echo "== apt install ./$(basename "$deb")"
installed=true
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt could not install the package"; }

[ "$(/usr/bin/brevant --version)" = "brevant $version" ] || fail "--version: $(/usr/bin/brevant --version)"

# The installed program on a display of its own, in a throwaway home: its main window must open.
home=$work/home
mkdir -p "$home"
export HOME=$home QT_QPA_PLATFORM=xcb
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  /usr/bin/brevant >"$HOME/brevant.log" 2>&1 &
  pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name "^Brevant$" | head -n 1) || true
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  [ -n "$window" ] || { cat "$HOME/brevant.log" >&2; exit 1; }
' || fail "the installed program showed no window"
echo "PASS: $(basename "$deb") installed with apt, its window opened, removed again"
