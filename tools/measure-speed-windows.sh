#!/usr/bin/env bash
# Speed of the Windows program under wine, beside the least a Win32 program
# does to show a window (tools/windows/bare_window.c: CreateWindowExW and one
# StretchDIBits of a filled frame), on the same X server, with the runs
# interleaved and one wineserver kept up for all of them:
#
#   tools/measure-speed-windows.sh [windows-build-folder] [runs]
#
# Prints, as medians over the runs:
#   measured   first_frame_ms, processing_ms of `tessary.exe --measure-startup`
#              (its own clock, from its main to its first frame);
#   bare/tessary paint_ms rss_kb run_ms: seen from outside
#              (tools/startup/observe.c), the start of wine's process to the
#              first paint of the window's centre in the dark background,
#              and the resident memory and CPU time of the program's wine
#              process at that paint; the ratio to the bare window beside
#              each, with the start-up goal (<= 1.2x);
#   key        an XTEST key press to the first change of the window's pixels
#              (tools/startup/note_probe.c, 20 keys a run) in a small note,
#              beside the bare window answering keys (one band per key).
# The prefix is a copy of the tests' one (tools/windows/wine-prefix.sh), its
# Fonts folder holding the free fonts the Linux build uses under the
# interface fonts' file names. Without a DISPLAY it starts its own X server.
set -euo pipefail
build=$(cd "${1:-build-windows}" && pwd)
runs=${2:-9}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$runs"
fi
here=$(cd "$(dirname "$0")" && pwd)
[[ -f "$build/tessary.exe" ]] || {
  echo "no $build/tessary.exe (make windows builds it)" >&2
  exit 1
}
tools="$build/startup"
mkdir -p "$tools"
src="$here/startup"
cc -O2 -Wall -Wextra -o "$tools/observe" "$src/observe.c" "$src/watch.c" \
  $(pkg-config --cflags --libs x11 xdamage)
cc -O2 -Wall -Wextra -o "$tools/note_probe" "$src/note_probe.c" "$src/watch.c" \
  $(pkg-config --cflags --libs x11 xdamage xtst)
x86_64-w64-mingw32-gcc-posix -O2 -Wall -Wextra -mwindows -static \
  -o "$tools/bare_window.exe" "$here/windows/bare_window.c"

template=$("$here/windows/wine-prefix.sh")
dir=$(mktemp -d)
export WINEPREFIX=$dir/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[[ -x "$wine" ]] || wine=$(command -v wine64 || command -v wine)
wineserver=$(dirname "$wine")/wineserver
[[ -x "$wineserver" ]] || wineserver=$(command -v wineserver)
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
cp -al "$template" "$WINEPREFIX" 2>/dev/null || { rm -rf "$WINEPREFIX"; cp -a "$template" "$WINEPREFIX"; }
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
noto=/usr/share/fonts/truetype/noto dejavu=/usr/share/fonts/truetype/dejavu
cp "$noto/NotoSans-Regular.ttf" "$fonts/segoeui.ttf"
cp "$noto/NotoSans-Bold.ttf" "$fonts/segoeuib.ttf"
cp "$noto/NotoSans-Italic.ttf" "$fonts/segoeuii.ttf"
cp "$dejavu/DejaVuSans.ttf" "$fonts/seguisym.ttf"
cp "$dejavu/DejaVuSansMono.ttf" "$fonts/consola.ttf"
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true

# The program as a copy in a folder of its own (settings.toml and
# session.toml are made beside it), with autosave off.
mkdir -p "$dir/bin" "$dir/small"
cp "$build/tessary.exe" "$dir/bin/tessary.exe"
settings() { printf 'autosave = false\n' >"$dir/bin/settings.toml"; rm -f "$dir/bin/session.toml"; }
for i in $(seq 60); do printf 'Line %d of a small note, with **some** words.\n\n' "$i"; done >"$dir/small/small.md"
small_win="Z:${dir//\//\\}\\small\\small.md"

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
field() { sed -E "s/.*[ ^]$1=([-0-9.]+).*/\\1/" <<<" $2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
declare -A seen

settings
"$wine" "$dir/bin/tessary.exe" --measure-startup >/dev/null 2>&1 || true  # warm the caches
"$tools/observe" 211E1B "$wine" "$tools/bare_window.exe" >/dev/null 2>&1 || true
echo "load before: $(uptime)"
for ((i = 0; i < runs; i++)); do
  settings
  line=$("$wine" "$dir/bin/tessary.exe" --measure-startup 2>/dev/null | tr -d '\r' | tr ',' ' ')
  seen[first]+="$(field first_frame_ms "$line") "
  seen[proc]+="$(field processing_ms "$line") "
  for who in bare tessary; do
    if [[ $who == bare ]]; then prog="$tools/bare_window.exe"; else prog="$dir/bin/tessary.exe"; fi
    settings
    out=$("$tools/observe" 211E1B "$wine" "$prog" 2>/dev/null) || continue
    for f in paint_ms rss_kb run_ms; do seen[$who.$f]+="$(field $f "$out") "; done
  done
  for who in bare tessary; do
    settings
    if [[ $who == bare ]]; then
      out=$("$tools/note_probe" 211E1B 20 0 "$wine" "$tools/bare_window.exe" keys 2>/dev/null) || continue
    else
      out=$("$tools/note_probe" 211E1B 20 0 "$wine" "$dir/bin/tessary.exe" "$small_win" 2>/dev/null) || continue
    fi
    list=$(sed -nE 's/.* key_list=([-0-9.,]+).*/\1/p' <<<"$out")
    [[ -n $list && $list != - ]] && seen[$who.keys]+="${list//,/ } "
  done
done
echo "load after: $(uptime)"
# shellcheck disable=SC2086
echo "runs=$runs measured first_frame_ms=$(median ${seen[first]}) processing_ms=$(median ${seen[proc]})"
for who in bare tessary; do
  line="$who"
  for f in paint_ms rss_kb run_ms; do
    # shellcheck disable=SC2086
    m=$(median ${seen[$who.$f]:-0})
    declare "med_${who}_$f=$m"
    line+=" $f=$m"
  done
  echo "$line"
done
# shellcheck disable=SC2154
r=$(ratio "$med_tessary_paint_ms" "$med_bare_paint_ms")
echo "startup_ratio=$r (goal <= 1.2: $(awk -v r="$r" 'BEGIN { print (r != "-" && r <= 1.2) ? "met" : "not met" }')) rss_ratio=$(ratio "$med_tessary_rss_kb" "$med_bare_rss_kb") cpu_ratio=$(ratio "$med_tessary_run_ms" "$med_bare_run_ms")"
for who in bare tessary; do
  # shellcheck disable=SC2086
  echo "key_to_pixels_$who median=$(median ${seen[$who.keys]:-0}) ms p95=$(printf '%s\n' ${seen[$who.keys]:-0} | sort -g | awk '{a[NR]=$1} END {i=int(NR*0.95+0.5); if (i<1) i=1; print a[i]}') ms"
done
