#!/usr/bin/env bash
# Installs the build into a staging folder (DESTDIR) under PREFIX and runs the installed raidwiz
# from there: the sample machine, a scripted create, the machine afterwards, the German texts of
# the installed language modules, the Qt program reached from raidwiz, and the version.
#   installedRun.sh BUILD-DIR SOURCE-DIR PREFIX WORK-DIR [RELOCATABLE]
# RELOCATABLE OFF: the run paths are absolute (a distribution's build), so the staged tree is
# run with LD_LIBRARY_PATH set to its library folders.
set -euo pipefail
build=$1 source=$2 prefix=$3 work=$4 relocatable=${5:-ON}
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >"$work/install.log"
root=$stage$prefix
raidwiz=$root/bin/raidwiz
[ -x "$raidwiz" ] || fail "no $raidwiz"
if find "$root" -name 'libRaidWizTando.so.*' | grep -q .; then :; else
  fail "the wizard library is not installed"
fi
# Nothing of the build tree may be needed: the installed run paths are relative.
if readelf -d "$raidwiz" $(find "$root" -name '*.so*' -type f) | grep -E 'R(UN)?PATH' |
  grep -F "$build"; then
  fail "an installed run path names the build tree"
fi
# The Qt front end's program, when the build has one, in the folder of programs that only
# other programs run.
qt_program=no
if [ -f "$build/bin/raidwiz-qt" ]; then
  [ -x "$root/libexec/raidwiz/raidwiz-qt" ] ||
    fail "the Qt front end's program is not libexec/raidwiz/raidwiz-qt"
  [ -z "$(find "$root" -path '*/lib*/raidwiztando/raidwiz-qt')" ] ||
    fail "the Qt front end's program is in the library folder"
  qt_program=yes
fi
[ -n "$(find "$root/share/raidwiz" -name 'RaidWizTando_DEU.rc')" ] ||
  fail "the German module is not under share/raidwiz"
[ -z "$(find "$root" -path '*/lib*/raidwiz/*' -name '*.rc')" ] ||
  fail "language modules under the library folder"

# What the desktop, the shell and man find.
for f in share/applications/raidwiz.desktop \
  share/metainfo/invalid.packages.raidwiztando.raidwiz.metainfo.xml \
  share/icons/hicolor/scalable/apps/raidwiz.svg share/icons/hicolor/48x48/apps/raidwiz.png \
  share/icons/hicolor/256x256/apps/raidwiz.png share/bash-completion/completions/raidwiz \
  share/doc/raidwiz/examples/create.script lib/systemd/system/raidwiz-update@.timer \
  share/ansible/collections/ansible_collections/raidwiztando/storage/plugins/modules/recovery_volume.py; do
  [ -s "$root/$f" ] || fail "$f is not installed"
done
# The nightly update's service runs the installed raidwiz.
grep -qx "ExecStart=$prefix/bin/raidwiz update -- %I" "$root/lib/systemd/system/raidwiz-update@.service" ||
  fail "the update service does not run the installed raidwiz"
if [ -f "$build/man/raidwiz.1" ]; then
  [ -s "$root/share/man/man1/raidwiz.1" ] || fail "the man page is not installed"
fi
for f in include/raidwiz/raidwiz.h include/raidwiz/TandoWiz.h include/raidwiz/ui/FrontEnd.h \
  include/raidwiz/version.h; do
  [ -s "$root/$f" ] || fail "$f is not installed"
done
[ -n "$(find "$root" -name RaidWizTandoConfigVersion.cmake)" ] || fail "no CMake package"
pc=$(find "$root" -name raidwiztando.pc)
[ -n "$pc" ] || fail "no pkg-config file"
# The prefix it was installed for, absolute: under /usr pkg-config then drops the system's own
# include and library folders.
grep -qx "prefix=$prefix" "$pc" || fail "raidwiztando.pc does not name the prefix $prefix: $(head -n 1 "$pc")"
if [ "$prefix" = /usr ] && command -v pkg-config >/dev/null; then
  cflags=$(PKG_CONFIG_LIBDIR=$(dirname "$pc") pkg-config --cflags raidwiztando)
  [ -z "$cflags" ] || fail "pkg-config --cflags under /usr gives '$cflags'"
fi

# The AppStream data as software centres read it (its reverse-DNS id, the desktop file it
# launches, developer, screenshot), without a warning.
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic \
    "$root/share/metainfo/invalid.packages.raidwiztando.raidwiz.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/appstream.txt")"
  if grep -E '^(W|E):' "$work/appstream.txt"; then fail "AppStream warnings"; fi
fi

# A clean environment: nothing may come from the build's settings or the caller's.
loader=()
case "$relocatable" in
  OFF | off | 0 | FALSE | false | NO | no)
    libs=$(find "$root" -name 'libRaidWizTando.so.*' -type f -printf '%h\n' | head -n 1)
    loader=(LD_LIBRARY_PATH="$libs:$libs/raidwiztando") ;;
esac
run() {
  env -i "${loader[@]}" PATH=/usr/bin:/bin HOME="$work/home" RAIDWIZ_SYSCONFDIR="$work/etc" \
    RAIDWIZ_GUARD_DIR="$work/guard" LANG="${LANG_FOR_RUN:-C}" "$raidwiz" "$@"
}
machine=$work/machine.json
run --machine "$machine" reset >/dev/null || fail "reset"
run --machine "$machine" --script "$source/examples/create.script" create >"$work/create.jsonl" ||
  fail "scripted create exited $?"
tail -n 1 "$work/create.jsonl" | grep -q '"result".*12325' ||
  fail "the create wizard did not finish: $(tail -n 1 "$work/create.jsonl")"
run --machine "$machine" show >"$work/show.txt" || fail "show"
grep -q 'Recovery_0000' "$work/show.txt" || fail "the new volume is not shown: $(cat "$work/show.txt")"

# The language modules are found in share/raidwiz when the console passes its window.
printf 'dump\ncancel\n' >"$work/look.script"
LANG_FOR_RUN=de_DE.UTF-8 run --machine "$machine" --script "$work/look.script" to-raid1 \
  Recovery_0000 >"$work/de.jsonl" || fail "German run"
grep -q 'Willkommen' "$work/de.jsonl" || fail "no German texts: $(head -c 600 "$work/de.jsonl")"

# raidwiz finds its Qt program and hands the run over; without a display (the clean
# environment has none) raidwiz-qt, its libraries loaded, says so with status 2.
if [ "$qt_program" = yes ]; then
  status=0
  run --machine "$machine" --ui qt create >"$work/qt.txt" 2>&1 || status=$?
  [ "$status" = 2 ] && grep -q 'no display' "$work/qt.txt" ||
    fail "--ui qt ended with $status: $(cat "$work/qt.txt")"
fi

version=$(run --version)
case "$version" in
  "raidwiz "[0-9]*) ;;
  *) fail "--version printed: $version" ;;
esac
echo "installed under $prefix and ran: $version"
