#!/usr/bin/env bash
# Sums up the smaps copies that observe (OBSERVE_SMAPS) took at the first
# paint, program beside bare window: the medians over the runs of each
# mapping's resident kB. A file's mappings are told apart by kind (x code,
# r read-only data, w written data); anonymous ones are [anon], and the
# heap and stacks keep the kernel's names.
#
# Usage: tools/startup/sum-smaps.sh folder runs
# (folder holds bare.0 … and tessary.0 …; used by tools/startup/rss-by-mapping.sh
# and tools/windows/rss-by-mapping.sh)
set -euo pipefail
folder=$1
runs=$2
# One "who run mapping kB" line per mapping of each run.
for f in "$folder"/bare.* "$folder"/tessary.*; do
  [[ -f $f ]] || continue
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
