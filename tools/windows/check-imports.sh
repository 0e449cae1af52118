#!/usr/bin/env bash
# The DLLs tessary.exe loads before its main function runs: only these eight,
# which every Windows has and which a bare window loads too. The others it
# calls (comdlg32, ole32, shell32, bcrypt) are delay-loaded at their first
# call (cmake/windows-delay-imports.cmake); a function of theirs missing from
# that list still links, as an ordinary import that loads the DLL (and what it
# brings along) at every start again, and this check names it.
#
#   tools/windows/check-imports.sh [build-windows/tessary.exe]
set -euo pipefail
exe=${1:-build-windows/tessary.exe}
allowed="ADVAPI32.dll dwmapi.dll GDI32.dll IMM32.dll KERNEL32.dll msvcrt.dll ntdll.dll USER32.dll"
[[ -f "$exe" ]] || {
  echo "check-imports: $exe is missing" >&2
  exit 1
}
names=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }' | sort -u)
[[ -n "$names" ]] || {
  echo "check-imports: objdump lists no DLL of $exe" >&2
  exit 1
}
bad=0
for dll in $names; do
  if ! grep -qiw -- "$dll" <<<"$allowed"; then
    echo "check-imports: $exe loads $dll at start; add the functions it calls to cmake/windows-delay-imports.cmake" >&2
    bad=1
  fi
done
[[ $bad -eq 0 ]] && echo "check-imports: $exe loads only $(wc -w <<<"$names") system DLLs at start"
exit $bad
