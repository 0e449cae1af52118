#!/usr/bin/env bash
# Speed of Tessary seen from outside, on one X server, in one run of several
# repetitions, each figure beside its floor measured in the same run and its
# goal (medians over the runs). Two 100 MB notes: the generated Markdown mix
# (awk, below) and a note of the shape people's notes have (a heading every
# eight lines, a quarter of the lines outside ASCII, lines of up to 2,000
# characters: tools/startup/write_note.cpp, the benchmarks' generator).
#   start-up   the first paint of `tessary` beside the bare SDL2 software
#              window (tools/startup/bare_window.c), interleaved: ratio; and
#              the resident memory of both at that paint;
#   key        an XTEST key press to the first change of the window's pixels
#              (XDamage), in a small, a 20 MB and a 100 MB note with the
#              caret at its start, on its middle line and at its end, 1280 x
#              800: median and 95th percentile of all keys of all runs,
#              beside the bare window answering keys (`bare_window keys`,
#              one line's band repainted and presented per key);
#   open       from the start with a 100 MB note on the command line to the
#              first paint that shows its text, and to the window's last
#              repaint of the load and the analysis (the last paint that
#              changed the outline panel or the visible text's styling, seen
#              in grabs of the window), without and with a key typed as soon
#              as the text shows, beside `cat` of the note timed in the same
#              run; cross-checked with the moment the whole process's CPU
#              time (/proc/PID/stat, ended threads included) stopped
#              growing, and the CPU time from the first paint until then,
#              per MB, with its system time beside it. Every open row
#              follows the same thing, SPEED_OPEN_PAUSE seconds (6) with
#              nothing running: fresh pages cost the kernel several times
#              more after a few seconds idle than right after another run
#              freed as many (a bare program touching 190 MB took 576-596
#              ms of system time after 6 s idle, 21-62 ms right after a
#              run), so a row that came straight after a 100 MB run read a
#              third of one that came after the small note. The figure
#              after the pause is the fair one: a note is opened on a
#              machine that has not just freed 190 MB for it;
#   memory     resident memory with a 20 MB note (each note's first 20 MB)
#              and with the 100 MB notes loaded and analysed, less the
#              window's with the small note, per byte of the file;
#   burst      200 "a" typed at once through XTEST (as fast as xdotool
#              types) into the 100 MB notes: the longest time without a
#              paint while they are handled and the time from the last key
#              to the last paint, beside the bare window answering the same;
#   save       Ctrl+S after those keys to the note renamed into place
#              (inotify), beside `dd bs=1M conv=fsync` of it;
#   idle       CPU time (utime + stime) over 10 s with nothing to do;
#   search     the workspace search of 10,000 notes out of the page cache,
#              beside `rg -F -c` in the same run (bench_overlay).
# The load (uptime) is printed before and after. The probes are
# tools/startup/observe.c and tools/startup/note_probe.c.
#
# Usage: tools/measure-speed.sh [build-folder] [runs]
# Without a DISPLAY it starts its own virtual X server for the runs.
# SPEED_ONLY=burst measures the burst and save rows alone (one program run
# per note and run gives both); SPEED_ONLY=open the open rows alone (with
# their cat floors), without and with the early key.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$runs"
fi
here=$(cd "$(dirname "$0")" && pwd)
tools="$build/startup"
mkdir -p "$tools"
src="$here/startup"
cc -O2 -Wall -Wextra -o "$tools/observe" "$src/observe.c" "$src/watch.c" \
  $(pkg-config --cflags --libs x11 xdamage)
cc -O2 -Wall -Wextra -o "$tools/note_probe" "$src/note_probe.c" "$src/watch.c" \
  $(pkg-config --cflags --libs x11 xdamage xtst)
cc -O2 -o "$tools/bare_window" "$src/bare_window.c" $(pkg-config --cflags --libs sdl2)
c++ -O2 -std=c++20 -Wall -Wextra -I "$here/../bench" -o "$tools/write_note" "$src/write_note.cpp"

