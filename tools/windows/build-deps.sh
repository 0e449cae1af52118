#!/usr/bin/env bash
# Builds the libraries the Windows program and its tests link, for
# x86_64-w64-mingw32, from Debian 12's own source packages of the versions
# the Linux build uses, into a cache folder outside the clone:
#
#   tools/windows/build-deps.sh        prints the prefix, building it first when absent
#
# The prefix is keyed by the package versions and by the content of this
# script and of the build files it uses, so a change to any of them builds
# anew; an unchanged key reuses the prefix at once. Settings, all optional:
#   TSRY_WINDOWS_CACHE=folder  the cache (default ~/.cache/tessary/windows)
#   JOBS=N                     parallel compiles (default: the cores)
#   TSRY_WINDOWS_KEEP_WORK=1   keep the sources and build folders afterwards
#
# What goes in (static libraries with their headers):
#   zlib, libpng     FreeType's PNG support, for colour emoji strikes as on Linux
#   FreeType         without bzip2, brotli (WOFF2) and HarfBuzz
#   HarfBuzz         src/harfbuzz.cc alone, with FreeType; no glib, graphite2, cairo, ICU
#   ICU              libicuuc alone, and a data library cut down with icupkg
#                    (icu-devtools, the same version) to what the program reads
#   md4c, md4c-html
#   GoogleTest       from /usr/src/googletest (the googletest package)
#   toml++           the headers of libtomlplusplus-dev (its source package is not served)
# Sources come through apt-get source, with an apt configuration of our own
# in the cache whose deb-src entries are this machine's own Debian 12
# entries (tools/apt-sources.sh): the machine's apt setup is not touched.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
cache=${TSRY_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tessary/windows}
jobs=${JOBS:-$(nproc)}
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32

say() { printf '== %s\n' "$*" >&2; }
die() {
  printf '!! %s\n' "$*" >&2
  exit 1
}

# Source package, then the binary package whose version the Linux build has.
sources=(
  "zlib zlib1g-dev"
  "libpng1.6 libpng-dev"
  "freetype libfreetype-dev"
  "harfbuzz libharfbuzz-dev"
  "icu libicu-dev"
  "md4c libmd4c-dev"
)

# The versions of binary packages, one line each ("package version"): the
# installed one, else the one apt would install, else "none".
package_versions() {
  local installed pkg v
  # dpkg-query fails when a package is unknown to dpkg (not installed
  # ever); what it prints of the others is still right.
  installed=$({ dpkg-query -W -f='${Package} ${Status} ${Version}\n' "$@" 2>/dev/null || true; } |
    awk '$4 == "installed" { print $1, $5 }')
  for pkg in "$@"; do
    v=$(awk -v p="$pkg" '$1 == p { print $2 }' <<<"$installed")
    [[ -n "$v" ]] || v=$(apt-cache policy "$pkg" 2>/dev/null |
      awk '$1 == "Candidate:" && $2 != "(none)" { print $2 }')
    printf '%s %s\n' "$pkg" "${v:-none}"
  done
}

# ICU's data archive keeps what the program reads: the break rules (grapheme,
# word, line, sentence) with the dictionaries line breaking uses for Thai,
# Lao, Khmer and Burmese, the root and English locales of the break
# iterators and of the main tree, the emoji and layout properties and the
# converter aliases. Character properties, case mapping and the
# bidirectional properties are compiled into libicuuc itself.
icu_data_keep='^(brkitr/(char|word|word_POSIX|line|line_normal|line_loose|sent|title)\.brk|brkitr/(thai|lao|khmer|burmese)dict\.dict|brkitr/(root|en|en_US|en_US_POSIX|res_index)\.res|(root|en|en_US|en_US_POSIX|res_index|pool)\.res|(uemoji|ulayout|cnvalias)\.icu)$'

for tool in "$triple-gcc-posix" "$triple-g++-posix" cmake make apt-get dpkg-source icupkg genccode flock; do
  command -v "$tool" >/dev/null || die "$tool is missing (tools/install-deps.sh tools/windows-packages.txt)"
