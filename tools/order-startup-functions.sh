#!/usr/bin/env bash
# Writes src/main/startup_functions.order: the program's own functions that
# run from its start to its first frame, then those that run in the moments
# after it (the background threads the first frame starts, the first
# events), as the sections the compiler puts them in (-ffunction-sections),
# one a line. The program's link puts them together in this order, so
# start-up touches a few contiguous pages of the binary instead of pages all
# over it.
#
# The lists come from two runs under callgrind (valgrind): one of
# `tessary --measure-startup`, cut where the first frame is done (its timing
# line is made), and one of a plain start, dumped a few seconds in. Run it
# again after larger changes: a stale list still links, functions it lacks
# just come after the listed ones, and names it has that are gone match
# nothing.
#
# Usage: tools/order-startup-functions.sh [build-folder] [seconds]
# (seconds: how long the plain start runs under callgrind, 8 by default)
set -euo pipefail
build=${1:-build}
seconds=${2:-8}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$seconds"
fi
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/src/main/startup_functions.order"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grind=(valgrind --tool=callgrind --demangle=no --dump-instr=no)

# Each run from a folder of its own, so it starts from the default settings.
mkdir "$work/first" "$work/after"
cp "$build/tessary" "$work/first/tessary"
cp "$build/tessary" "$work/after/tessary"
(cd "$work/first" && "${grind[@]}" --dump-before='*startup_timing_line*' \
  --callgrind-out-file="$work/first.out" ./tessary --measure-startup >/dev/null 2>"$work/log") || {
  cat "$work/log" >&2
  exit 1
}
[[ -f "$work/first.out.1" ]] || { echo "no dump before the first frame's timing line" >&2; exit 1; }
(cd "$work/after" && exec "${grind[@]}" --callgrind-out-file="$work/after.out" ./tessary \
  >/dev/null 2>"$work/log") &
pid=$!
sleep "$seconds"
timeout 30 callgrind_control -d "$pid" >/dev/null 2>&1
{ kill -KILL "$pid"; wait "$pid"; } 2>/dev/null || true
[[ -f "$work/after.out.1" ]] || { echo "no dump of the plain start" >&2; exit 1; }

# The functions the program defines (code symbols), by their mangled names.
nm --defined-only "$build/tessary" | awk '$2 ~ /^[tTwW]$/ { print $3 }' |
  LC_ALL=C sort -u >"$work/defined"

# The program's functions in a callgrind dump. valgrind takes the object's
# code to be its .text section, so the functions placed before it by the
# start-up order are named but put in no object ("???"): those count when
# the program defines them.
functions_of() {
  awk '
    # Names are given once with their id, later by id alone: "fn=(12) name".
    function named(kind, rest,   id, name) {
      if (match(rest, /^\([0-9]+\)/)) {
        id = substr(rest, 2, RLENGTH - 2)
        name = substr(rest, RLENGTH + 2)
        if (name != "") names[kind, id] = name
        return names[kind, id]
      }
      return rest
    }
    /^ob=/ { ob = named("ob", substr($0, 4)) }
    # "(below main)" and bare addresses are no symbols of the binary.
    /^fn=/ {
      fn = named("fn", substr($0, 4))
      # callgrind adds a quote and a depth to the name of a recursive call.
      sub(/\047[0-9]+$/, "", fn)
      if ((ob ~ /\/tessary$/ || ob == "???") && fn !~ /^[(]|^0x/) print fn
    }
    /^cob=/ { named("ob", substr($0, 5)) }
    /^cfn=/ { named("fn", substr($0, 5)) }' "$1" | LC_ALL=C sort -u | LC_ALL=C comm -12 - "$work/defined"
}

# Each part sorted by name, so the list changes only where the functions
# that run change: those before the first frame, then the others.
functions_of "$work/first.out.1" >"$work/first.names"
functions_of "$work/after.out.1" | LC_ALL=C comm -23 - "$work/first.names" >"$work/after.names"
cat "$work/first.names" "$work/after.names" | awk '
  {
    f = $0
    # Split-off cold parts live in .text.unlikely under the whole name.
    if (f ~ /\.cold(\.[0-9]+)?$/) { sub(/\.cold(\.[0-9]+)?$/, "", f); print ".text.unlikely." f; next }
    print ".text." f
    # main and what only the static constructors call sit in .text.startup.
    print ".text.startup." f
    # A complete-object constructor or destructor (C1, D1) is an alias in
    # the section of the base-object one (C2, D2).
    if (sub(/C1E/, "C2E", f) || sub(/C1I/, "C2I", f) || sub(/D1E/, "D2E", f)) print ".text." f
  }' >"$out.new"
mv "$out.new" "$out"
echo "$(wc -l <"$out") sections in $out" >&2
