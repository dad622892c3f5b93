#!/bin/bash
# wine-session.sh CMD...: runs CMD inside a fresh Wine prefix with one persistent wineserver, so
# that each program started under Wine costs milliseconds instead of seconds, and leaves no
# server behind. Exits with CMD's exit code.
set -euo pipefail

if [[ $# -eq 0 ]]; then
  echo "usage: scripts/wine-session.sh CMD..." >&2
  exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
session="$root/build/wine"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

export WINEPREFIX="$session/prefix"
export WINEDEBUG=-all

stop_server() {
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
}

rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
trap stop_server EXIT

echo "wine-session: preparing $WINEPREFIX" >&2
"$wine" wineboot -u >"$session/wineboot.log" 2>&1
# wineboot leaves its own short-lived server behind; the persistent one can only start after it.
"$wineserver" -w
"$wineserver" -p
# The first program of a session pays for loading Wine's core; do it before anything is timed.
"$wine" cmd /c exit >/dev/null 2>&1 || true

status=0
"$@" || status=$?
exit "$status"
