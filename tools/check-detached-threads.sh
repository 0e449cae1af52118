#!/usr/bin/env bash
# Checks that no thread is detached outside src/platform: everywhere else a
# thread nobody joins starts through start_detached_thread
# (src/platform/threads/detached_thread.h). On Windows a std::thread
# detached once its body has returned lets winpthreads hand the thread's
# record to the next thread started, which may then never run: a race in
# the runtime that a test meets only by chance, kept out by this check.
# The files of src/platform answer for their own system: there a thread
# detaches itself from inside its body, or the runtime is not winpthreads.
#
#   tools/check-detached-threads.sh [root]    (root: the tree to check, default this one)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
[[ -d $root/src ]] || { echo "check-detached-threads: no $root/src" >&2; exit 2; }
cd "$root"
folders=()
for f in src tests bench fuzz; do [[ -d $f ]] && folders+=("$f"); done
if found=$(grep -rnE --include='*.h' --include='*.cpp' '\.detach[[:space:]]*\(' "${folders[@]}" |
    grep -v '^src/platform/'); then
    printf '%s\n' "$found" >&2
    echo "check-detached-threads: threads detached outside src/platform; start them with start_detached_thread" >&2
    exit 1
fi
