#!/usr/bin/env bash
# make deb-check: the package installed as a user installs it, in a clean
# Debian root: debootstrap makes a minimal root of this machine's release
# from its Debian mirror, apt installs the package there (with what it
# depends on, from the mirror), and each program runs: --version, VXSHOW on
# an installed example, vxcmd /C VER. Needs root (debootstrap, chroot).
#   tools/deb-check.sh BUILD_DIR
# DEB_MIRROR names another mirror; the downloaded packages are kept in
# BUILD_DIR/deb-check-cache for the next run.
set -euo pipefail

build=${1:-build}
if [ "$(id -u)" != 0 ]; then
  echo "deb-check needs root (debootstrap and chroot): sudo make deb-check" >&2
  exit 1
fi
deb=$(ls -t "$build"/vornax_*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
  echo "deb-check: no package in $build (make deb makes it)" >&2
  exit 1
fi

. /etc/os-release
suite=${VERSION_CODENAME:?this machine names no Debian release in /etc/os-release}
mirror=${DEB_MIRROR:-http://deb.debian.org/debian}
cache=$(realpath "$build")/deb-check-cache
mkdir -p "$cache"

root=$(mktemp -d "${TMPDIR:-/var/tmp}/vornax-deb-check.XXXXXX")
cleanup() {
  if mountpoint -q "$root/proc"; then umount "$root/proc"; fi
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

echo "== a minimal $suite root from $mirror in $root"
debootstrap --variant=minbase --cache-dir="$cache" "$suite" "$root" "$mirror" >"$root.log" 2>&1 ||
  { tail -n 20 "$root.log" >&2; rm -f "$root.log"; exit 1; }
rm -f "$root.log"
mount -t proc proc "$root/proc"

echo "== apt installs $(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TERM=dumb "$@"; }
# apt as root in a root of its own: no sandbox user, no pseudo-terminal for dpkg's log.
apt=(apt-get -qq -o APT::Sandbox::User=root -o Dpkg::Use-Pty=0)
in_root "${apt[@]}" update
in_root env DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y "/tmp/$(basename "$deb")" >/dev/null

failed=0
check() {  # check WHAT EXPECTED COMMAND...: runs COMMAND in the root, its output must hold EXPECTED
  local what=$1 expected=$2 out
  shift 2
  if out=$(in_root "$@" 2>&1) && grep -qF -- "$expected" <<<"$out"; then
    echo "ok   $what"
  else
    echo "FAIL $what:"; sed 's/^/     /' <<<"$out"; failed=1
  fi
}
version=$(dpkg-deb -f "$deb" Version)
contents=$(dpkg-deb -c "$deb")
for program in vornax vxshow vxmenu qnt vxcmd; do
  if grep -q "/usr/bin/$program\$" <<<"$contents"; then
    check "$program --version" "$program $version" "$program" --version
  fi
done
check "vxshow 1 DEMO.SCR" "Welcome to VORNAX" sh -c 'cd /usr/share/doc/vornax/examples && vxshow 1 DEMO.SCR'
check "vxcmd /C VER" "DOS Version" vxcmd /C VER
check "man vxshow" "vxshow" sh -c 'zcat /usr/share/man/man1/vxshow.1.gz | head -n 5'
exit $failed
