#!/usr/bin/env bash
# Where the resident memory at the first paint is, program beside the bare
# SDL2 window (tools/startup/bare_window.c): the medians over the runs of
# each mapping's resident kB, read from /proc/PID/smaps by observe while the
# program is stopped at its first paint. A file's mappings are told apart by
# kind (x code, r read-only data, w written data); anonymous ones are
# [anon], and the heap and stacks keep the kernel's names.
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
# One "who run mapping kB" line per mapping of each run.
for f in "$home"/bare.* "$home"/tessary.*; do
  who=$(basename "$f")
  awk -v who="${who%.*}" -v run="${who##*.}" '
    /^[0-9a-f]+-[0-9a-f]+ / {
      perm = $2; name = (NF >= 6) ? $6 : "[anon]"
      for (i = 7; i <= NF; ++i) name = name " " $i
      if (name ~ /^\//) {
        sub(/.*\//, "", name)
        name = name " " (perm ~ /x/ ? "x" : perm ~ /w/ ? "w" : "r")
      }
      next
    }
    /^Rss:/ { kb[name] += $2 }
    END { for (n in kb) printf "%s\t%s\t%s\t%d\n", who, run, n, kb[n] }' "$f"
done | awk -F'\t' -v runs="$runs" '
  { v[$1 SUBSEP $3] = v[$1 SUBSEP $3] " " $4; names[$3] = 1; total[$1 SUBSEP $2] += $4 }
  function median(s,   a, n, i, j, t) {
    n = split(s, a, " ")
    for (i = n; i < runs; ++i) a[++n] = 0  # a run without the mapping had none of it
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return a[int((n + 1) / 2)]
  }
  END {
    for (n in names) {
      b = median(v["bare" SUBSEP n]); t = median(v["tessary" SUBSEP n])
      if (b || t) printf "%8d %8d %+8d  %s\n", b, t, t - b, n
    }
    for (k in total) { split(k, p, SUBSEP); all[p[1]] = all[p[1]] " " total[k] }
    printf "%8d %8d %+8d  (total, median of the runs)\n", median(all["bare"]), median(all["tessary"]), median(all["tessary"]) - median(all["bare"])
  }' | sort -k3,3gr | { echo "  bare_kB tessary_kB   diff  mapping"; cat; }
