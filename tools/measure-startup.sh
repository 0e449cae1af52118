#!/usr/bin/env bash
# Start-up figures of Tessary, beside the least an SDL2 program does to show
# a software window (tools/startup/bare_window.c), on the same X server with
# the runs interleaved.
#
# Usage: tools/measure-startup.sh [build-folder] [runs]
#
# Prints three lines:
#   runs=N first_frame_ms_median=… processing_ms_median=…
#       medians of `tessary --measure-startup` (its own clock);
#   bare    map_ms=… paint_ms=… rss_kb=… faults=… run_ms=…
#   tessary map_ms=… paint_ms=… rss_kb=… faults=… run_ms=… (ratios to bare …)
#       medians seen from outside (tools/startup/observe.c): when the window
#       was mapped and first painted after the program started, and its
#       resident memory, page faults and the whole process's CPU time at that paint
#       (the CPU time says more than the clock on a busy machine).
# Without a DISPLAY it starts its own virtual X server for the runs.
set -euo pipefail
build=${1:-build}
runs=${2:-15}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$runs"
fi
here=$(cd "$(dirname "$0")" && pwd)
tools="$build/startup"
mkdir -p "$tools"
cc -O2 -Wall -Wextra -o "$tools/observe" "$here/startup/observe.c" "$here/startup/watch.c" \
  $(pkg-config --cflags --libs x11 xdamage)
cc -O2 -o "$tools/bare_window" "$here/startup/bare_window.c" $(pkg-config --cflags --libs sdl2)
# A copy of the program in a folder of its own: it keeps settings.toml and
# session.toml beside itself, so the runs start from the defaults (dark
# theme) and leave the build folder alone.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp "$build/tessary" "$home/tessary"

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
field() { sed -E "s/.*$1=([-0-9.]+).*/\\1/" <<<"$2"; }

first=(); proc=()
declare -A seen
"$home/tessary" --measure-startup >/dev/null  # warm the page cache
"$tools/observe" 211E1B "$tools/bare_window" >/dev/null || true
for ((i = 0; i < runs; i++)); do
  line=$("$home/tessary" --measure-startup)
  first+=("$(field first_frame_ms "$line")")
  proc+=("$(field processing_ms "$line")")
  for who in bare tessary; do
    if [[ $who == bare ]]; then prog="$tools/bare_window"; else prog="$home/tessary"; fi
    out=$("$tools/observe" 211E1B "$prog") || continue
    for f in map_ms paint_ms rss_kb faults run_ms; do seen[$who.$f]+="$(field $f "$out") "; done
  done
done
echo "runs=$runs first_frame_ms_median=$(median "${first[@]}") processing_ms_median=$(median "${proc[@]}")"
declare -A med
for who in bare tessary; do
  printf '%-7s' "$who"
  for f in map_ms paint_ms rss_kb faults run_ms; do
    # shellcheck disable=SC2086
    med[$who.$f]=$(median ${seen[$who.$f]})
    printf ' %s=%s' "$f" "${med[$who.$f]}"
  done
  if [[ $who == tessary ]]; then
    printf ' (ratios to bare:'
    for f in map_ms paint_ms rss_kb faults run_ms; do
      printf ' %s %.2f' "${f%_*}" "$(awk -v a="${med[tessary.$f]}" -v b="${med[bare.$f]}" 'BEGIN {print a / b}')"
    done
    printf ')'
  fi
  echo
done