# The program runs as a copy in a folder of its own, since it keeps
# settings.toml and session.toml beside itself. Autosave is off: typing into
# the 100 MB note would otherwise write it out 700 ms after the last key, in
# the middle of the next figure.
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/bin" "$dir/small" "$dir/mid" "$dir/big" "$dir/user" "$dir/user_mid"
cp "$build/tessary" "$dir/bin/tessary"
settings() { printf 'autosave = false\n' >"$dir/bin/settings.toml"; rm -f "$dir/bin/session.toml"; }

# 100 MiB of mixed Markdown: parts and sections, paragraphs of varied length
# with emphasis, strong text, code and links, lists, code blocks, tables and
# quotes. The small note is its first 4 KiB.
size=104857600
LC_ALL=C awk -v size=$size 'BEGIN {
  srand(7)
  nw = split("the of and a to in is it that was for on are as with his they at be this from have or by one had not but what all were when we there can an your which their said if do will each about how up out them then she many some so these would other into has more her two like him see time could no make than first been its who now people my made over did down only way find use may water long little very after words called just where most know", w, " ")
  total = 0
  for (s = 1; total < size; s++) {
    out = (s % 50 == 1) ? "# Part " int(s / 50 + 1) "\n\n" : ""
    out = out sprintf("## Section %d: notes on %s %s\n\n", s, w[int(rand() * nw) + 1], w[int(rand() * nw) + 1])
    for (p = 0; p < 4; p++) {
      line = ""
      n = 12 + int(rand() * 60)
      for (k = 0; k < n; k++) {
        x = w[int(rand() * nw) + 1]; r = rand()
        if (r < 0.03) x = "*" x "*"; else if (r < 0.05) x = "**" x "**"; else if (r < 0.07) x = "`" x "`"
        else if (r < 0.08) x = "[" x "](https://example.com/" s "/" k ")"
        line = line (k ? " " : "") x
      }
      out = out line ".\n\n"
    }
    r = rand()
    if (r < 0.3) { for (k = 1; k <= 5; k++) out = out "- item " k " about " w[int(rand() * nw) + 1] " and " w[int(rand() * nw) + 1] "\n"; out = out "\n" }
    else if (r < 0.5) out = out "```c\nint section_" s "(int x) {\n    return x * " s ";\n}\n```\n\n"
    else if (r < 0.65) { out = out "| name | value | note |\n|---|---:|---|\n"; for (k = 1; k <= 4; k++) out = out "| " w[int(rand() * nw) + 1] " | " int(rand() * 1000) " | " w[int(rand() * nw) + 1] " |\n"; out = out "\n" }
    else if (r < 0.75) out = out "> A quoted line about " w[int(rand() * nw) + 1] " that goes on.\n\n"
    else if (r < 0.85) { for (k = 1; k <= 3; k++) out = out k ". step " w[int(rand() * nw) + 1] "\n"; out = out "\n" }
    if (total + length(out) > size) out = substr(out, 1, size - total)
    printf "%s", out; total += length(out)
  }
}' >"$dir/big/big.md"
head -c 4096 "$dir/big/big.md" >"$dir/small/small.md"
mid_size=$((20 * 1048576))
head -c $mid_size "$dir/big/big.md" >"$dir/mid/mid.md"
"$tools/write_note" $size 11 >"$dir/user/user.md"
"$tools/write_note" $mid_size 11 >"$dir/user_mid/user_mid.md"
# The pristine notes, copied back after each run that saves one; written
# out to disk before any figure, so no writeback runs beside a measurement.
cp "$dir/big/big.md" "$dir/big.orig"
cp "$dir/user/user.md" "$dir/user.orig"
sync

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
field() { sed -E "s/.*[ ^]$1=([-0-9.]+).*/\\1/" <<<" $2"; }
declare -A seen
# note <name> <file> [keys idle [caret]]: one note_probe run of the program
# (or of the bare window when the file is "-"), its figures kept under
# <name>; caret is empty (the start), "end" or a line number.
note() {
  local out f prog=("$dir/bin/tessary" "$2")
  [[ $2 == - ]] && prog=("$tools/bare_window" keys)
  settings
  out=$(NOTE_PROBE_CARET=${5:-} "$tools/note_probe" 211E1B "${3:-20}" "${4:-10}" "${prog[@]}") ||
    echo "note_probe ($1): $out" >&2
  [[ $out == window=* ]] || return 0
  for f in shown_ms analysed_ms outline_ms cpu_settled_ms analysis_cpu_ms analysis_sys_ms rss_kb idle_cpu_ms \
    key_ms key_max_ms burst_gap_ms burst_catch_ms save_ms; do
    [[ $out == *" $f="* ]] && seen[$1.$f]+="$(field $f "$out") "
  done
  local list
  list=$(sed -E 's/.* key_list=([-0-9.,]+).*/\1/' <<<"$out")
  [[ $list == - ]] || seen[$1.keys]+="${list//,/ } "
  seen[$1.window]=$(sed -E 's/^window=([0-9x]+).*/\1/' <<<"$out")
}
middle() { echo $(($(wc -l <"$1") / 2)); }
# Before each open row: the same predecessor for all of them (see above).
open_pause=${SPEED_OPEN_PAUSE:-6}
pause_before_open() { sleep "$open_pause"; }

