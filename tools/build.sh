#!/usr/bin/env bash
# Builds the project. tools/build.sh [release|asan] [build-folder [target...]]
#   release: the normal build (default), folder build/
#   asan:    AddressSanitizer + UndefinedBehaviorSanitizer, folder build-asan/
#   targets: only these (and what they need), e.g. raidwiz; default everything
# Jobs: JOBS, else CMAKE_BUILD_PARALLEL_LEVEL, else one per core.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
case "$kind" in
  release) dir=${2:-build}; flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    dir=${2:-build-asan}; flags=(-DCMAKE_BUILD_TYPE=Debug -DRW_SANITIZE=ON -DRW_BUILD_BENCH=OFF) ;;
  *) echo "usage: tools/build.sh [release|asan] [folder [target...]]" >&2; exit 2 ;;
esac
# Warnings are errors here and in CI; a plain cmake build (a packager's) leaves them warnings.
cmake -S . -B "$dir" -DRW_WERROR=ON "${flags[@]}" >/dev/null
jobs=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
targets=()
for target in "${@:3}"; do targets+=(--target "$target"); done
cmake --build "$dir" -j "$jobs" "${targets[@]}"
