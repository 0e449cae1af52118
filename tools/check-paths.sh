#!/usr/bin/env bash
# Checks the path rule: above src/platform a path is UTF-8 text, and only
# the platform layer turns it into what the system takes (UTF-16 on
# Windows). std::filesystem is not used there at all: on mingw-w64 a
# std::filesystem::path made from a std::string reads the bytes in the C
# library's narrow code page, not as UTF-8, and .string() gives them back in
# it, so "Café" became "CafÃ©" in titles, exports and session.toml. The
# check fails on any use of <filesystem>, std::filesystem, or the path
# conversions (.string(), .u8string(), .generic_string(), .wstring(),
# u8path) in src/ outside src/platform. Comments are not read.
#
#   tools/check-paths.sh [root]    (root: the tree to check, default this one)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
[[ -d $root/src ]] || { echo "check-paths: no $root/src" >&2; exit 2; }

pattern='#[[:space:]]*include[[:space:]]*<filesystem>|std::filesystem|namespace[[:space:]]+[A-Za-z_]+[[:space:]]*=[[:space:]]*std::filesystem|\.(string|u8string|generic_string|generic_u8string|wstring)\(\)|u8path\('

found=$(cd "$root" &&
    find src -path src/platform -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print |
    sort |
    xargs -r awk -v pattern="$pattern" '
        {
            line = $0
            sub(/\/\/.*$/, "", line)  # a comment may name what the code must not do
            if (line ~ pattern) printf "%s:%d: %s\n", FILENAME, FNR, $0
        }')

if [[ -n $found ]]; then
    echo "check-paths: paths above src/platform are UTF-8 text; std::filesystem and its" >&2
    echo "conversions belong to the platform layer (src/platform/files):" >&2
    echo "$found" >&2
    exit 1
fi
