#!/usr/bin/env bash
# Prints the wine prefix the Windows tests start from, made once into the
# cache (some 30 s and 700 MB: wine copies its DLLs in), one per wine
# version:
#
#   tools/windows/wine-prefix.sh
#
# Test runs take a copy of their own (tools/windows/run-tests.sh), so this one
# is never written to after it is made.
set -euo pipefail
cache=${TSRY_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tessary/windows}
wine=/usr/lib/wine/wine64
[[ -x "$wine" ]] || wine=$(command -v wine64 || command -v wine)
wineserver=$(dirname "$wine")/wineserver
[[ -x "$wineserver" ]] || wineserver=$(command -v wineserver)
# One per wine version and content of this script.
version=$("$wine" --version | tr -c 'A-Za-z0-9.\n' '-')
prefix=$cache/wine-prefix-$version-$(sha256sum "$0" | cut -c1-8)
if [[ ! -f "$prefix/.complete" ]]; then
  mkdir -p "$cache"
  exec 9>"$cache/.lock-wine-prefix"
  flock 9
  if [[ ! -f "$prefix/.complete" ]]; then
    echo "== making the wine prefix $prefix" >&2
    rm -rf "$prefix"
    WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
      "$wine" wineboot --init >/dev/null 2>&1
    setting() { WINEPREFIX=$prefix WINEDEBUG=-all "$wine" "$@" >/dev/null 2>&1; }
    # The program is for Windows 10 and later (wine says Windows 7 otherwise).
    setting winecfg /v win10
    # No window manager runs on the tests' X server: wine would wait 2 s at
    # every window it hides or destroys for one to confirm it. Windows not
    # managed by one are drawn and placed by wine itself.
    setting reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
    # A test program that crashes prints wine's backtrace and ends, instead
    # of waiting in the crash dialog until the test's time limit.
    setting reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
    WINEPREFIX=$prefix "$wineserver" -w
    touch "$prefix/.complete"
  fi
fi
printf '%s\n' "$prefix"
