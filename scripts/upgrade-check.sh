#!/usr/bin/env bash
# Upgrades as a user meets them, with real Debian packages installed by dpkg on this machine:
# the package of a built tree is installed, the program runs once and installs its default
# files, the user edits SiteURL.plist, and two rebuilt packages whose default files are newer
# (some changed in content, some only in date) are installed over it in turn, the program
# running after each. Checks that the user's edits stay in effect, that an untouched default
# takes the new version's, that a changed default lands beside an edited file as "<name>_new"
# and that the window is told so once.
#
# Needs root and dpkg, and installs and removes the package "brevant", so no test or CI job runs
# it; it refuses to start when that package is already installed.
#   scripts/upgrade-check.sh [BUILD_DIR]    BUILD_DIR defaults to build/default, with brevant built
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$top/build/default}")
work=$(mktemp -d "${TMPDIR:-/tmp}/brevant-upgrade.XXXXXX")
home=$work/home
support="$home/Library/Application Support/quillfen_brevant"
installed_here=false

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cleanup() {
  if $installed_here; then
    dpkg --purge brevant >"$work/purge.log" 2>&1 || cat "$work/purge.log" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

[ "$(id -u)" = 0 ] || fail "run as root: the packages are installed with dpkg -i"
if dpkg-query -W -f '${Status}' brevant 2>/dev/null | grep -q installed; then
  fail "the package brevant is installed already; remove it first"
fi
[ -x "$build/bin/brevant" ] || fail "no program in $build/bin; build the target brevant first"

# The first package, as scripts/package.sh makes it.
cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
first=$(find "$work/cpack" -maxdepth 1 -name 'brevant_*.deb')
[ -f "$first" ] || fail "cpack made no package"
version=$(dpkg-deb -f "$first" Version)

# A rebuilt package: the first one's tree with the named default files changed, every file
# dated now, a higher version and its checksums made anew.
rebuilt() { # suffix, default file names to change...
  local suffix=$1 tree=$work/tree-$1
  shift
  dpkg-deb -R "$first" "$tree"
  for name in "$@"; do
    sed -i "s|</dict>|\t<key>added in $suffix</key>\n\t<string>$suffix</string>\n</dict>|" \
      "$tree/usr/share/quillfen_brevant/$name"
  done
  find "$tree" -path "$tree/DEBIAN" -prune -o -type f -exec touch {} +
  sed -i "s/^Version: .*/Version: $version+$suffix/" "$tree/DEBIAN/control"
  (cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
  dpkg-deb --root-owner-group -b "$tree" "$work/brevant_$version+$suffix.deb" >/dev/null
  echo "$work/brevant_$version+$suffix.deb"
}

install_package() {
  dpkg -i "$1" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i $1"; }
  installed_here=true
  echo "installed $(dpkg-query -W -f '${Version}' brevant)"
}

# Starts the installed program without a display in the test home and ends it once its window
# is up; what it logged is in $work/launch.log.
launch() {
  HOME=$home QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime \
    /usr/bin/brevant >/dev/null 2>"$work/launch.log" &
  local pid=$! tries=0
  until grep -q 'does not support raise' "$work/launch.log"; do
    tries=$((tries + 1))
    ((tries < 300)) || { kill "$pid"; cat "$work/launch.log" >&2; fail "no window after 30 s"; }
    sleep 0.1
  done
  kill -TERM "$pid"
  wait "$pid" || true
}

package_default() { # file name
  echo "/usr/share/quillfen_brevant/$1"
}

expect_same() { # what, file, expected file
  cmp -s "$2" "$3" || fail "$1: $2 differs from $3"
}

expect_announced() { # count, file names the announcement names
  local count
  count=$(grep -c 'Kept the edited' "$work/launch.log" || true)
  [ "$count" = "$1" ] || fail "expected $1 notice(s) of a default put beside an edit, got $count"
  for name in "${@:2}"; do
    grep -q "Kept the edited $support/$name in effect" "$work/launch.log" ||
      fail "no notice for $name"
  done
}

user_edit() { # file name, from, to
  sed -i "s|$2|$3|" "$support/$1"
  cp "$support/$1" "$work/edited-$1"
}

mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
second=$(rebuilt upgrade2 SiteURL.plist EngineeringQueryText.plist)
third=$(rebuilt upgrade3 SiteURL.plist IndividualQueryText.plist)

echo "== $(basename "$first"): first launch installs the defaults"
install_package "$first"
launch
for name in EngineeringQueryText IndividualQueryText JiraUsers SiteURL; do
  expect_same "first launch" "$support/$name.plist" "$(package_default "$name.plist")"
done
expect_announced 0
user_edit SiteURL.plist jira.example.com jira.users-company.example

echo "== $(basename "$second"): SiteURL.plist edited and changed, EngineeringQueryText.plist changed"
install_package "$second"
launch
expect_same "edited file" "$support/SiteURL.plist" "$work/edited-SiteURL.plist"
expect_same "new default beside" "$support/SiteURL.plist_new" "$(package_default SiteURL.plist)"
expect_same "untouched file" "$support/EngineeringQueryText.plist" \
  "$(package_default EngineeringQueryText.plist)"
expect_announced 1 SiteURL.plist
launch
expect_announced 0
expect_same "edited file, second launch" "$support/SiteURL.plist" "$work/edited-SiteURL.plist"
user_edit JiraUsers.plist '<string>' '<string>x'

echo "== $(basename "$third"): SiteURL.plist changed again, JiraUsers.plist edited, newer only"
install_package "$third"
launch
expect_same "edited file" "$support/SiteURL.plist" "$work/edited-SiteURL.plist"
expect_same "newest default beside" "$support/SiteURL.plist_new" "$(package_default SiteURL.plist)"
expect_same "edited, default unchanged" "$support/JiraUsers.plist" "$work/edited-JiraUsers.plist"
[ ! -e "$support/JiraUsers.plist_new" ] || fail "a default unchanged in content was put beside"
expect_same "untouched file" "$support/IndividualQueryText.plist" \
  "$(package_default IndividualQueryText.plist)"
expect_same "untouched file, from the second package" "$support/EngineeringQueryText.plist" \
  "$(package_default EngineeringQueryText.plist)"
expect_announced 1 SiteURL.plist
launch
expect_announced 0
leftovers=$(find "$support" -name '*_orig' -o -name temp)
[ -z "$leftovers" ] || fail "backups by date were made: $leftovers"
echo "PASS: three packages, $version to $version+upgrade3; the user's edits stayed in effect"
