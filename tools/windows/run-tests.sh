#!/usr/bin/env bash
# Runs the Windows tests (label "windows") of a Windows build under wine, on
# an X server of their own (Xvfb), whatever display is around:
#
#   tools/windows/run-tests.sh [build-folder] [ctest arguments...]
#
# The build folder keeps a wine prefix of its own, copied once from the one
# in the cache (tools/windows/wine-prefix.sh); one wineserver serves the
# whole run, so each test program starts in a fraction of a second instead
# of paying wine's start-up.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-windows}" && pwd)
shift || true

template=$("$here/wine-prefix.sh")
export WINEPREFIX=$build/wine-prefix
if [[ ! -f "$WINEPREFIX/.complete" || "$(cat "$WINEPREFIX/.template" 2>/dev/null)" != "$template" ]]; then
  rm -rf "$WINEPREFIX"
  # Hard links where the cache is on the same file system, but registry
  # files of its own: wine writes a registry file that has other links in
  # place (to keep the links), which would carry a test's settings into the
  # cached prefix and every copy of it.
  if cp -al "$template" "$WINEPREFIX" 2>/dev/null; then
    for reg in "$template"/*.reg; do
      cp --remove-destination "$reg" "$WINEPREFIX/${reg##*/}"
    done
  else
    rm -rf "$WINEPREFIX"
    cp -a "$template" "$WINEPREFIX"
  fi
  printf '%s\n' "$template" >"$WINEPREFIX/.template"
fi
# A fresh prefix's Windows Fonts folder is empty: the interface fonts'
# files are given the free fonts the Linux build stands in with, under the
# Windows names the program reads, and CJK, emoji and symbol fonts are
# installed beside them for the fallback.
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
while read -r name source; do
  [[ -f "$fonts/$name" ]] || cp "$source" "$fonts/$name"
done <<'EOF_FONTS'
segoeui.ttf /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
segoeuib.ttf /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
segoeuii.ttf /usr/share/fonts/truetype/noto/NotoSans-Italic.ttf
seguisym.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
consola.ttf /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
NotoSansCJK-Regular.ttc /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
NotoColorEmoji.ttf /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
NotoSansSymbols2-Regular.ttf /usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf
EOF_FONTS
wine=/usr/lib/wine/wine64
[[ -x "$wine" ]] || wine=$(command -v wine64 || command -v wine)
wineserver=$(dirname "$wine")/wineserver
[[ -x "$wineserver" ]] || wineserver=$(command -v wineserver)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

xvfb_pid=
cleanup() {
  local rc=$?
  "$wineserver" -k 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The X server picks a free display and says which once it listens. No key
# repeats (-r): a typing program starved between a key's press and its
# release on a busy machine would otherwise type that key twice.
display_file=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -r -screen 0 1280x1024x24 3>"$display_file" </dev/null >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s "$display_file" ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || {
    echo "Xvfb did not start" >&2
    exit 1
  }
  sleep 0.1
done
export DISPLAY=:$(head -n 1 "$display_file")
rm -f "$display_file"

# A wineserver left over from an interrupted run of this prefix goes; the
# run's own stays up until the end (-p). Wine's services, and the desktop's
# process (explorer.exe), start with the first program that needs them and
# keep its output open: started here with their output going nowhere, or
# CTest would wait for the end of a test's output until its time limit.
"$wineserver" -k 2>/dev/null || true
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true

cd "$build"
ctest --output-on-failure -j "$(nproc)" -L windows "$@"
