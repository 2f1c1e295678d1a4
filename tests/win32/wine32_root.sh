#!/usr/bin/env bash
# The Debian 12 root that the Wine tests run the shipped 32-bit programs in: Debian's wine32
# lives there, so the machine's own packages stay as they are.
#
#   wine32_root.sh make ROOT                  makes ROOT (debootstrap, then the packages of
#                                             wine32_root_packages.txt), unless it is already
#                                             made from this script and that list
#   wine32_root.sh run ROOT FOLDER... -- CMD  runs CMD in ROOT, with each FOLDER (the checkout,
#                                             the build) bound in at its own path
#
# Every mount is made in a mount namespace of the command's own (unshare --mount), so the
# machine never sees them, and is unmounted again when the command ends, however it ends.
# The root is removed (to be made again) only while nothing is mounted under it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
packages_list=$here/wine32_root_packages.txt

die() {
  echo "wine32_root: $*" >&2
  exit 1
}

# The recipe the root was made from: when this script or the package list changes, the root
# is made again.
recipe() {
  cat "$0" "$packages_list" | sha256sum | cut -d' ' -f1
}

# The mirror the machine itself uses (the first URIs line of its Debian sources), so that the
# root's packages come from where the machine's come from.
machine_mirror() {
  local sources=/etc/apt/sources.list.d/debian.sources
  if [[ -r $sources ]]; then
    local uri
    uri=$(awk '/^URIs:/ { print $2; exit }' "$sources")
    if [[ -n $uri ]]; then
      echo "$uri"
      return
    fi
  fi
  echo http://deb.debian.org/debian
}

# Fails if anything is mounted under $1 in this mount namespace.
refuse_if_mounted_under() {
  local root
  root=$(realpath -m "$1")
  if awk -v root="$root/" '{ if (index($5 "/", root) == 1) { found = 1 } } END { exit !found }' /proc/self/mountinfo; then
    die "something is still mounted under $root: not removing it"
  fi
}

remove_root() {
  [[ -e $1 ]] || return 0
  refuse_if_mounted_under "$1"
  rm -rf --one-file-system "$1"
}

# Runs "$@" (after the root's path and the folders to bind, ended by --) inside the root.
# Called inside the new mount namespace.
inside() {
  local root=$1
  shift
  local folders=()
  while [[ $1 != -- ]]; do
    folders+=("$1")
    shift
  done
  shift

  # Global: the trap that reads it runs after this function has returned.
  mounted=()
  unmount_all() {
    local index
    for ((index = ${#mounted[@]} - 1; index >= 0; index--)); do
      umount "${mounted[index]}" 2>/dev/null || umount -l "${mounted[index]}"
    done
  }
  trap unmount_all EXIT
  mount_at() { # mount_at TARGET MOUNT-ARGUMENTS...
    local target=$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounted+=("$target")
  }

  mount_at "$root/proc" -t proc proc
  mount_at "$root/sys" -t sysfs sysfs
  mount_at "$root/dev" --bind /dev
  mount_at "$root/dev/pts" -t devpts -o newinstance,ptmxmode=0666 devpts
  mount_at "$root/dev/shm" -t tmpfs -o mode=1777 tmpfs
  # The machine's /tmp, not a new one: an X server's lock file there is how xvfb-run tells
  # which display numbers the machine's own X servers hold (their sockets are shared).
  mount_at "$root/tmp" --bind /tmp
  local folder
  for folder in "${folders[@]}"; do
    folder=$(realpath "$folder")
    mount_at "$root$folder" --bind "$folder"
  done
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

  local status=0
  chroot "$root" /usr/bin/env HOME=/root PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin \
    "$@" || status=$?
  return $status
}

run() {
  local root=$1
  [[ -f $root/.made-from ]] || die "$root is not made: run '$0 make $root' first"
  exec unshare --mount --propagation private -- "$0" inside "$@"
}

make_root() {
  local root
  root=$(realpath -m "$1")
  local wanted
  wanted=$(recipe)
  mkdir -p "$(dirname "$root")"
  # One maker at a time; a second waits and then finds the root made.
  exec 9>"$root.lock"
  flock 9
  if [[ -f $root/.made-from && $(cat "$root/.made-from") == "$wanted" ]]; then
    echo "wine32_root: $root is made"
    return 0
  fi
  command -v debootstrap >/dev/null || die "debootstrap is not installed (Debian package debootstrap)"
  local new=$root.new
  remove_root "$new"
  local mirror
  mirror=$(machine_mirror)
  local started=$SECONDS
  echo "wine32_root: making $root from $mirror"
  debootstrap --variant=minbase bookworm "$new" "$mirror" >"$root.log" 2>&1 ||
    die "debootstrap failed; its output: $root.log"
  # The machine's suites (with its updates and security updates), not only the base suite.
  if [[ -r /etc/apt/sources.list.d/debian.sources ]]; then
    cp /etc/apt/sources.list.d/debian.sources "$new/etc/apt/sources.list.d/"
    rm -f "$new/etc/apt/sources.list"
  fi
  # Packages start no services inside the root (squid would, on install).
  printf '#!/bin/sh\nexit 101\n' >"$new/usr/sbin/policy-rc.d"
  chmod +x "$new/usr/sbin/policy-rc.d"
  local packages
  packages=$(grep -v '^\s*\(#\|$\)' "$packages_list" | tr '\n' ' ')
  # shellcheck disable=SC2086
  unshare --mount --propagation private -- "$0" inside "$new" -- /bin/sh -c "
      set -e
      export DEBIAN_FRONTEND=noninteractive
      dpkg --add-architecture i386
      apt-get update -q
      apt-get install -y -q --no-install-recommends $packages
      apt-get clean" >>"$root.log" 2>&1 ||
    die "installing the packages in the root failed; its output: $root.log"
  echo "$wanted" >"$new/.made-from"
  remove_root "$root"
  mv "$new" "$root"
  echo "wine32_root: made $root in $((SECONDS - started)) s"
}

case ${1:-} in
make)
  [[ $# -eq 2 ]] || die "usage: $0 make ROOT"
  make_root "$2"
  ;;
run)
  shift
  [[ $# -ge 3 ]] || die "usage: $0 run ROOT [FOLDER...] -- COMMAND..."
  run "$@"
  ;;
inside)
  shift
  inside "$@"
  ;;
*)
  die "usage: $0 make ROOT | run ROOT [FOLDER...] -- COMMAND..."
  ;;
esac
