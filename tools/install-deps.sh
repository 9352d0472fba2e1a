#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with. Idempotent: packages
# already present are left alone and nothing is fetched when all are there.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  nlohmann-json3-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev valgrind
  qt6-base-dev qt6-translations-l10n libgl-dev xvfb xauth fonts-dejavu-core
  libncurses-dev libfribidi-dev tmux
  libblkid-dev fdisk dosfstools e2fsprogs cryptsetup-bin mdadm
  qemu-system-x86 busybox-static cpio
  scdoc systemd ansible-core bash-completion locales appstream
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q || true
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The German locale, under which tools/run-tests.sh runs the suite a second time (a few
# seconds, once).
if ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
