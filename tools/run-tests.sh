#!/usr/bin/env bash
# Runs the whole suite: the tests that need no display in parallel, then the
# window tests (label "window") and the journeys (label "e2e"), which start
# an X server of their own each (Xvfb with openbox, tests/support/journey.h)
# and so run side by side, whatever display is around them.
#
#   tools/run-tests.sh [build-folder] [unit]
#
# With "unit", only the tests that need no display (the sanitizer build runs
# those; the window tests and journeys run in the release build).
set -euo pipefail
build=${1:-build}
only=${2:-}
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cd "$build"
jobs=$(nproc)
ctest --output-on-failure -j "$jobs" -LE 'window|e2e'
[[ "$only" == unit ]] && exit 0
# The Windows program's journeys (windows_e2e) run by make test-windows-e2e.
ctest --output-on-failure -j "$jobs" -L 'window|e2e' -LE windows_e2e
