#!/usr/bin/env bash
# Runs tools/check-layers.sh on this tree, which must pass, and on copies of
# it with one include added against the README's layer table, each of which
# must fail and name the include. CI runs it (.ci/run).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
check="$here/tools/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$check" "$here"
echo "check-layers: this tree keeps the layer table"

# A copy of the README and src/ui with one line added to one file.
copy_with() {
    local file=$1 line=$2 tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/src"
    cp "$here/README.md" "$tree/"
    cp -r "$here/src/ui" "$tree/src/"
    printf '%s\n' "$line" >>"$tree/src/ui/$file"
    echo "$tree"
}

# The case must fail, and its report must name the file.
expect_failure() {
    local what=$1 file=$2 line=$3 tree out
    tree=$(copy_with "$file" "$line")
    if out=$("$check" "$tree" 2>&1); then
        echo "check-layers-test: not caught: $what ($file: $line)" >&2
        exit 1
    fi
    if ! grep -q "src/ui/$file" <<<"$out"; then
        echo "check-layers-test: $what: the report does not name src/ui/$file:" >&2
        echo "$out" >&2
        exit 1
    fi
    echo "check-layers: caught $what"
}

expect_failure "the floor using the top" state/app.h '#include "ui/app/shell.h"'
expect_failure "a folder using one above it" documents/open.cpp '#include "ui/overlay/overlay_state.h"'
expect_failure "a folder using its neighbour" messages/user_event.cpp '#include "ui/input/keys.h"'
expect_failure "a library under the shell using it" gui/widgets.cpp '#include "ui/state/app.h"'
expect_failure "a folder with no row" state/app.h '#include "ui/nowhere/x.h"'

# A folder the table does not place at all.
tree=$(copy_with state/app.h '')
mkdir -p "$tree/src/ui/extra"
if "$check" "$tree" >/dev/null 2>&1; then
    echo "check-layers-test: not caught: a folder without a row" >&2
    exit 1
fi
echo "check-layers: caught a folder without a row"

# An include against the direction passes once the table names it.
tree=$(copy_with documents/open.cpp '#include "ui/overlay/overlay_state.h"')
sed -i 's|^<!-- /layers|    except documents/open.cpp -> overlay/overlay_state.h   a reason\n&|' "$tree/README.md"
if ! "$check" "$tree"; then
    echo "check-layers-test: an include named as an exception was refused" >&2
    exit 1
fi
echo "check-layers: an include named as an exception passes"
