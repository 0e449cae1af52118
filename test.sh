#!/usr/bin/env bash
# Installs what is missing, builds (Release, build/) and runs the whole test
# suite. Works from a bare Debian 12 system: run it as root or as a user with
# sudo. CI runs this (.ci/run).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
make test
