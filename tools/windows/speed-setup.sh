# The ground the wine measurements stand on (sourced by
# tools/measure-speed-windows.sh and tools/windows/rss-by-mapping.sh, with
# $build, the Windows build folder, and $here, tools/, set): the probes
# (tools/startup/observe.c, note_probe.c) and the bare Win32 window
# (tools/windows/bare_window.c) built into $build/startup; a prefix copied
# from the tests' one (tools/windows/wine-prefix.sh), its Fonts folder
# holding the free fonts the Linux build uses under the interface fonts'
# file names; one wineserver kept up for all the runs; the program as a copy
# in $dir/bin (settings.toml and session.toml are made beside it) and a
# small note in $dir/small. Defines `settings` (autosave off, no session),
# `median`, `field`, `ratio` and `p95`; the wineserver and $dir go at exit.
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
  [[ -n "${KEEP_SMAPS:-}" ]] || rm -rf "$dir"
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

mkdir -p "$dir/bin" "$dir/small"
cp "$build/tessary.exe" "$dir/bin/tessary.exe"
settings() { printf 'autosave = false\n' >"$dir/bin/settings.toml"; rm -f "$dir/bin/session.toml"; }
for i in $(seq 60); do printf 'Line %d of a small note, with **some** words.\n\n' "$i"; done >"$dir/small/small.md"
small_win="Z:${dir//\//\\}\\small\\small.md"

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
p95() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {i=int(NR*0.95+0.5); if (i<1) i=1; print a[i]}'; }
field() { sed -E "s/.*[ ^]$1=([-0-9.]+).*/\\1/" <<<" $2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
# The 1-minute load average, for the line of each run.
load1() { cut -d' ' -f1 /proc/loadavg; }

# Both programs run once before any figure, so the runs find wine's files
# and the program's in the page cache.
settings
"$wine" "$dir/bin/tessary.exe" --measure-startup >/dev/null 2>&1 || true
"$tools/observe" 211E1B "$wine" "$tools/bare_window.exe" >/dev/null 2>&1 || true
