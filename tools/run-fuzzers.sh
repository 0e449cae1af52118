#!/usr/bin/env bash
# Runs each libFuzzer program of a fuzz build (make fuzz) for the given time,
# one after the other. Each keeps its corpus in <build>/corpus/<name>, so a
# later run starts from what an earlier one found, and its output in
# <build>/corpus/<name>.log; a crash stops the run, shows the end of that
# output and leaves the input that caused it in <build>/crashes/.
#
#   tools/run-fuzzers.sh [build-folder] [seconds]
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
mkdir -p "$build/crashes"
for fuzzer in "$build"/fuzz/fuzz_*; do
  [[ -x "$fuzzer" ]] || continue
  name=$(basename "$fuzzer")
  mkdir -p "$build/corpus/$name"
  log=$build/corpus/$name.log
  echo "== $name for $seconds s"
  if ! "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$name-" "$build/corpus/$name" >"$log" 2>&1; then
    tail -n 80 "$log" >&2
    echo "!! $name failed; the input is in $build/crashes/" >&2
    exit 1
  fi
  grep -E '^(stat::number_of_executed_units|Done )' "$log" || true
done
