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
# No debugging channels (unless the caller asks for some) but the memory
# manager's errors, which the start below reads; no Mono or Gecko installer
# prompts.
export WINEDEBUG=${WINEDEBUG:--all},err+virtual
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=/usr/lib/wine/wine64
[[ -x "$wine" ]] || wine=$(command -v wine64 || command -v wine)

# About one start in a few thousand, wine finds the address of the shared
# user data (0x7ffe0000) taken before the program's first instruction and
# ends with status 1, saying so on the memory manager's error channel (and
# saying nothing under WINEDEBUG=-all) as the first line of its error
# output. Such a start ran nothing, so it is made again, at most twice;
# every other ending is the program's own.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2 3; do
  status=0
  exec 3> >(tee "$errors" >&2)
  copier=$!
  "$wine" "$@" 2>&3 3>&- || status=$?
  # The copy of the error output is complete once tee has ended.
  exec 3>&-
  wait "$copier" || true
  if [[ $status -eq 1 && $attempt -lt 3 ]] &&
    head -n 1 "$errors" | grep -q "failed to map the shared user data"; then
    echo "wine-run.sh: wine could not map the program's shared user data; starting it again" >&2
    continue
  fi
  exit "$status"
done
