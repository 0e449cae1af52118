#!/usr/bin/env bash
# Where the resident memory at the first paint is, program beside the bare
# SDL2 window (tools/startup/bare_window.c): the medians over the runs of
# each mapping's resident kB, read from /proc/PID/smaps by observe while the
# program is stopped at its first paint (summed up by sum-smaps.sh).
#
# Usage: tools/startup/rss-by-mapping.sh [build-folder] [runs] [program]
# (program: the Tessary binary to measure, build-folder/tessary by default)
set -euo pipefail
build=${1:-build}
runs=${2:-5}
prog=${3:-$build/tessary}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$runs" "$prog"
fi
here=$(cd "$(dirname "$0")" && pwd)
tools="$build/startup"
mkdir -p "$tools"
cc -O2 -Wall -Wextra -o "$tools/observe" "$here/observe.c" "$here/watch.c" \
  $(pkg-config --cflags --libs x11 xdamage)
cc -O2 -o "$tools/bare_window" "$here/bare_window.c" $(pkg-config --cflags --libs sdl2)
# The program runs from a folder of its own, so it starts from the defaults.
home=$(mktemp -d)
echo "smaps in $home" >&2
trap '[[ -n "${KEEP_SMAPS:-}" ]] || rm -rf "$home"' EXIT
cp "$prog" "$home/tessary"
"$home/tessary" --measure-startup >/dev/null  # warm the page cache
for ((i = 0; i < runs; i++)); do
  OBSERVE_SMAPS="$home/bare.$i" "$tools/observe" 211E1B "$tools/bare_window" >/dev/null || true
  OBSERVE_SMAPS="$home/tessary.$i" "$tools/observe" 211E1B "$home/tessary" >/dev/null || true
done
"$here/sum-smaps.sh" "$home" "$runs"
