#!/usr/bin/env bash
# Takes the pictures of docs/screenshots/: every page of the four wizards and the console window,
# in English (the library's own texts), German (the DEU module), Hebrew (the HEB module, right to
# left), and English again in a dark palette (en-dark), from the Qt front end's real windows on
# an X server of its own (xvfb-run), at 96 dots per inch.
#
#   tools/screenshots.sh [BUILD-FOLDER]     (default: build, as tools/build.sh makes it)
#
# Each language runs over a fresh copy of the built-in sample machine: create a recovery
# volume, modify it, convert it to RAID 1, convert that back (see tests/qt/screenshots.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target rw_qt_screenshots raidwiz >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for lang in en de he en-dark; do
  palette=
  case $lang in
    en) locale=C ;;
    de) locale=de_DE.UTF-8 ;;
    he) locale=he_IL.UTF-8 ;;
    en-dark) locale=C; palette=dark ;;
  esac
  out=docs/screenshots/$lang
  rm -rf "$out"
  mkdir -p "$out"
  "$build/bin/raidwiz" --machine "$work/$lang.json" reset >/dev/null
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
    VEXA_MACHINE="$work/$lang.json" RAIDWIZ_GUARD_DIR="$work/guard-$lang" \
    XDG_RUNTIME_DIR="$work" LC_ALL=$locale QT_AUTO_SCREEN_SCALE_FACTOR=0 QT_SCALE_FACTOR=1 \
    RW_SCREENSHOT_PALETTE=$palette \
    xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
    "$build/bin/rw_qt_screenshots" "$out"
done
echo "pictures in docs/screenshots/en, de, he and en-dark"
