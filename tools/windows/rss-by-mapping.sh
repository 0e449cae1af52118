#!/usr/bin/env bash
# Where the Windows program's resident memory at its first paint is, under
# wine, beside the bare Win32 window (tools/windows/bare_window.c): the
# medians over interleaved runs of each mapping's resident kB of the wine
# process (the program's image, wine's DLLs and its Unix libraries, the
# font files, the anonymous memory of the heaps and stacks), read from
# /proc/PID/smaps by observe while the process is stopped at that paint and
# summed up by tools/startup/sum-smaps.sh.
#
#   tools/windows/rss-by-mapping.sh [windows-build-folder] [runs]
#
# KEEP_SMAPS=1 keeps the copies (the folder is printed on stderr).
set -euo pipefail
build=$(cd "${1:-build-windows}" && pwd)
runs=${2:-5}
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$build" "$runs"
fi
here=$(cd "$(dirname "$0")/.." && pwd)
[[ -f "$build/tessary.exe" ]] || {
  echo "no $build/tessary.exe (make windows builds it)" >&2
  exit 1
}
# shellcheck source=tools/windows/speed-setup.sh
source "$here/windows/speed-setup.sh"
echo "smaps in $dir/smaps" >&2
mkdir -p "$dir/smaps"
echo "load before: $(uptime)"
for ((i = 0; i < runs; i++)); do
  OBSERVE_SMAPS="$dir/smaps/bare.$i" "$tools/observe" 211E1B "$wine" "$tools/bare_window.exe" \
    >/dev/null 2>&1 || true
  settings
  OBSERVE_SMAPS="$dir/smaps/tessary.$i" "$tools/observe" 211E1B "$wine" "$dir/bin/tessary.exe" \
    >/dev/null 2>&1 || true
done
echo "load after: $(uptime)"
"$here/startup/sum-smaps.sh" "$dir/smaps" "$runs"
