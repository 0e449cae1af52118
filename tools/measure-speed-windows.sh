#!/usr/bin/env bash
# Speed of the Windows program under wine, beside the least a Win32 program
# does to show a window (tools/windows/bare_window.c: CreateWindowExW and one
# StretchDIBits of a filled frame), on the same X server, with the runs
# interleaved and one wineserver kept up for all of them:
#
#   tools/measure-speed-windows.sh [windows-build-folder] [runs]
#
# Prints, as medians over the runs, each beside its floor from the same run:
#   measured   first_frame_ms, processing_ms of `tessary.exe --measure-startup`
#              (its own clock, from its main to its first frame);
#   bare/tessary paint_ms rss_kb run_ms inst_u inst_k: seen from outside
#              (tools/startup/observe.c), the start of wine's process to the
#              first paint of the window's centre in the dark background,
#              the resident memory and CPU time of the program's wine
#              process at that paint, and (with perf) the millions of
#              instructions it ran to that paint in user space and in the
#              kernel, which a busy machine stretches least of all;
#   ratios     of each to the bare window's, with the goals (start-up
#              <= 1.2x, memory <= 1.3x);
#   key        an XTEST key press to the first change of the window's pixels
#              (tools/startup/note_probe.c, 20 keys a run) in a small note,
#              beside the bare window answering keys (one band per key):
#              median and 95th percentile, and their ratio (goal <= 1.5x).
# The two programs take turns in each run, the one that goes first
# alternating; every run's figures and the load average go to stderr.
# The ground (prefix, fonts, probes) is tools/windows/speed-setup.sh.
# Without a DISPLAY it starts its own X server.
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
# shellcheck source=tools/windows/speed-setup.sh
source "$here/windows/speed-setup.sh"
declare -A seen
# perf counts the instructions of the wine process up to the paint (observe
# stops it there), steadier than any clock on a busy machine; without perf,
# or on a machine that counts no instructions (most virtual ones), the inst
# figures are left out.
counting=()
if command -v perf >/dev/null &&
  perf stat -x, -e instructions:u true 2>&1 | grep -qE '^[0-9]+,[^,]*,instructions:u'; then
  counting=(perf stat -x, -e instructions:u,instructions:k -o "$dir/perf")
fi
# One observe run of prog: its paint, memory and CPU figures under who.
observe_run() {
  local who=$1 prog=$2 out
  settings
  if ((${#counting[@]})); then
    out=$("${counting[@]}" "$tools/observe" 211E1B "$wine" "$prog" 2>/dev/null) || return 0
    seen[$who.inst_u]+="$(awk -F, '$3 == "instructions:u" {printf "%.1f", $1 / 1e6}' "$dir/perf") "
    seen[$who.inst_k]+="$(awk -F, '$3 == "instructions:k" {printf "%.1f", $1 / 1e6}' "$dir/perf") "
  else
    out=$("$tools/observe" 211E1B "$wine" "$prog" 2>/dev/null) || return 0
  fi
  for f in paint_ms rss_kb run_ms; do seen[$who.$f]+="$(field $f "$out") "; done
  echo "  $who $out load=$(load1)" >&2
}

echo "load before: $(uptime)"
for ((i = 0; i < runs; i++)); do
  settings
  line=$("$wine" "$dir/bin/tessary.exe" --measure-startup 2>/dev/null | tr -d '\r' | tr ',' ' ')
  seen[first]+="$(field first_frame_ms "$line") "
  seen[proc]+="$(field processing_ms "$line") "
  # The order of the two alternates, so neither always runs right after the other.
  if ((i % 2)); then order=(tessary bare); else order=(bare tessary); fi
  for who in "${order[@]}"; do
    if [[ $who == bare ]]; then observe_run bare "$tools/bare_window.exe"; else observe_run tessary "$dir/bin/tessary.exe"; fi
  done
  for who in "${order[@]}"; do
    settings
    if [[ $who == bare ]]; then
      out=$("$tools/note_probe" 211E1B 20 0 "$wine" "$tools/bare_window.exe" keys 2>/dev/null) || continue
    else
      out=$("$tools/note_probe" 211E1B 20 0 "$wine" "$dir/bin/tessary.exe" "$small_win" 2>/dev/null) || continue
    fi
    list=$(sed -nE 's/.* key_list=([-0-9.,]+).*/\1/p' <<<"$out")
    [[ -n $list && $list != - ]] && seen[$who.keys]+="${list//,/ } "
  done
  echo "run $((i + 1)) of $runs: load $(load1)" >&2
done
echo "load after: $(uptime)"
goal() { awk -v r="$1" -v g="$2" 'BEGIN { print (r != "-" && r <= g) ? "met" : "not met" }'; }
# shellcheck disable=SC2086
echo "runs=$runs measured first_frame_ms=$(median ${seen[first]}) processing_ms=$(median ${seen[proc]})"
for who in bare tessary; do
  line="$who"
  fields=(paint_ms rss_kb run_ms)
  ((${#counting[@]} == 0)) || fields+=(inst_u inst_k)
  for f in "${fields[@]}"; do
    # shellcheck disable=SC2086
    m=$(median ${seen[$who.$f]:-0})
    declare "med_${who}_$f=$m"
    line+=" $f=$m"
  done
  echo "$line"
done
# shellcheck disable=SC2154
{
  r=$(ratio "$med_tessary_paint_ms" "$med_bare_paint_ms")
  echo "startup_ratio=$r (tessary $med_tessary_paint_ms ms, bare $med_bare_paint_ms ms; goal <= 1.2: $(goal "$r" 1.2))"
  r=$(ratio "$med_tessary_rss_kb" "$med_bare_rss_kb")
  echo "rss_ratio=$r (tessary $med_tessary_rss_kb kB, bare $med_bare_rss_kb kB; goal <= 1.3: $(goal "$r" 1.3))"
  echo "cpu_ratio=$(ratio "$med_tessary_run_ms" "$med_bare_run_ms") (tessary $med_tessary_run_ms ms, bare $med_bare_run_ms ms of the wine process's CPU to the paint)"
  if ((${#counting[@]})); then
    echo "instructions_ratio user=$(ratio "$med_tessary_inst_u" "$med_bare_inst_u") (tessary $med_tessary_inst_u M, bare $med_bare_inst_u M) kernel=$(ratio "$med_tessary_inst_k" "$med_bare_inst_k") (tessary $med_tessary_inst_k M, bare $med_bare_inst_k M), to the paint"
  fi
}
# shellcheck disable=SC2086
for who in bare tessary; do
  declare "key_${who}_median=$(median ${seen[$who.keys]:-0})" "key_${who}_p95=$(p95 ${seen[$who.keys]:-0})"
done
# shellcheck disable=SC2154
{
  echo "key_to_pixels_bare median=$key_bare_median ms p95=$key_bare_p95 ms"
  echo "key_to_pixels_tessary median=$key_tessary_median ms p95=$key_tessary_p95 ms"
  r=$(ratio "$key_tessary_median" "$key_bare_median")
  echo "key_ratio median=$r p95=$(ratio "$key_tessary_p95" "$key_bare_p95") (goal median <= 1.5: $(goal "$r" 1.5))"
}
