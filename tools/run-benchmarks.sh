#!/usr/bin/env bash
# Runs every benchmark program in the build folder.
set -euo pipefail
build=${1:-build}
for b in "$build"/bench/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" ${BENCH_ARGS:-}
done
