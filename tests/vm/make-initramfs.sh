#!/usr/bin/env bash
# Makes the guest's initramfs: busybox-static, the storage tools with the libraries they load,
# the kernel modules for md RAID 1, virtio disks and ext4 with what they need (from the kernel's
# modules.dep), raidwiz installed from the build tree with DESTDIR, and the guest scripts.
#   make-initramfs.sh BUILD-DIR KERNEL-DIR GUEST-DIR OUTPUT
# Exits 77 with the reason on standard error when a tool the guest needs is not installed.
set -euo pipefail
build=$1 kernel=$2 guest=$3 output=$4
skip() { echo "SKIP: $*" >&2; exit 77; }

busybox=$(command -v busybox || true)
[ -n "$busybox" ] && file -L "$busybox" | grep -q 'statically linked' ||
  skip "a static busybox is needed (busybox-static)"
tools=(mdadm sfdisk wipefs blkid partx mkfs.ext4 e2fsck)
paths=()
for tool in "${tools[@]}"; do
  path=$(PATH=/usr/sbin:/usr/bin:/sbin:/bin command -v "$tool" || true)
  [ -n "$path" ] || skip "$tool is not installed (mdadm, fdisk, util-linux, e2fsprogs)"
  paths+=("$path")
done

work=$(mktemp -d "${output}.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root"/{bin,sbin,usr/bin,usr/sbin,etc,proc,sys,dev,run,tmp,mnt,root,lib/modules}
cp "$busybox" "$root/bin/busybox"
for applet in $("$busybox" --list); do
  [ -e "$root/bin/$applet" ] || ln -s busybox "$root/bin/$applet"
done

# A program at its own path, with every library it loads at the path the loader finds it.
copy_with_libraries() {
  local file=$1 lib
  mkdir -p "$root$(dirname "$file")"
  cp -L "$file" "$root$file"
  for lib in $(ldd "$file" 2>/dev/null | awk '/=> \// {print $3} /^\t\/[^ ]+ \(/ {print $1}'); do
    if [ ! -e "$root$lib" ]; then
      mkdir -p "$root$(dirname "$lib")"
      cp -L "$lib" "$root$lib"
    fi
  done
}
for path in "${paths[@]}"; do
  # The guest's tools answer to the same names the backend's fixed folders give them.
  copy_with_libraries "$path"
  name=$(basename "$path")
  for folder in /usr/sbin /sbin; do
    [ -e "$root$folder/$name" ] || ln -sf "$path" "$root$folder/$name"
  done
  rm -f "$root/bin/$name"
done

# raidwiz as a package installs it, without what a guest without windows never loads (the Qt
# program, headers, desktop files) and without debugging symbols.
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >"$work/install.log"
rm -rf "$work/stage/usr/include" "$work/stage/usr/share/icons" "$work/stage/usr/share/applications"
find "$work/stage" -name 'raidwiz-qt' -delete
cp -a "$work/stage/." "$root/"
for file in $(find "$work/stage" -type f); do
  file=${file#"$work/stage"}
  file -L "$root$file" | grep -q ELF || continue
  strip --strip-debug "$root$file" 2>/dev/null || true
  for lib in $(ldd "$root$file" 2>/dev/null | awk '/=> \// {print $3} /^\t\/[^ ]+ \(/ {print $1}'); do
    case "$lib" in "$root"*) continue ;; esac
    if [ ! -e "$root$lib" ]; then
      mkdir -p "$root$(dirname "$lib")"
      cp -L "$lib" "$root$lib"
    fi
  done
done
[ -x "$root/usr/bin/raidwiz" ] || { echo "cmake --install put no raidwiz into /usr/bin" >&2; exit 1; }

# The modules and, from modules.dep, what each needs, in load order.
version=$(basename "$kernel")
modules=(md-mod raid1 virtio_pci virtio_blk ext4 crc32c_generic)
dep=$kernel/modules/modules.dep
mkdir -p "$root/lib/modules/$version"
: >"$root/lib/modules/$version/modules.dep"
declare -A have=()
for module in "${modules[@]}"; do
  line=$(grep -E "/(${module}|${module//-/_}|${module//_/-})\.ko(\.[a-z]+)?:" "$dep" | head -n 1 || true)
  [ -n "$line" ] || { echo "modules.dep of $version has no $module" >&2; exit 1; }
  for file in ${line%%:*} ${line#*:}; do
    [ -n "${have[$file]:-}" ] && continue
    have[$file]=1
    mkdir -p "$root/lib/modules/$version/$(dirname "$file")"
    cp "$kernel/modules/$file" "$root/lib/modules/$version/$file"
    grep -E "^${file}:" "$dep" >>"$root/lib/modules/$version/modules.dep"
  done
done
printf '%s\n' "${modules[@]}" >"$root/etc/modules"

cp "$guest/init" "$root/init"
chmod +x "$root/init"
mkdir -p "$root/vm"
cp -r "$guest/." "$root/vm/"
rm -f "$root/vm/init"
(cd "$root" && find . -print0 | cpio --null -o -H newc --quiet) | gzip -1 >"$work/initramfs"
mv "$work/initramfs" "$output"