settings
"$dir/bin/tessary" --measure-startup >/dev/null  # warm the page cache
"$tools/observe" 211E1B "$tools/bare_window" >/dev/null || true
cat "$dir/big/big.md" >/dev/null
echo "load before: $(uptime)"
only=${SPEED_ONLY:-}
for ((i = 0; i < runs; i++)); do
  [[ -n $only ]] || for who in bare tessary; do
    if [[ $who == bare ]]; then prog="$tools/bare_window"; else prog="$dir/bin/tessary"; fi
    settings
    out=$("$tools/observe" 211E1B "$prog") || continue
    seen[$who.paint_ms]+="$(field paint_ms "$out") "
    seen[$who.rss_kb]+="$(field rss_kb "$out") "
    seen[$who.run_ms]+="$(field run_ms "$out") "
  done
  if [[ $only == open ]]; then
    for who in big user; do
      pause_before_open
      note $who "$dir/$who/$who.md" 0 0
      pause_before_open
      NOTE_PROBE_EARLY_KEY=1 note ${who}_key "$dir/$who/$who.md" 0 0
      t=$(date +%s%N)
      cat "$dir/$who/$who.md" >/dev/null
      seen[$who.cat_ms]+="$(awk -v a="$t" -v b="$(date +%s%N)" 'BEGIN {printf "%.1f", (b - a) / 1e6}') "
    done
    continue
  fi
  NOTE_PROBE_BURST=200 note floor - 20 0
  [[ -n $only ]] || note small "$dir/small/small.md"
  for who in big user; do
    [[ -n $only ]] || pause_before_open
    NOTE_PROBE_BURST=200 NOTE_PROBE_SAVE="$dir/$who/$who.md" note $who "$dir/$who/$who.md"
    cp "$dir/$who.orig" "$dir/$who/$who.md"
    sync
  done
  if [[ -n $only ]]; then
    t=$(date +%s%N)
    dd if="$dir/big/big.md" of="$dir/dd.md" bs=1M conv=fsync status=none
    seen[dd.ms]+="$(awk -v a="$t" -v b="$(date +%s%N)" 'BEGIN {printf "%.1f", (b - a) / 1e6}') "
    rm -f "$dir/dd.md"
    sync
    continue
  fi
  note mid "$dir/mid/mid.md" 20 0
  note user_mid "$dir/user_mid/user_mid.md" 0 0
  for who in small mid big; do
    f="$dir/$who/$who.md"
    note "$who.middle" "$f" 20 0 "$(middle "$f")"
    note "$who.end" "$f" 20 0 end
  done
  pause_before_open
  NOTE_PROBE_EARLY_KEY=1 note big_key "$dir/big/big.md" 0 0
  pause_before_open
  NOTE_PROBE_EARLY_KEY=1 note user_key "$dir/user/user.md" 0 0
  for who in big user; do
    t=$(date +%s%N)
    cat "$dir/$who/$who.md" >/dev/null
    seen[$who.cat_ms]+="$(awk -v a="$t" -v b="$(date +%s%N)" 'BEGIN {printf "%.1f", (b - a) / 1e6}') "
  done
  t=$(date +%s%N)
  dd if="$dir/big/big.md" of="$dir/dd.md" bs=1M conv=fsync status=none
  seen[dd.ms]+="$(awk -v a="$t" -v b="$(date +%s%N)" 'BEGIN {printf "%.1f", (b - a) / 1e6}') "
  rm -f "$dir/dd.md"
  sync
