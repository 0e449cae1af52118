#!/usr/bin/env bash
# Checks the directions of the includes in src/, against two tables of
# README.md:
# - the areas (the block between "<!-- areas" and "<!-- /areas -->"): every
#   `#include "<area>/…"` under src/ must go to its own area or to a row below
#   its own;
# - the shell's folders (the block between "<!-- layers" and
#   "<!-- /layers -->"): every `#include "ui/…"` under src/ui must go to its
#   own folder or to a row below its own;
# unless the table names that include as an exception. A row lists its
# folders first ("input/ messages/  what they are"); folders on one row may
# not use each other. An exception line reads
#   except <folder>/<file> -> <folder>/<header>  why
# Every area of src and every folder of src/ui must have a row.
# And it checks that no file outside src/platform includes a header of the
# operating system (POSIX, Linux, X11, SDL, GIO, fontconfig or Win32).
#
#   tools/check-layers.sh [root]    (root: the tree to check, default this one)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
readme="$root/README.md"
[[ -f $readme ]] || { echo "check-layers: no $readme" >&2; exit 2; }
[[ -d $root/src/ui ]] || { echo "check-layers: no $root/src/ui" >&2; exit 2; }

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
# The lines of a folder's sources that match, as "./file:line:text"; none is
# no error.
includes_under() { (cd "$1" && { grep -rnE --include='*.h' --include='*.cpp' "$2" . || (($? == 1)); }); }
subfolders() { (cd "$1" && find . -mindepth 1 -maxdepth 1 -type d | sed 's|^\./||' | sort); }

# Checks the includes of one tree against one table of the README.
#   check_table <block> <folder> <what> <includes>
# block: the table's marker ("areas"); folder: the tree, relative to the root
# ("src/ui/"); what: what a row holds ("area"); includes: one line per
# include between its folders, "<from folder> <file> <line> <to folder> <header>".
check_table() {
    local block=$1 tree=$2 what=$3 includes=$4
    awk -v block="$block" -v tree="$tree" -v what="$what" -v folders="$(subfolders "$root/$tree")" '
        BEGIN { table = block; sub(/s$/, "", table) }
        FNR == NR {
            if ($0 ~ "^<!-- /" block) { inside = 0; next }
            if ($0 ~ "^<!-- " block) { inside = 1; next }
            if (!inside) next
            if ($1 == "except" && $3 == "->") { allowed[$2 " " $4] = 1; next }
            if ($1 !~ /\/$/) next
            ++row
            for (i = 1; i <= NF && $i ~ /^[a-z_]+\/$/; ++i) rank[substr($i, 1, length($i) - 1)] = row
            next
        }
        {
            from = $1; file = $2; line = $3; to = $4; header = $5
            if (from == to) next
            where = tree from "/" file ":" line
            if (!(from in rank)) next  # reported once, at the end
            included = (tree == "src/" ? "" : substr(tree, 5)) to "/" header
            if (!(to in rank)) {
                printf "%s: includes %s, %s with no row in the README %s table\n",
                       where, included, what == "area" ? "an area" : "a folder", table
                bad = 1
                next
            }
            if (rank[to] > rank[from]) next
            if ((from "/" file " " to "/" header) in allowed) next
            how = rank[to] == rank[from] ? "its neighbour" : "a" (what == "area" ? "n area" : " folder") " above it"
            printf "%s: %s/ may not include %s (%s in the README %s table)\n",
                   where, from, included, how, table
            bad = 1
        }
        END {
            if (row == 0) { print "README.md has no " table " table"; exit 1 }
            n = split(folders, list, "\n")
            for (i = 1; i <= n; ++i)
                if (list[i] != "" && !(list[i] in rank)) {
                    printf "%s%s/ has no row in the README %s table\n", tree, list[i], table
                    bad = 1
                }
            exit bad
        }
    ' "$readme" <(printf '%s\n' "$includes") >&2
}

status=0

# The areas: includes that name a folder of src ("core/…", not "toml++/…").
areas=$(subfolders "$root/src" | paste -sd '|')
area_includes=$(includes_under "$root/src" "$include\"($areas)/" |
    sed -E 's|^\./([^/]+)/([^:]+):([0-9]+):[^"]*"([^/"]+)/([^"]+)".*|\1 \2 \3 \4 \5|')
check_table areas src/ area "$area_includes" || {
    echo "check-layers: includes between the areas of src break the README's area table" >&2
    status=1
}

ui_includes=$(includes_under "$root/src/ui" "$include\"ui/" |
    sed -E 's|^\./([^/]+)/([^:]+):([0-9]+):.*"ui/([^/"]+)/([^"]+)".*|\1 \2 \3 \4 \5|')
check_table layers src/ui/ folder "$ui_includes" || {
    echo "check-layers: includes between the shell's folders break the README's layer table" >&2
    status=1
}

# The operating system's headers, as the platform layer includes them: POSIX
# and Linux, X11 and XCB, SDL, GIO and fontconfig, and Win32's. The compiler's
# own (<emmintrin.h>, <cpuid.h>) and the libraries' (<hb.h>, <unicode/…>) are
# not the system's.
posix='(unistd|fcntl|dirent|dlfcn|pthread|spawn|poll)\.h|(sys|linux|X11|xcb|gio|glib|fontconfig)/|glib\.h|SDL'
win32='(windows|windowsx|winternl|shellapi|shlobj|shobjidl|objbase|commdlg|imm|dwmapi|bcrypt|process)\.h'
if system=$(cd "$root" && grep -rnE --include='*.h' --include='*.cpp' "$include<($posix|$win32)" src |
    grep -v '^src/platform/'); then
    sed -E 's|^([^:]+:[0-9]+):[[:space:]]*(.*)$|\1: \2, a system header outside src/platform|' <<<"$system" >&2
    echo "check-layers: only src/platform may include the operating system's headers" >&2
    status=1
fi

exit $status
