#!/usr/bin/env bash
# Puts Debian's current amd64 kernel into CACHE-DIR (the build tree's, never the repository):
# the package linux-image-amd64 depends on is downloaded with apt-get and unpacked with dpkg-deb,
# and busybox depmod writes its modules.dep. A kernel already there is kept.
#   fetch-kernel.sh CACHE-DIR
# Prints the kernel's folder (CACHE-DIR/VERSION) on success. Exits 77 with the reason on
# standard error when no kernel package can be had (no apt, no package list, no archive).
set -euo pipefail
cache=$1
skip() { echo "SKIP: $*" >&2; exit 77; }
command -v apt-cache >/dev/null && command -v apt-get >/dev/null && command -v dpkg-deb >/dev/null ||
  skip "apt-get and dpkg-deb are needed to fetch Debian's kernel package"
busybox=$(command -v busybox || true)
[ -n "$busybox" ] || skip "busybox is not installed (busybox-static)"

resolve() { apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-/ {print $2; exit}'; }
package=$(resolve)
if [ -z "$package" ] && [ "$(id -u)" -eq 0 ]; then
  apt-get update -q >/dev/null 2>&1 || true
  package=$(resolve)
fi
[ -n "$package" ] || skip "apt-cache knows no linux-image-amd64 (run apt-get update)"
version=${package#linux-image-}
dir=$cache/$version
if [ -f "$dir/ready" ]; then
  echo "$dir"
  exit 0
fi

mkdir -p "$cache"
work=$(mktemp -d "$cache/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
# apt's own user downloads into a folder it may write to.
chmod 0777 "$work"
(cd "$work" && apt-get download -q "$package" >download.log 2>&1) ||
  skip "apt-get download $package failed: $(tail -n 1 "$work/download.log")"
deb=$(find "$work" -maxdepth 1 -name "${package}_*.deb" | head -n 1)
[ -n "$deb" ] || skip "apt-get download left no ${package} package"
dpkg-deb -x "$deb" "$work/root"
kernel=$(find "$work/root/boot" -maxdepth 1 -name 'vmlinuz-*' | head -n 1)
[ -n "$kernel" ] || { echo "the package $package holds no kernel" >&2; exit 1; }
"$busybox" depmod -b "$work/root" "$version"
[ -s "$work/root/lib/modules/$version/modules.dep" ] ||
  { echo "depmod wrote no modules.dep for $version" >&2; exit 1; }

rm -rf "$dir"
mkdir -p "$dir"
mv "$kernel" "$dir/vmlinuz"
mv "$work/root/lib/modules/$version" "$dir/modules"
touch "$dir/ready"
# Kernels the archive no longer names go.
find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name "$version" ! -name 'fetch.*' -exec rm -rf {} +
echo "$dir"
