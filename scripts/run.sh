#!/usr/bin/env bash
# Builds the program and lets you try it end to end without a Jira of your own: a stand-in Jira
# server listens on a free port of 127.0.0.1, and the program runs in a throwaway home whose site
# addresses point at it. Only the program and the stand-in are built, and the terminal shows one
# line per stage: the compiler's, the server's and the program's output go to build/run.log.
# The server stops, and the throwaway home is removed, when the program quits. Options are the
# stand-in's (jira-standin --help), such as --export-cap 3 to have it cut its exports into pages
# of three issues, or --profile NAME to have it draw the pages of another Jira: classic (Jira 6/7,
# the default), datacenter (Data Center 8 to 10), basic (its Basic mode) or cloud. To use your
# own Jira, see "Using your own Jira" in README.md.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mkdir -p build
log="$top/build/run.log"
: >"$log"
echo "Brevant demo. Build, server and program output: $log"

stage_started=0
begin_stage() {
  stage_started=$(date +%s)
  printf '%s ...' "$1"
}
end_stage() {
  printf ' done (%d s)\n' $(($(date +%s) - stage_started))
}
fail_stage() {
  printf ' failed. The last lines of %s:\n' "$log"
  tail -n 25 "$log" >&2
  exit 1
}

begin_stage "[1/4] Debian packages"
scripts/install-packages.sh >>"$log" 2>&1 || fail_stage
end_stage

begin_stage "[2/4] Configuring"
launcher=()
if [ ! -f build/default/CMakeCache.txt ] && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake --preset default "${launcher[@]}" >>"$log" 2>&1 || fail_stage
end_stage

# Ninja's "[done/total]" counts become one line that keeps its place on a terminal.
begin_stage "[3/4] Building the program and the stand-in Jira"
show_progress() {
  local line
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if [ -t 1 ] && [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
      printf '\r[3/4] Building the program and the stand-in Jira ... %s of %s' \
        "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    fi
  done
}
cmake --build build/default --target brevant jira-standin 2>&1 | show_progress || fail_stage
[ -t 1 ] && printf '\r[3/4] Building the program and the stand-in Jira ...'
end_stage
bin="$top/build/default/bin"

begin_stage "[4/4] Starting the stand-in Jira"
demo_home=$(mktemp -d "${TMPDIR:-/tmp}/brevant-demo.XXXXXX")
standin_log="$demo_home/jira-standin.log"
"$bin/jira-standin" --port 0 "$@" >"$standin_log" 2>&1 &
standin_pid=$!
stop_standin() {
  kill "$standin_pid" 2>/dev/null || true
  wait "$standin_pid" 2>/dev/null || true
  cat "$standin_log" >>"$log" 2>/dev/null || true
  rm -rf "$demo_home"
}
trap stop_standin EXIT

# The server's first line names the address it picked.
base=""
for _ in $(seq 100); do
  base=$(sed -n 's/^Listening on //p' "$standin_log")
  [ -n "$base" ] && break
  kill -0 "$standin_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$base" ]; then
  cat "$standin_log" >>"$log"
  fail_stage
fi
end_stage

support="$demo_home/Library/Application Support/quillfen_brevant"
mkdir -p "$support" "$demo_home/Downloads"
cat >"$support/SiteURL.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>queryPage</key>
	<string>$base/issues/</string>
	<key>metricsPage</key>
	<string>$base/secure/Dashboard.jspa</string>
	<key>jiraLogin</key>
	<string>$base/login.jsp</string>
	<key>jiraSearch</key>
	<string>$base/issues/</string>
	<key>downloadCSV</key>
	<string>$base/issues/</string>
</dict>
</plist>
PLIST
# The site file counts as an edit of the installed default, so the program keeps it and has no
# new default to announce.
(cd "$top/build/default/share/quillfen_brevant" && md5sum -- *.plist) >"$support/.installed-defaults.md5"

# The web engine refuses to start its sandbox as root.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

echo "Stand-in Jira: $base (log in with any user name)."
echo "Throwaway home: $demo_home (exports land in its Downloads folder; removed on quit)."
echo "Ready in $SECONDS s. Brevant is starting; quit it to stop the stand-in."
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_DOWNLOAD_DIR \
  HOME="$demo_home" "$bin/brevant" >>"$log" 2>&1
