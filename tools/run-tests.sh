#!/usr/bin/env bash
# Runs the whole suite: tests that need no display in parallel (with them
# the clipboard tests, label "clipboard", which start an Xvfb of their own
# each), then the window tests (label "window") one at a time under a
# virtual X server, then the journeys (label "e2e"), which drive the real
# program on an X server of their own each (Xvfb with openbox,
# tests/support/journey.h) and so run side by side.
set -euo pipefail
build=${1:-build}
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cd "$build"
jobs=$(nproc)
ctest --output-on-failure -j "$jobs" -LE 'window|e2e'
if ctest -N -L window | grep -q 'Total Tests: [1-9]'; then
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -L window
fi
ctest --output-on-failure -j "$jobs" -L e2e
