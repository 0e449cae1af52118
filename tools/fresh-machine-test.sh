#!/usr/bin/env bash
# Runs what CI runs (.ci/run: ./test.sh the way a new user would, then the
# unit suite under the sanitizers and the fuzz targets) on a clean Debian 12
# root made by debootstrap (nothing but the base system and apt-get), with a
# fresh clone of the repository's committed HEAD (uncommitted work is left
# out).
#
#   tools/fresh-machine-test.sh
#
# Needs root (re-runs itself through sudo otherwise) and network access to the
# Debian mirror that this machine's own apt uses: the bookworm entries of
# /etc/apt/sources.list.d/*.sources and *.list and /etc/apt/sources.list
# become the new root's sources, and the one for bookworm itself is the mirror
# debootstrap fetches from. Settings, all optional:
#   FRESH_BASE=file.tar  reuse a base root saved earlier; when the file does
#                        not exist yet, the new root is saved there before the
#                        clone goes in. Without it every run debootstraps anew.
#   FRESH_CPUS=N         run the install, build and suite on N cores only
#                        (CI has 2).
#   FRESH_KEEP=1         keep the root folder afterwards, for a look inside.
#   FRESH_DIR=folder     where the temporary root goes (default /var/tmp).
#   FRESH_MIRROR=url     the Debian mirror to use instead of the machine's; the
#                        security archive is then url with "-security" added.
#   FRESH_WINDOWS_CACHE=folder  a folder of this machine that the new root
#                        uses as its Windows dependency cache (bound to
#                        /root/.cache/tessary/windows inside): empty, the run
#                        builds the cache from nothing into it; a later run
#                        with the same folder finds it there. Without it the
#                        root starts with no cache, as a new CI machine does.
set -euo pipefail

if [[ $(id -u) -ne 0 ]]; then
  exec sudo --preserve-env=FRESH_BASE,FRESH_CPUS,FRESH_KEEP,FRESH_DIR,FRESH_MIRROR,FRESH_WINDOWS_CACHE "$0" "$@"
fi

repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
started=$SECONDS

# This machine's own apt sources (machine_sources, debian12_sources).
source "$repo/tools/apt-sources.sh"

if [[ -n "${FRESH_MIRROR:-}" ]]; then
  mirror=$FRESH_MIRROR
  sources=$(printf 'deb %s bookworm main\ndeb %s bookworm-updates main\ndeb %s-security bookworm-security main\n' \
    "$mirror" "$mirror" "$mirror")
else
  sources=$(debian12_sources)
  mirror=$(awk '$3 == "bookworm" { print $2; exit }' <<<"$sources")
  if [[ -z "$mirror" ]]; then
    echo "!! this machine's apt sources name no Debian 12 (bookworm) archive; set FRESH_MIRROR" >&2
    exit 1
  fi
fi

say() { printf '== %s\n' "$*"; }
elapsed() {
  local s=$((SECONDS - $1))
  printf '%dm%02ds' $((s / 60)) $((s % 60))
}

for tool in debootstrap git chroot; do
  if ! command -v "$tool" >/dev/null; then
    say "installing $tool on this machine"
    DEBIAN_FRONTEND=noninteractive apt-get -q -y update
    DEBIAN_FRONTEND=noninteractive apt-get -q -y install --no-install-recommends "$tool"
  fi
done

root=$(mktemp -d "${FRESH_DIR:-/var/tmp}/tessary-fresh.XXXXXX")
chmod 755 "$root"  # it becomes /, which apt's own user must be able to enter
mounted=()

