#!/usr/bin/env bash
# Reports the median of `tessary --measure-startup` over several runs.
# Usage: tools/measure-startup.sh [build-folder] [runs]
# Without a DISPLAY it starts its own virtual X server for the runs.
set -euo pipefail
build=${1:-build}
runs=${2:-15}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$runs"
fi
first=(); proc=()
"$build/tessary" --measure-startup >/dev/null  # warm the page cache
for ((i = 0; i < runs; i++)); do
  line=$("$build/tessary" --measure-startup)
  first+=("$(sed -E 's/first_frame_ms=([0-9.]+),.*/\1/' <<<"$line")")
  proc+=("$(sed -E 's/.*processing_ms=([0-9.]+)/\1/' <<<"$line")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "runs=$runs first_frame_ms_median=$(median "${first[@]}") processing_ms_median=$(median "${proc[@]}")"
