#!/usr/bin/env bash
# Runs each libFuzzer program of a fuzz build (make fuzz) for the given time,
# one after the other. Each keeps its corpus in <build>/corpus/<name>, so a
# later run starts from what an earlier one found, and its output in
# <build>/corpus/<name>.log; a crash stops the run, shows the end of that
# output and leaves the input that caused it in <build>/crashes/. A fuzzer
# fuzz_<x> with a seed script fuzz/seeds/<x>.sh also starts from the inputs
# that script writes (into <build>/seeds/<x>, made afresh each run).
#
#   tools/run-fuzzers.sh [build-folder] [seconds] [name...]
#
# With names ("config" for fuzz_config), only those fuzzers run.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
only=("${@:3}")
mkdir -p "$build/crashes"
source_dir=$(cd "$(dirname "$0")/.." && pwd)
for fuzzer in "$build"/fuzz/fuzz_*; do
  [[ -x "$fuzzer" ]] || continue
  name=$(basename "$fuzzer")
  if ((${#only[@]})) && [[ " ${only[*]} " != *" ${name#fuzz_} "* ]]; then continue; fi
  mkdir -p "$build/corpus/$name"
  seeds=()
  seed_script=$source_dir/fuzz/seeds/${name#fuzz_}.sh
  if [[ -x "$seed_script" ]]; then
    rm -rf "$build/seeds/${name#fuzz_}"
    "$seed_script" "$build/seeds/${name#fuzz_}"
    seeds=("$build/seeds/${name#fuzz_}")
  fi
  log=$build/corpus/$name.log
  echo "== $name for $seconds s"
  if ! "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$name-" "$build/corpus/$name" "${seeds[@]}" >"$log" 2>&1; then
    tail -n 80 "$log" >&2
    echo "!! $name failed; the input is in $build/crashes/" >&2
    exit 1
  fi
  grep -E '^(stat::number_of_executed_units|Done )' "$log" || true
done
