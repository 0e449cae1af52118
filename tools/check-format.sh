#!/usr/bin/env bash
# Checks that every tracked C and C++ file (git ls-files) reads as
# .clang-format lays it out, and names the files that do not; with --fix it
# formats them in place instead. clang-format is pinned to Debian 12's
# clang-format-14: other versions lay out some constructs differently, so a
# tree clean under one fails under another. CI runs the check (.ci/run).
# Installs what is missing first (tools/check-packages.txt).
#
#   tools/check-format.sh          # check, as CI does
#   tools/check-format.sh --fix    # format the files that differ
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
case ${1:-} in
    --fix) fix=1 ;;
    "") ;;
    *) echo "usage: tools/check-format.sh [--fix]" >&2; exit 2 ;;
esac
tools/install-deps.sh tools/check-packages.txt

# One name a line (no tracked name holds a line break); a git that cannot
# read the clone stops the script here rather than checking no file.
list=$(git ls-files -- '*.c' '*.cpp' '*.h')
[[ -n $list ]] || { echo "check-format: git lists no C or C++ file" >&2; exit 2; }
mapfile -t files <<<"$list"
if ((fix)); then
    printf '%s\0' "${files[@]}" | xargs -0 -r -n 64 -P 4 clang-format-14 -i
    echo "check-format: formatted ${#files[@]} files"
    exit 0
fi
# In batches: one clang-format per file would take a minute.
if report=$(printf '%s\0' "${files[@]}" |
    xargs -0 -r -n 64 clang-format-14 --dry-run --Werror 2>&1 >/dev/null); then
    echo "check-format: ${#files[@]} files as .clang-format lays them out"
    exit 0
fi
differ=$(grep -oE '^[^ :]+\.(c|cpp|h):[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u || true)
if [[ -n $differ ]]; then
    sed 's/$/: not laid out as .clang-format says/' <<<"$differ" >&2
    echo "check-format: run tools/check-format.sh --fix" >&2
else
    printf '%s\n' "$report" >&2
fi
exit 1
