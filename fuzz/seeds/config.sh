#!/usr/bin/env bash
# Writes fuzz_config's seed inputs into the given folder: the first-start
# settings.toml, a session.toml with two panes, a line beginning with "é"
# (a settings file a person left half-edited), and every character from
# U+00A0 to U+03FF at a line's start, in a key, in a comment and in a
# string. The parser stops at the first error, so each character where only
# space or tab may stand gets an input of its own.
#
#   fuzz/seeds/config.sh <folder>
set -euo pipefail
out=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out"
cp "$here/tests/core/config/data/settings.toml" "$out/first-start-settings.toml"
cat >"$out/session.toml" <<'TOML'
workspace = '/home/me/Notes'
tree_width = 218.0
outline_width = 200.0
show_tree = true
show_outline = false
recent = ['/home/me/Notes']

[split.Split]
down = false
ratio = 0.5

[split.Split.first.Pane]
active = 0

[[split.Split.first.Pane.tabs]]
path = 'a.md'
cursor = 3
top = 0

[split.Split.second.Pane]
tabs = []
active = 0

[window]
x = 10
y = 20
width = 1280
height = 800
maximized = false
TOML
printf 'theme = "dark"\n\xc3\xa9\n' >"$out/line-beginning-with-e-acute.toml"

comments=$'theme = "light"\n'
strings=$'theme = "light"\neditor_font = "'
for ((c = 0xA0; c <= 0x3FF; ++c)); do
  printf -v lead '%02x' $((0xC0 | (c >> 6)))
  printf -v trail '%02x' $((0x80 | (c & 0x3F)))
  printf -v ch "\\x$lead\\x$trail"
  printf -v name 'u%04x' "$c"
  printf 'theme = "light"\n%s\n' "$ch" >"$out/$name-line-start.toml"
  printf 'th%seme = "light"\n' "$ch" >"$out/$name-key.toml"
  comments+="# $ch"$'\n'
  strings+=$ch
done
printf '%s' "$comments" >"$out/range-in-comments.toml"
printf '%s"\n' "$strings" >"$out/range-in-a-string.toml"