done
echo "load after:  $(uptime)"

# shellcheck disable=SC2086
m() { median ${seen[$1]}; }
# shellcheck disable=SC2086
p95() { printf '%s\n' ${seen[$1]} | sort -g | awk '{a[NR]=$1} END {i = int(NR * 0.95 + 0.999); print a[i < 1 ? 1 : i]}'; }
row() { printf '%-22s %s\n' "$1" "$2"; }
goal() { awk -v v="$1" -v g="$2" 'BEGIN {print (v <= g) ? "met" : "MISSED"}'; }
echo "runs=$runs window=${seen[big.window]} note=$((size / 1048576)) MiB"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
# The open rows: time to the text shown and to the analysis's last repaint,
# and the analysis's CPU, for both 100 MB notes.
open_rows() {
  echo "(each open row after ${open_pause} s with nothing running, the fair figure: a run straight after another 100 MB one gets its pages for a fraction of the system time)"
  for who in big user; do
    name=$([[ $who == big ]] && echo mix || echo user)
    s=$(m $who.shown_ms)
    row "open_100mb_${name}_shown" "median=${s} ms from start to its text on screen (goal <= 200 ms: $(goal "$s" 200))"
    c=$(m $who.cat_ms)
    for k in "" _key; do
      a=$(m $who$k.analysed_ms)
      how=$([[ -z $k ]] && echo "no key" || echo "a key typed as the text shows")
      row "analysed_100mb_${name}${k}" "median=${a} ms from start to the window's last repaint of the analysis (${how}; outline last changed at $(m $who$k.outline_ms) ms, process CPU settled at $(m $who$k.cpu_settled_ms) ms); floor cat ${c} ms: ratio $(ratio "$a" "$c") (goal <= 1000 ms quiet, <= 1500 ms busy: $(goal "$a" 1000) / $(goal "$a" 1500))"
      cpu=$(m $who$k.analysis_cpu_ms)
      per=$(awk -v c="$cpu" -v s=$size 'BEGIN {printf "%.1f", c / (s / 1e6)}')
      row "analysis_cpu_100mb_${name}${k}" "median=${cpu} ms of the process's CPU from the first paint to the analysis shown (system time $(m $who$k.analysis_sys_ms) ms), ${per} ms per MB (goal <= 15 ms per MB: $(goal "$per" 15))"
    done
  done
}
if [[ $only == open ]]; then
  open_rows
  exit 0
fi
if [[ -z $only ]]; then
bare=$(m bare.paint_ms); tess=$(m tessary.paint_ms)
ratio=$(awk -v a="$tess" -v b="$bare" 'BEGIN {printf "%.2f", a / b}')
row startup_first_paint "tessary=${tess} ms bare=${bare} ms ratio=${ratio} (goal <= 1.10: $(goal "$ratio" 1.10))"
bare=$(m bare.run_ms); tess=$(m tessary.run_ms)
row startup_cpu_time "tessary=${tess} ms bare=${bare} ms ratio=$(awk -v a="$tess" -v b="$bare" 'BEGIN {printf "%.2f", a / b}'): the process's CPU time to the first paint, less stretched by a busy machine than the clock"
bare=$(m bare.rss_kb); tess=$(m tessary.rss_kb)
ratio=$(awk -v a="$tess" -v b="$bare" 'BEGIN {printf "%.2f", a / b}')
row rss_first_frame "tessary=$((tess / 1024)) MiB bare=$((bare / 1024)) MiB ratio=${ratio} (goal <= 1.30: $(goal "$ratio" 1.30))"
fm=$(m floor.keys); fp=$(p95 floor.keys)
row key_to_pixels_floor "median=${fm} ms p95=${fp} ms: the bare window repainting one line's band"
for who in small mid big; do
  for at in start middle end; do
    key=$who; [[ $at == start ]] || key=$who.$at
    [[ -n ${seen[$key.keys]:-} ]] || continue
    km=$(m $key.keys); kp=$(p95 $key.keys)
    name=$([[ $who == small ]] && echo small || { [[ $who == mid ]] && echo 20mb || echo 100mb; })
    row "key_to_pixels_${name}_$at" "$(awk -v m="$km" -v p="$kp" -v fm="$fm" -v fp="$fp" 'BEGIN {
      printf "median=%s ms p95=%s ms, floor %s / %s ms: ratio %.2f / %.2f", m, p, fm, fp, m / fm, p / fp}') (goal median <= 1.5, p95 <= 3 ms: $(awk -v m="$km" -v p="$kp" 'BEGIN {print (m <= 1.5 && p <= 3) ? "met" : "MISSED"}'))"
  done
