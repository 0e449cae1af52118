#!/usr/bin/env bash
# Runs a Windows program under wine: CTest's emulator for the Windows build
# (cmake/mingw-w64-x86_64.cmake), and what the test discovery lists the
# tests with. tools/windows/run-tests.sh sets the scene (WINEPREFIX, an X
# server in DISPLAY, a wineserver that stays up for the run).
#
#   tools/windows/wine-run.sh program.exe [arguments...]
set -euo pipefail
if [[ -z "${WINEPREFIX:-}" ]]; then
  echo "wine-run.sh: WINEPREFIX is not set (run the Windows tests with make test-windows)" >&2
  exit 125
fi
# No debugging channels; no Mono or Gecko installer prompts.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=/usr/lib/wine/wine64
[[ -x "$wine" ]] || wine=$(command -v wine64 || command -v wine)
exec "$wine" "$@"
