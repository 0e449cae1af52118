#!/usr/bin/env bash
# Installs what is missing, builds the editor alone (Release, build/; the
# tests and benchmarks are ./test.sh's) and starts it, with the file given if
# any: ./run.sh [file]. Works from a bare Debian 12 system: run it as root or
# as a user with sudo.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/tools/install-deps.sh"
# make runs in the repository; the editor starts here, so a relative file name
# means what the caller meant.
make -C "$here" --no-print-directory program
exec "$here/build/tessary" "$@"
