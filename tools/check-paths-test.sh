#!/usr/bin/env bash
# Runs tools/check-paths.sh on this tree, which must pass, and on copies of
# src/ with one line added against the path rule, each of which must fail and
# name the file; the same lines in src/platform, or in a comment, pass. CI
# runs it (.ci/run).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
check="$here/tools/check-paths.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$check" "$here"
echo "check-paths: this tree keeps the path rule"

# A copy of src/ with one line added to one file.
copy_with() {
    local file=$1 line=$2 tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree"
    cp -r "$here/src" "$tree/"
    printf '%s\n' "$line" >>"$tree/src/$file"
    echo "$tree"
}

expect_failure() {
    local what=$1 file=$2 line=$3 tree out
    tree=$(copy_with "$file" "$line")
    if out=$("$check" "$tree" 2>&1); then
        echo "check-paths-test: not caught: $what ($file: $line)" >&2
        exit 1
    fi
    if ! grep -q "src/$file:" <<<"$out"; then
        echo "check-paths-test: $what: the report does not name src/$file:" >&2
        echo "$out" >&2
        exit 1
    fi
    echo "check-paths: caught $what"
}

expect_pass() {
    local what=$1 file=$2 line=$3 tree
    tree=$(copy_with "$file" "$line")
    if ! "$check" "$tree"; then
        echo "check-paths-test: refused: $what ($file: $line)" >&2
        exit 1
    fi
    echo "check-paths: passed $what"
}

expect_failure "the header included" core/export/export_html.h '#include <filesystem>'
expect_failure "a path made from narrow text" ui/state/document.cpp \
    'std::string f(const std::string& s) { return std::filesystem::path(s).filename().string(); }'
expect_failure "a namespace alias" core/config/session_read.cpp 'namespace fs = std::filesystem;'
expect_failure "a path read back as narrow text" ui/session/session_save.cpp \
    'std::string g(const Path& p) { return p.string(); }'
expect_failure "a path read back through u8string" core/config/session_write.cpp \
    'auto h(const Path& p) { return p.u8string(); }'
expect_failure "the deprecated u8path" main/main.cpp 'auto p = u8path(text);'
expect_failure "a path in src/base" base/name_text.cpp 'std::filesystem::path base_path;'
expect_pass "the platform layer's own use" platform/files/files.h '#include <filesystem>'
expect_pass "a comment that names the rule" ui/state/document.cpp \
    '// not std::filesystem::path(s).string(): the narrow code page'
