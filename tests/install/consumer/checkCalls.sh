#!/usr/bin/env bash
# Builds tests/install/consumer against an installed prefix (find_package, C++17, -Wall -Wextra
# -pedantic -Werror), runs it on a fresh sample machine, and checks that it calls every function
# the installed libRaidWizTando exports: each function symbol of the library's dynamic table
# must be one the program refers to.
#   checkCalls.sh PREFIX WORK-DIR [CXX [RELOCATABLE]]
set -euo pipefail
prefix=$1 work=$2 cxx=${3:-c++} relocatable=${4:-ON}
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
library=$(find "$prefix" -name 'libRaidWizTando.so.*.*' -type f | head -n 1)
[ -n "$library" ] || fail "no libRaidWizTando.so under $prefix"
libdir=$(dirname "$library")
linkFlags="" staged=""
case "$relocatable" in
  OFF | off | 0 | FALSE | false | NO | no) staged=yes linkFlags="-Wl,-rpath-link,$libdir/raidwiztando" ;;
esac
cmake -S "$here" -B "$work/build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_EXE_LINKER_FLAGS="$linkFlags" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "configure"; }
cmake --build "$work/build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build"; }
consumer=$work/build/api-consumer

# The library's functions, and those the program refers to (both demangled, without versions).
nm -D --defined-only -C "$library" | awk '$2 == "T" { $1 = $2 = ""; sub(/^  /, ""); print }' |
  sed 's/@.*//' | sort -u >"$work/exported"
nm -u -C "$consumer" | sed 's/^ *U //; s/@.*//' | sort -u >"$work/referred"
[ -s "$work/exported" ] || fail "the library exports no function"
uncalled=$(comm -23 "$work/exported" "$work/referred")
[ -z "$uncalled" ] || fail "exported but never called by the consumer:
$uncalled"

export VEXA_MACHINE=$work/machine.json RAIDWIZ_GUARD_DIR=$work/guard HOME=$work/home
export RAIDWIZ_SYSCONFDIR=$work/etc LANG=C.UTF-8
unset LC_ALL LC_MESSAGES LANGUAGE
if [ -n "$staged" ]; then export LD_LIBRARY_PATH=$libdir:$libdir/raidwiztando; fi
"$prefix/bin/raidwiz" reset >/dev/null
"$consumer" || fail "the consumer's checks"
echo "the consumer calls all $(wc -l <"$work/exported") exported functions"