# Ends whatever still runs inside the root (a stuck X server, say), so that
# the mounts can go.
end_processes_inside() {
  local real pid
  real=$(readlink -f "$root")
  for signal in TERM KILL; do
    local found=0
    for link in /proc/[0-9]*/root; do
      pid=${link#/proc/}
      pid=${pid%/root}
      [[ "$(readlink "$link" 2>/dev/null)" == "$real" ]] || continue
      echo "ending $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)), still running inside" >&2
      kill -s "$signal" "$pid" 2>/dev/null && found=1
    done
    [[ $found -eq 1 ]] || return 0
    sleep 1
  done
}

cleanup() {
  local rc=$?
  set +e
  end_processes_inside
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
  done
  # The root holds the host's /dev through a bind mount while it is mounted:
  # delete nothing while anything below the root is still mounted.
  if grep -q " $(readlink -f "$root")/" /proc/self/mounts; then
    echo "!! something is still mounted below $root; left in place" >&2
  elif [[ "${FRESH_KEEP:-0}" == 1 ]]; then
    echo "root kept at $root"
  else
    say "removing $root"
    rm -rf --one-file-system "$root"
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mount_in() {  # mount_in <target below root> <mount arguments...>
  local target=$root/$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}

# 1. The base system.
phase=$SECONDS
if [[ -n "${FRESH_BASE:-}" && -f "$FRESH_BASE" ]]; then
  say "unpacking the base root saved in $FRESH_BASE"
  tar -xpf "$FRESH_BASE" -C "$root"
else
  say "debootstrap --variant=minbase bookworm into $root"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 || {
    tail -n 30 "$root.debootstrap.log" >&2
    rm -f "$root.debootstrap.log"
    echo "!! debootstrap failed" >&2
    exit 1
  }
  rm -f "$root.debootstrap.log"
  # What a Debian 12 installation has besides the base packages: the update
  # and security archives, a host name and the loopback names.
  printf '%s\n' "$sources" >"$root/etc/apt/sources.list"
  echo tessary-fresh >"$root/etc/hostname"
  [[ -s "$root/etc/hosts" ]] || printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
  if [[ -n "${FRESH_BASE:-}" ]]; then
    say "saving the base root to $FRESH_BASE"
    tar -cpf "$FRESH_BASE" -C "$root" .
  fi
fi
say "base root ready in $(elapsed "$phase")"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"

# 2. A fresh clone of the committed HEAD.
git clone --quiet --no-hardlinks "$repo" "$root/root/tessary"
say "testing $(git -C "$root/root/tessary" log -1 --format='%h %s')"

# 3. What a running system has mounted.
mount_in proc -t proc -o nosuid,nodev,noexec proc
mount_in sys -t sysfs -o ro,nosuid,nodev,noexec sysfs
mount_in dev --bind /dev
mount --make-private "$root/dev"
mount_in dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5,nosuid,noexec devpts
mount_in dev/shm -t tmpfs -o mode=1777,nosuid,nodev shm
if [[ -n "${FRESH_WINDOWS_CACHE:-}" ]]; then
  mkdir -p "$FRESH_WINDOWS_CACHE"
  mount_in root/.cache/tessary/windows --bind "$FRESH_WINDOWS_CACHE"
  say "Windows dependency cache: $FRESH_WINDOWS_CACHE ($(du -sh "$FRESH_WINDOWS_CACHE" | cut -f1))"
fi

# 4. .ci/run as root would run it after logging in.
cpus=()
if [[ -n "${FRESH_CPUS:-}" ]]; then
  cpus=(taskset -c "0-$((FRESH_CPUS - 1))")
  say "on $FRESH_CPUS cores"
fi
phase=$SECONDS
# In the background and waited for, so that a signal to this script runs the
# clean-up at once instead of after the suite.
"${cpus[@]}" chroot "$root" /usr/bin/env -i \
  HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM="${TERM:-dumb}" LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  /bin/bash -c 'cd /root/tessary && .ci/run' </dev/null &
rc=0
wait $! || rc=$?
say ".ci/run took $(elapsed "$phase"), all in all $(elapsed "$started")"
if [[ $rc -eq 0 ]]; then
  echo "FRESH MACHINE TEST PASSED"
else
  echo "FRESH MACHINE TEST FAILED (.ci/run exited $rc)"
fi
exit "$rc"
