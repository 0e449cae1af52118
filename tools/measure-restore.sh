#!/usr/bin/env bash
# SessionRestore10Tabs: the time from the start of the program to the first
# frame that shows the restored active tab's text, for a session of 10 tabs
# over 1 MB notes, beside the first frame of the same run (painted before the
# configuration arrives, as a bare start's is). Prints the medians and their
# ratio. The program runs as a copy in a temporary folder, since it keeps
# settings.toml and session.toml beside itself.
# Usage: tools/measure-restore.sh [build-folder] [runs]
# Without a DISPLAY it starts its own virtual X server for the runs.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-15}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$runs"
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/bin" "$dir/notes"
cp "$build/tessary" "$dir/bin/tessary"

# Ten notes of 1 MiB of ordinary Markdown: headings, paragraphs, lists, code.
awk 'BEGIN {
  for (i = 0; i < 4000; i++) {
    printf "## Section %d\n\nA paragraph with *emphasis*, **strong text**, `code` and a [link](https://example.com/%d) that runs on for a while.\n\n- first item\n- second item with more words\n\n", i, i
  }
}' | head -c 1048576 >"$dir/notes/note.md"
for i in $(seq 1 10); do cp "$dir/notes/note.md" "$dir/notes/note$i.md"; done
rm "$dir/notes/note.md"

{
  echo "workspace = '$dir/notes'"
  echo "tree_width = 218.0"
  echo "outline_width = 200.0"
  echo "show_tree = true"
  echo "show_outline = true"
  echo "recent = ['$dir/notes']"
  echo
  echo "[split.Pane]"
  echo "active = 9"
  for i in $(seq 1 10); do
    echo
    echo "[[split.Pane.tabs]]"
    echo "path = 'note$i.md'"
    echo "cursor = 0"
    echo "top = 0"
  done
} >"$dir/bin/session.toml"

run() { timeout 60 "$dir/bin/tessary" --measure-restore; }
run >/dev/null  # creates settings.toml and warms the page cache
first=(); restored=()
for ((i = 0; i < runs; i++)); do
  line=$(run)
  first+=("$(sed -E 's/first_frame_ms=([0-9.]+),.*/\1/' <<<"$line")")
  restored+=("$(sed -E 's/.*restored_frame_ms=([0-9.]+)/\1/' <<<"$line")")
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
f=$(median "${first[@]}")
r=$(median "${restored[@]}")
echo "SessionRestore10Tabs runs=$runs first_frame_ms_median=$f restored_frame_ms_median=$r ratio=$(awk -v f="$f" -v r="$r" 'BEGIN {printf "%.2f", r / f}')"