done
[[ -f /usr/src/googletest/CMakeLists.txt ]] || die "/usr/src/googletest is missing (the googletest package)"
[[ -f /usr/include/toml++/toml.h ]] || die "/usr/include/toml++ is missing (libtomlplusplus-dev)"

# "source-package version" for each source, then the other inputs.
binary_versions=$(package_versions $(printf '%s\n' "${sources[@]}" | awk '{ print $2 }') \
  googletest libtomlplusplus-dev icu-devtools g++-mingw-w64-x86-64-posix)
versions=$(
  for s in "${sources[@]}"; do
    read -r src bin <<<"$s"
    printf '%s %s\n' "$src" "$(awk -v p="$bin" '$1 == p { print $2 }' <<<"$binary_versions")"
  done
  grep -E '^(googletest|libtomlplusplus-dev|icu-devtools|g\+\+-mingw-w64-x86-64-posix) ' <<<"$binary_versions"
)
key=$( (
  printf '%s\n' "$versions"
  cat "$0" "$toolchain" "$here/icuuc/CMakeLists.txt" "$here/harfbuzz/CMakeLists.txt"
) | sha256sum | cut -c1-16)
prefix=$cache/deps-$key

use_prefix() {
  touch "$prefix/.last-used"
  printf '%s\n' "$prefix"
  exit 0
}
[[ -f "$prefix/.complete" ]] && use_prefix

mkdir -p "$cache"
# One build of a key at a time; a second caller waits and then uses it.
exec 9>"$cache/.lock-$key"
flock 9
[[ -f "$prefix/.complete" ]] && use_prefix

work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$work/logs" "$prefix/lib" "$prefix/include"
cleanup() {
  local rc=$?
  if [[ $rc -ne 0 ]]; then
    rm -rf "$prefix"
    say "the dependency build failed; its logs are in $work/logs"
  elif [[ "${TSRY_WINDOWS_KEEP_WORK:-0}" != 1 ]]; then
    rm -rf "$work"
  fi
  rm -f "$cache/.lock-$key"
}
trap cleanup EXIT
say "building the Windows dependencies into $prefix ($jobs jobs)"
report=$prefix/BUILD-REPORT
printf '# step  seconds  cpu-seconds  installed-MB\n' >"$report"

# Runs one step with its output in a log, and notes its time, CPU time and
# the size of what it installed.
step() {
  local name=$1
  shift
  local log=$work/logs/$name.log
  local before after
  before=$(du -sk "$prefix" | cut -f1)
  say "$name"
  local start=$SECONDS t0 t1
  cpu_seconds
  t0=$cpu
  # In a subshell of its own with -e, which a condition would switch off.
  local rc=0
  set +e
  (
    set -e
    "$@"
  ) >"$log" 2>&1
  rc=$?
  set -e
  if [[ $rc -ne 0 ]]; then
    tail -n 40 "$log" >&2
    die "$name failed (log: $log)"
  fi
  cpu_seconds
  t1=$cpu
  after=$(du -sk "$prefix" | cut -f1)
  awk -v n="$name" -v s=$((SECONDS - start)) -v c0="$t0" -v c1="$t1" -v b="$before" -v a="$after" \
    'BEGIN { printf "%-11s %5d %7.0f %8.2f\n", n, s, c1 - c0, (a - b) / 1024 }' >>"$report"
}
# The user and system time of this shell's finished children, in seconds,
# into $cpu (times must run in this shell, not in a command substitution).
cpu_seconds() {
  times >"$work/.times"
  cpu=$(awk 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/); print u[1] * 60 + u[2] + s[1] * 60 + s[2] }' "$work/.times")
}

