#!/usr/bin/env bash
# Builds the example host program against an installed prefix and runs its create wizard on a
# fresh sample machine.
#   buildAgainst.sh PREFIX find_package|pkg-config WORK-DIR [CXX [RELOCATABLE]]
# RELOCATABLE OFF: the install has absolute run paths and is not in its final place, so the
# program is linked with -rpath-link to the private folder and run with LD_LIBRARY_PATH.
set -euo pipefail
prefix=$1 how=$2 work=$3 cxx=${4:-c++} relocatable=${5:-ON}
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
libdir=$(dirname "$(find "$prefix" -name 'libRaidWizTando.so' | head -n 1)")
[ -n "$libdir" ] || fail "no libRaidWizTando.so under $prefix"
# Absolute run paths name the final place; the linker finds the private library through -rpath-link.
staged="" linkFlags=""
case "$relocatable" in
  OFF | off | 0 | FALSE | false | NO | no)
    staged=yes linkFlags="-Wl,-rpath-link,$libdir/raidwiztando" ;;
esac
case "$how" in
  find_package) cmake -S "$here" -B "$work/build" -DCMAKE_CXX_COMPILER="$cxx" \
                  -DCMAKE_EXE_LINKER_FLAGS="$linkFlags" -DCMAKE_PREFIX_PATH="$prefix" \
                  >"$work/configure.log" ;;
  # The .pc file names the prefix it was installed for: a staged one is given its place.
  pkg-config) PKG_CONFIG_PATH="$libdir/pkgconfig" PKG_CONFIG_LIBDIR="$libdir/pkgconfig" \
                cmake -S "$here" -B "$work/build" -DCMAKE_CXX_COMPILER="$cxx" \
                -DCMAKE_EXE_LINKER_FLAGS="$linkFlags" -DRAIDWIZ_BY=pkg-config \
                "-DPKG_CONFIG_ARGN=--define-variable=prefix=$prefix" \
                >"$work/configure.log" ;;
  *) fail "unknown way $how" ;;
esac || { cat "$work/configure.log"; fail "configure"; }
cmake --build "$work/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build"; }

export VEXA_MACHINE=$work/machine.json RAIDWIZ_GUARD_DIR=$work/guard HOME=$work/home
export RAIDWIZ_SYSCONFDIR=$work/etc
if [ -n "$staged" ]; then export LD_LIBRARY_PATH=$libdir:$libdir/raidwiztando; fi
"$prefix/bin/raidwiz" reset >/dev/null
"$work/build/tando-host" create >"$work/run.txt" || { cat "$work/run.txt"; fail "tando-host"; }
grep -q '^result: 12325$' "$work/run.txt" || { cat "$work/run.txt"; fail "not finished"; }
"$prefix/bin/raidwiz" show | grep -q Recovery_0000 || fail "no new volume"
echo "built by $how against $prefix and ran"
