#!/usr/bin/env bash
# The vm tests' setup: Debian's kernel into WORK-DIR/kernels (kept between runs) and a fresh
# initramfs with this build's raidwiz. When qemu, the kernel package or a guest tool cannot be
# had, WORK-DIR/skip says why and the tests skip (exit 77).
#   prepare.sh BUILD-DIR SOURCE-DIR WORK-DIR
set -uo pipefail
build=$1 source=$2 work=$3
here=$source/tests/vm
mkdir -p "$work"
rm -f "$work/skip" "$work/kernel" "$work/initramfs.gz"
skip() {
  echo "$*" >"$work/skip"
  echo "SKIP: $*"
  exit 77
}
command -v qemu-system-x86_64 >/dev/null || skip "qemu-system-x86_64 is not installed (qemu-system-x86)"
kernel=$("$here/fetch-kernel.sh" "$work/kernels" 2>"$work/fetch.log")
case $? in
  0) ;;
  77) skip "$(sed -n 's/^SKIP: //p' "$work/fetch.log")" ;;
  *) cat "$work/fetch.log" >&2; exit 1 ;;
esac
"$here/make-initramfs.sh" "$build" "$kernel" "$here/guest" "$work/initramfs.gz" 2>"$work/initramfs.log"
case $? in
  0) ;;
  77) skip "$(sed -n 's/^SKIP: //p' "$work/initramfs.log")" ;;
  *) cat "$work/initramfs.log" >&2; exit 1 ;;
esac
ln -sfn "$kernel" "$work/kernel"
echo "kernel $(basename "$kernel"), initramfs $(du -h "$work/initramfs.gz" | cut -f1)"