done
open_rows
empty=$(m small.rss_kb)
for who in mid user_mid big user big_key user_key; do
  r=$(m $who.rss_kb)
  bytes=$([[ $who == *mid ]] && echo $mid_size || echo $size)
  x=$(awk -v r="$r" -v e="$empty" -v s="$bytes" 'BEGIN {printf "%.2f", (r - e) * 1024 / s}')
  row "rss_${who}_analysed" "median=$((r / 1024)) MiB; floor the window with the small note $((empty / 1024)) MiB; + ${x}x the file (goal <= 2x: $(goal "$x" 2))"
done
fi
fg=$(m floor.burst_gap_ms); fc=$(m floor.burst_catch_ms)
for who in big user; do
  name=$([[ $who == big ]] && echo mix || echo user)
  g=$(m $who.burst_gap_ms); k=$(m $who.burst_catch_ms)
  row "burst_200_keys_100mb_${name}" "longest gap between paints ${g} ms, caught up ${k} ms after the last key; floor the bare window ${fg} / ${fc} ms (goal <= 33 / <= 33 ms: $(goal "$g" 33) / $(goal "$k" 33))"
done
d=$(m dd.ms)
for who in big user; do
  name=$([[ $who == big ]] && echo mix || echo user)
  v=$(m $who.save_ms)
  r=$(ratio "$v" "$d")
  row "save_100mb_${name}" "median=${v} ms from Ctrl+S to the note renamed into place; floor dd bs=1M conv=fsync ${d} ms: ratio ${r} (goal <= 1.2: $(goal "$r" 1.2))"
done
[[ -n $only ]] && exit 0
# The cold workspace search is bench_overlay's (10,000 notes, an absent
# phrase, the notes out of the page cache before each run, ours and rg in turn).
search=$build/bench/bench_overlay
if [[ -x $search ]]; then
  json=$("$search" --benchmark_filter=OverlayWorkspaceSearch10kCold --benchmark_format=json 2>/dev/null || true)
  num() { sed -nE "s/.*\"$1\": *([-0-9.e+]+).*/\1/p" <<<"$json" | head -n 1; }
  ours=$(num ours_ms); rg=$(num rg_ms)
  if [[ -n $ours && -n $rg ]]; then
    r=$(ratio "$ours" "$rg")
    row workspace_search_cold "$(awk -v o="$ours" -v g="$rg" 'BEGIN {printf "ours=%.1f ms rg=%.1f ms", o, g}') over 10,000 notes, an absent phrase, out of the page cache: ratio ${r} (goal <= 1.0: $(goal "$r" 1.0))"
  else
    row workspace_search_cold "not measured: bench_overlay gave no figures"
  fi
else
  row workspace_search_cold "not measured: $search is not built (make build)"
fi
for who in small big; do
  c=$(m $who.idle_cpu_ms)
  row "idle_cpu_$who" "median=${c} ms utime+stime over 10 s (goal <= 10 ms: $(goal "$c" 10))"
done
