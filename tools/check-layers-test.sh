#!/usr/bin/env bash
# Runs tools/check-layers.sh on this tree, which must pass, and on copies of
# it with one include added against the README's area table, its layer table
# or the rule that only src/platform includes the system's headers, each of
# which must fail and name the include. CI runs it (.ci/run).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
check="$here/tools/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$check" "$here"
echo "check-layers: this tree keeps the area table, the layer table and the system-header rule"

# A copy of the README and src with one line added to one file of src.
copy_with() {
    local file=$1 line=$2 tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree"
    cp "$here/README.md" "$tree/"
    cp -r "$here/src" "$tree/"
    printf '%s\n' "$line" >>"$tree/src/$file"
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
    if ! grep -q "src/$file" <<<"$out"; then
        echo "check-layers-test: $what: the report does not name src/$file:" >&2
        echo "$out" >&2
        exit 1
    fi
    echo "check-layers: caught $what"
}

# The case must pass.
expect_pass() {
    local what=$1 file=$2 line=$3 tree
    tree=$(copy_with "$file" "$line")
    if ! "$check" "$tree"; then
        echo "check-layers-test: refused: $what ($file: $line)" >&2
        exit 1
    fi
    echo "check-layers: passes $what"
}

# The areas, each using one it may not.
expect_failure "base using platform" base/utf8.h '#include "platform/files/files.h"'
expect_failure "platform using core" platform/files/files.h '#include "core/buffer/rope.h"'
expect_failure "platform using ui" platform/window/window.h '#include "ui/state/app.h"'
expect_failure "core using its neighbour render" core/buffer/rope.cpp '#include "render/text/bidi_line.h"'
expect_failure "render using its neighbour core" render/text/bidi_line.cpp '#include "core/buffer/rope.h"'
expect_failure "core using ui" core/markdown/markdown_index.h '#include "ui/gui/palette.h"'
expect_failure "ui using main" ui/state/app.h '#include "main/startup.h"'
expect_pass "main using every area below it" main/main.cpp '#include "base/utf8.h"'
expect_pass "an include of a library's folder" core/config/toml_read.h '#include "toml++/toml.h"'

# The shell's folders.
expect_failure "the floor using the top" ui/state/app.h '#include "ui/app/shell.h"'
expect_failure "a folder using one above it" ui/documents/open.cpp '#include "ui/overlay/overlay_state.h"'
expect_failure "a folder using its neighbour" ui/messages/user_event.cpp '#include "ui/input/keys.h"'
expect_failure "a library under the shell using it" ui/gui/widgets.cpp '#include "ui/state/app.h"'
expect_failure "a folder with no row" ui/state/app.h '#include "ui/nowhere/x.h"'

# The system's headers outside src/platform, one in each area and of each kind.
expect_failure "a POSIX header in base" base/utf8.cpp '#include <unistd.h>'
expect_failure "a Linux header in core" core/storage/atomic_write.cpp '#include <sys/stat.h>'
expect_failure "an X11 header in render" render/canvas/framebuffer.cpp '#include <X11/Xlib.h>'
expect_failure "an SDL header in ui" ui/paint/frame.cpp '#include <SDL.h>'
expect_failure "a Win32 header in main" main/main.cpp '#include <windows.h>'
expect_failure "a Win32 shell header in ui" ui/state/app.h '#  include <shlobj.h>'
expect_failure "a COM header in core" core/config/settings.cpp '#include <objbase.h>'
expect_pass "a system header in platform" platform/files/files_posix.cpp '#include <dirent.h>'
expect_pass "a compiler intrinsic outside platform" base/utf8.cpp '#include <emmintrin.h>'

# An area and a folder the tables do not place at all.
for extra in src/extra src/ui/extra; do
    tree=$(copy_with ui/state/app.h '')
    mkdir -p "$tree/$extra"
    if out=$("$check" "$tree" 2>&1) || ! grep -q "$extra/ has no row" <<<"$out"; then
        echo "check-layers-test: not caught: $extra without a row" >&2
        exit 1
    fi
    echo "check-layers: caught $extra without a row"
done

# Includes against the direction pass once the table names them.
tree=$(copy_with ui/documents/open.cpp '#include "ui/overlay/overlay_state.h"')
printf '#include "render/text/bidi_line.h"\n' >>"$tree/src/core/buffer/rope.cpp"
sed -i -e 's|^<!-- /layers|    except documents/open.cpp -> overlay/overlay_state.h   a reason\n&|' \
    -e 's|^<!-- /areas|    except core/buffer/rope.cpp -> render/text/bidi_line.h   a reason\n&|' "$tree/README.md"
if ! "$check" "$tree"; then
    echo "check-layers-test: an include named as an exception was refused" >&2
    exit 1
fi
echo "check-layers: includes named as exceptions pass"
