#!/usr/bin/env bash
# Speed of the Windows program under wine, beside the least a Win32 program
# does to show a window (tools/windows/bare_window.c: CreateWindowExW and one
# StretchDIBits of a filled frame), on the same X server, with the runs
# interleaved and one wineserver kept up for all of them:
#
#   tools/measure-speed-windows.sh [windows-build-folder] [runs] [before-folder]
#
# With a before-folder (another build's tessary.exe, such as one of an
# older commit) that program takes its turn in every run as well and is
# printed beside the same floor, so before and after share one run.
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
#   ratios     of each program's to the bare window's, with the goals
#              (start-up <= 1.2x, memory <= 1.3x), one line each;
#   key        an XTEST key press to the first change of the window's pixels
#              (tools/startup/note_probe.c, 20 keys a run) in a small note,
#              beside the bare window answering keys (one band per key):
#              median and 95th percentile, and their ratio (goal <= 1.5x).
# The programs take turns in each run, the one that goes first rotating;
# every run's figures and the load average go to stderr.
# The ground (prefix, fonts, probes) is tools/windows/speed-setup.sh.
# Without a DISPLAY it starts its own X server.
set -euo pipefail
build=$(cd "${1:-build-windows}" && pwd)
runs=${2:-9}
before=${3:+$(cd "$3" && pwd)}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$runs" ${before:+"$before"}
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

progs=(bare tessary)
if [[ -n $before ]]; then
  cp "$before/tessary.exe" "$dir/bin/before.exe"
  progs+=(before)
fi
exe_of() { [[ $1 == bare ]] && echo "$tools/bare_window.exe" || echo "$dir/bin/$1.exe"; }

echo "load before: $(uptime)"
for ((i = 0; i < runs; i++)); do
  settings
  line=$("$wine" "$dir/bin/tessary.exe" --measure-startup 2>/dev/null | tr -d '\r' | tr ',' ' ')
  seen[first]+="$(field first_frame_ms "$line") "
  seen[proc]+="$(field processing_ms "$line") "
  # The order rotates, so none always runs right after another.
  order=()
  for ((j = 0; j < ${#progs[@]}; j++)); do order+=("${progs[$(((i + j) % ${#progs[@]}))]}"); done
  for who in "${order[@]}"; do observe_run "$who" "$(exe_of "$who")"; done
  for who in "${order[@]}"; do
    settings
    if [[ $who == bare ]]; then
      out=$("$tools/note_probe" 211E1B 20 0 "$wine" "$tools/bare_window.exe" keys 2>/dev/null) || continue
    else
      out=$("$tools/note_probe" 211E1B 20 0 "$wine" "$(exe_of "$who")" "$small_win" 2>/dev/null) || continue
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
fields=(paint_ms rss_kb run_ms)
((${#counting[@]} == 0)) || fields+=(inst_u inst_k)
# med NAME FIELD: the median of one program's figure.
med() {
  local key=$1.$2
  # shellcheck disable=SC2086
  median ${seen[$key]:-0}
}
for who in "${progs[@]}"; do
  line="$who"
  for f in "${fields[@]}"; do line+=" $f=$(med "$who" "$f")"; done
  echo "$line"
done
b_paint=$(med bare paint_ms) b_rss=$(med bare rss_kb) b_run=$(med bare run_ms)
# shellcheck disable=SC2086
b_key=$(median ${seen[bare.keys]:-0}) b_key95=$(p95 ${seen[bare.keys]:-0})
echo "key_to_pixels_bare median=$b_key ms p95=$b_key95 ms"
for who in "${progs[@]:1}"; do
  p=$(med "$who" paint_ms) m=$(med "$who" rss_kb) c=$(med "$who" run_ms)
  r=$(ratio "$p" "$b_paint")
  echo "$who startup_ratio=$r ($who $p ms, bare $b_paint ms; goal <= 1.2: $(goal "$r" 1.2))"
  r=$(ratio "$m" "$b_rss")
  echo "$who rss_ratio=$r ($who $m kB, bare $b_rss kB; goal <= 1.3: $(goal "$r" 1.3))"
  echo "$who cpu_ratio=$(ratio "$c" "$b_run") ($who $c ms, bare $b_run ms of the wine process's CPU to the paint)"
  if ((${#counting[@]})); then
    u=$(med "$who" inst_u) k=$(med "$who" inst_k)
    echo "$who instructions_ratio user=$(ratio "$u" "$(med bare inst_u)") ($who $u M) kernel=$(ratio "$k" "$(med bare inst_k)") ($who $k M), to the paint"
  fi
  # shellcheck disable=SC2086
  km=$(median ${seen[$who.keys]:-0}) kp=$(p95 ${seen[$who.keys]:-0})
  r=$(ratio "$km" "$b_key")
  echo "$who key_to_pixels median=$km ms p95=$kp ms, bare $b_key / $b_key95 ms: ratio median=$r p95=$(ratio "$kp" "$b_key95") (goal median <= 1.5: $(goal "$r" 1.5))"
done
