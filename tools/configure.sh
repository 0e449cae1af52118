#!/usr/bin/env bash
# Configures a build folder with CMake only when it is new or was configured
# with other arguments: CMake configures again by itself during a build
# when a CMakeLists.txt or a globbed folder changed, so running it at every
# make cost some 25 s for nothing. Quiet unless CMake fails; then its whole
# output shows.
#
#   tools/configure.sh <build-folder> [cmake arguments...]
set -euo pipefail
build=$1
shift
cd "$(dirname "$0")/.."
stamp=$build/.tsry-configured-with
wanted=$(printf '%s\n' "$@")
if [[ -f "$build/CMakeCache.txt" && -f "$stamp" && "$(cat "$stamp")" == "$wanted" ]]; then
  exit 0
fi
rm -f "$stamp"
if ! out=$(cmake -S . -B "$build" "$@" 2>&1); then
  printf '%s\n' "$out" >&2
  exit 1
fi
printf '%s\n' "$wanted" >"$stamp"
