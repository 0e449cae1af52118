#!/usr/bin/env bash
# Checks the directions between the shell's folders: every `#include "ui/…"`
# under src/ui must go to its own folder or to a row below its own in the
# layer table of README.md (the block between "<!-- layers" and
# "<!-- /layers -->"), unless the table names that include as an exception.
# A row lists its folders first ("input/ messages/  what they are"); folders
# on one row may not use each other. An exception line reads
#   except <folder>/<file> -> <folder>/<header>  why
# Every folder of src/ui must have a row.
#
#   tools/check-layers.sh [root]    (root: the tree to check, default this one)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
readme="$root/README.md"
[[ -f $readme ]] || { echo "check-layers: no $readme" >&2; exit 2; }
[[ -d $root/src/ui ]] || { echo "check-layers: no $root/src/ui" >&2; exit 2; }

# One line per include between folders: "<from folder> <file> <line> <to folder> <header>".
includes=$(cd "$root/src/ui" &&
    grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]+"ui/' . |
    sed -E 's|^\./([^/]+)/([^:]+):([0-9]+):.*"ui/([^/"]+)/([^"]+)".*|\1 \2 \3 \4 \5|')
folders=$(cd "$root/src/ui" && find . -mindepth 1 -maxdepth 1 -type d | sed 's|^\./||' | sort)

awk -v folders="$folders" '
    FNR == NR {
        if ($0 ~ /^<!-- \/layers/) { inside = 0; next }
        if ($0 ~ /^<!-- layers/) { inside = 1; next }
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
        where = "src/ui/" from "/" file ":" line
        if (!(from in rank)) next  # reported once, at the end
        if (!(to in rank)) {
            printf "%s: includes ui/%s/%s, a folder with no row in the README layer table\n",
                   where, to, header
            bad = 1
            next
        }
        if (rank[to] > rank[from]) next
        if ((from "/" file " " to "/" header) in allowed) next
        how = rank[to] == rank[from] ? "its neighbour" : "a folder above it"
        printf "%s: %s/ may not include ui/%s/%s (%s in the README layer table)\n",
               where, from, to, header, how
        bad = 1
    }
    END {
        if (row == 0) { print "README.md has no layer table"; exit 1 }
        n = split(folders, list, "\n")
        for (i = 1; i <= n; ++i)
            if (list[i] != "" && !(list[i] in rank)) {
                printf "src/ui/%s/ has no row in the README layer table\n", list[i]
                bad = 1
            }
        exit bad
    }
' "$readme" <(printf '%s\n' "$includes") >&2 || {
    echo "check-layers: includes between the shell's folders break the README's layer table" >&2
    exit 1
}