# --- sources ---------------------------------------------------------------
apt_dir=$cache/apt
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=$(id -un)" -q
)
fetch_sources() {
  # shellcheck source=../apt-sources.sh
  source "$repo/tools/apt-sources.sh"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
  debian12_sources | sed 's/^deb /deb-src /' >"$apt_dir/sources.list"
  [[ -s "$apt_dir/sources.list" ]] || die "this machine's apt sources name no Debian 12 (bookworm) archive"
  apt-get "${apt_opts[@]}" update
  local s src want v got
  for s in "${sources[@]}"; do
    read -r src _ <<<"$s"
    want=$(awk -v p="$src" '$1 == p { print $2 }' <<<"$versions")
    got=
    # The Linux build's version first, then the archive's others, newest
    # first: a mirror may lack the files of a version its index still lists.
    for v in "$want" $(apt-cache "${apt_opts[@]}" showsrc "$src" | awk '/^Version:/ { print $2 }' |
      sort -u | sort -r -V); do
      [[ "$v" == none ]] && continue
      if (cd "$work/src" && apt-get "${apt_opts[@]}" source --download-only "$src=$v") ||
        only_debian_part_missing "$src" "$v"; then
        got=$v
        break
      fi
    done
    [[ -n "$got" ]] || die "no version of the source package $src could be fetched"
    unpack "$src" "$got"
    printf '%s %s (wanted %s)\n' "$src" "$got" "$want" >>"$prefix/VERSIONS"
  done
}
# The files a fetched .dsc names that are not there.
missing_files() {
  local dsc=$work/src/${1}_${2#*:}.dsc
  [[ -f "$dsc" ]] || {
    echo "$dsc"
    return
  }
  awk '/^Files:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3 { print $3 }' "$dsc" |
    while read -r f; do [[ -f "$work/src/$f" ]] || echo "$f"; done
}
# Whether all but Debian's own part (debian.tar) of a package came: some
# mirrors serve a version's upstream tarball and not its Debian changes.
only_debian_part_missing() {
  local missing
  missing=$(missing_files "$1" "$2")
  [[ -n "$missing" ]] && ! grep -qv '\.debian\.tar\.' <<<"$missing"
}
# Unpacks a fetched source package into $work/src/<package>: with Debian's
# changes when they came, else the upstream tarball alone (said in VERSIONS).
unpack() {
  local src=$1 v=${2#*:}
  if [[ -z "$(missing_files "$src" "$2")" ]]; then
    (cd "$work/src" && dpkg-source -x "${src}_${v}.dsc" "$src")
    return
  fi
  local orig
  orig=$(ls "$work/src/${src}_${v%-*}.orig.tar."*)
  mkdir -p "$work/src/$src"
  tar -xf "$orig" -C "$work/src/$src" --strip-components=1
  echo "$src $2: the mirror lacks Debian's changes; built from the upstream tarball" >>"$prefix/VERSIONS"
}

# --- the libraries ---------------------------------------------------------
flags="-O2 -ffunction-sections -fdata-sections"
cmake_cross() {  # cmake_cross <source> <build> [cmake arguments...]
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTSRY_WINDOWS_DEPS="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
}

# Debian's zlib source leaves out the win32/ makefiles: its 15 C files are
# compiled directly.
build_zlib() {
  local s=$work/src/zlib d=$work/build/zlib f
  mkdir -p "$d"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    printf '%s\n' "$f"
  done | xargs -P "$jobs" -I{} "$triple-gcc-posix" $flags -c "$s/{}.c" -o "$d/{}.o"
  "$triple-gcc-ar-posix" rcs "$prefix/lib/libz.a" "$d"/*.o
  cp "$s/zlib.h" "$s/zconf.h" "$prefix/include/"
}

# libpng's own build spends most of its time on checks: its 15 C files are
# compiled directly, with the configuration it ships prebuilt (that of its
# configure script's defaults, which Debian's build uses).
build_png() {
  local s=$work/src/libpng1.6 d=$work/build/png f
  mkdir -p "$d"
  cp "$s/scripts/pnglibconf.h.prebuilt" "$d/pnglibconf.h"
  for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans \
    pngwio pngwrite pngwtran pngwutil; do
    printf '%s\n' "$f"
  done | xargs -P "$jobs" -I{} "$triple-gcc-posix" $flags -I"$d" -I"$prefix/include" \
    -c "$s/{}.c" -o "$d/{}.o"
  "$triple-gcc-ar-posix" rcs "$prefix/lib/libpng16.a" "$d"/*.o
  cp "$s/png.h" "$s/pngconf.h" "$d/pnglibconf.h" "$prefix/include/"
}

build_freetype() {
  cmake_cross "$work/src/freetype" "$work/build/freetype" -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include"
  cmake --build "$work/build/freetype" -j "$jobs"
  cmake --install "$work/build/freetype"
}

build_harfbuzz() {
  cmake_cross "$here/harfbuzz" "$work/build/harfbuzz" -DHARFBUZZ_SOURCE="$work/src/harfbuzz" \
    -DFREETYPE_INCLUDE="$prefix/include/freetype2"
  cmake --build "$work/build/harfbuzz" -j "$jobs"
  cmake --install "$work/build/harfbuzz"
}

build_icu() {
  local s=$work/src/icu/source
  cmake_cross "$here/icuuc" "$work/build/icu" -DICU_SOURCE="$s"
  cmake --build "$work/build/icu" -j "$jobs"
  cmake --install "$work/build/icu"
  build_icu_data "$s"
}

# The prebuilt data archive that Debian's source carries, cut with icupkg and
# turned into an object with genccode: no native build of ICU's tools.
build_icu_data() {
  local s=$1 d=$work/build/icudata
  mkdir -p "$d"
  local full
  full=$(ls "$s"/data/in/icudt*l.dat)
  local name
  name=$(basename "$full" .dat)  # icudt72l
  icupkg -l "$full" | grep -Ev "$icu_data_keep" >"$d/remove.txt" || true
  icupkg -l "$full" | grep -E "$icu_data_keep" >"$d/kept.txt"
  # The root break iterator names the CJK dictionary, which only word
  # breaks of Chinese and Japanese read; without it they break by the rules.
  icupkg --ignore-deps -r "$d/remove.txt" "$full" "$d/$name.dat"
  # The entry point ICU's common library looks for: icudt72_dat.
  genccode -a gcc-mingw64 -e "${name%l}" -d "$d" "$d/$name.dat"
  "$triple-gcc-posix" -c -o "$d/$name.o" "$d/${name}_dat.S"
  rm -f "$prefix/lib/libicudata.a"
  "$triple-gcc-ar-posix" rcs "$prefix/lib/libicudata.a" "$d/$name.o"
  cp "$d/kept.txt" "$prefix/ICU-DATA-ITEMS"
  printf 'ICU data: %s bytes in full, %s bytes cut to %s items\n' "$(stat -c %s "$full")" \
    "$(stat -c %s "$d/$name.dat")" "$(wc -l <"$d/kept.txt")" >>"$prefix/VERSIONS"
}

build_md4c() {
  cmake_cross "$work/src/md4c" "$work/build/md4c"
  cmake --build "$work/build/md4c" -j "$jobs" --target md4c md4c-html
  cp "$work/build/md4c/src/libmd4c.a" "$work/build/md4c/src/libmd4c-html.a" "$prefix/lib/"
  cp "$work/src/md4c/src/md4c.h" "$work/src/md4c/src/md4c-html.h" "$prefix/include/"
}

build_googletest() {
  cmake_cross /usr/src/googletest "$work/build/googletest" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  cmake --build "$work/build/googletest" -j "$jobs"
  cmake --install "$work/build/googletest"
}

install_tomlpp() {
  cp -r /usr/include/toml++ "$prefix/include/"
}

step sources fetch_sources
step zlib build_zlib
step libpng build_png
step freetype build_freetype
step harfbuzz build_harfbuzz
step icu build_icu
step md4c build_md4c
step googletest build_googletest
step toml++ install_tomlpp
printf '%s\n' "$versions" >"$prefix/KEY-VERSIONS"
touch "$prefix/.complete"
say "done: $(du -sh "$prefix" | cut -f1) in $prefix"
cat "$report" >&2

# Prefixes of other keys unused for two weeks go.
find "$cache" -mindepth 2 -maxdepth 2 -path "$cache/deps-*/.last-used" -mtime +14 -printf '%h\n' |
  while read -r old; do rm -rf "$old"; done
use_prefix
