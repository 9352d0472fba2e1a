#!/usr/bin/env bash
# Builds the fuzz targets (clang++, libFuzzer + ASan + UBSan, folder build-fuzz/) and runs them.
#   tools/run-fuzz.sh --ci [target...]          a short fixed run of each target over its seeds;
#                                               exits non-zero on the first finding
#   tools/run-fuzz.sh --long RUNS [target...]   RUNS executions of each target, one after the
#                                               other, keeping what it learns in
#                                               build-fuzz/corpus/<target>/ (docs/fuzzing.md)
#   tools/run-fuzz.sh --build                   only builds
# Targets: resourceScript registryFile machineFile script images formatResource linuxMachine
# planPrinter.
# FUZZ_JOBS sets the parallel jobs of the build (default: the cores, at most 4), FUZZ_BUILD the
# build folder (default build-fuzz), FUZZ_CI_RUNS the runs of --ci (default 4000).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=${1:---ci}
shift || true
runs=0
case "$mode" in
  --ci) runs=${FUZZ_CI_RUNS:-4000} ;;
  --long) runs=${1:?usage: tools/run-fuzz.sh --long RUNS [target...]}; shift ;;
  --build) ;;
  *) echo "usage: tools/run-fuzz.sh [--ci|--long RUNS|--build] [target...]" >&2; exit 2 ;;
esac
all=(resourceScript registryFile machineFile script images formatResource linuxMachine planPrinter)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

build=${FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRW_FUZZ=ON -DRW_BUILD_QT=OFF -DRW_BUILD_BENCH=OFF >/dev/null
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
cmake --build "$build" -j "${FUZZ_JOBS:-$jobs}" --target fuzzers
[ "$mode" = --build ] && exit 0

# The project's own files each target starts from, besides its folder in fuzz/corpus/ (which
# also keeps the inputs of past findings as regression cases).
seeds() {
  case "$1" in
    resourceScript) find resources tests/resources/fixtures -name '*.rc' ;;
    script) find examples -name '*.script' ;;
    images) find resources -name '*.bmp' -o -name '*.ico' ;;
  esac
  find "fuzz/corpus/$1" -type f
}
# Longest input a target is given: room for the largest seed and a little more.
max_len() {
  case "$1" in
    resourceScript) echo 20000 ;;
    images) echo 20000 ;;
    machineFile) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/artifacts"
for t in "${targets[@]}"; do
  bin="$root/$build/fuzz/fuzz_$t"
  [ -x "$bin" ] || { echo "no fuzz target $t" >&2; exit 2; }
  if [ "$mode" = --ci ]; then
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
  else
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
  fi
  seeds "$t" | while read -r f; do cp "$f" "$corpus/$(echo "$f" | tr / _)"; done
  flags=(-runs="$runs" -max_len="$(max_len "$t")" -timeout=10 -rss_limit_mb=2048
         -dict="$root/fuzz/dict/$t.dict" -artifact_prefix="$root/$build/artifacts/$t-"
         -print_final_stats=1)
  echo "== fuzz_$t: $runs runs"
  if [ "$mode" = --ci ]; then
    "$bin" "${flags[@]}" -seed=1 "$corpus" 2>"$build/artifacts/$t.log" ||
      { tail -50 "$build/artifacts/$t.log"; echo "fuzz_$t found a fault" >&2; exit 1; }
    grep -E '^stat::number_of_executed_units|^Done' "$build/artifacts/$t.log" || true
    rm -rf "$corpus"
    trap - EXIT
  else
    start=$(date +%s)
    status=0
    nice -n 19 "$bin" "${flags[@]}" "$corpus" >"$build/artifacts/$t.log" 2>&1 || status=$?
    grep -E '^#[0-9]+.*(pulse|DONE)|ERROR|SUMMARY|^stat::' "$build/artifacts/$t.log" | tail -12
    echo "fuzz_$t: $(( $(date +%s) - start )) s"
    [ "$status" = 0 ] || { echo "fuzz_$t found a fault" >&2; exit 1; }
  fi
done
