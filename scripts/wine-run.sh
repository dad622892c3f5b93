#!/bin/bash
# Runs a Windows program under wine64: the emulator through which ctest starts the cross-compiled
# tests. The prefix is the one the session set up (scripts/wine-session.sh); a run without one
# would quietly create and use ~/.wine, so it is refused.
if [[ -z "${WINEPREFIX:-}" ]]; then
  echo "wine-run.sh: WINEPREFIX is not set; run through scripts/wine-session.sh" >&2
  exit 125
fi
export WINEDEBUG=-all
exec /usr/lib/wine/wine64 "$@"
