#!/usr/bin/env bash
# Installs what is needed, builds the normal and the sanitizer build, runs every test in
# both, the normal build's once more under a German locale, then builds the fuzz targets and
# runs each briefly. Exits non-zero when anything fails. JOBS (else CMAKE_BUILD_PARALLEL_LEVEL,
# else one per core) is the number of compilers and of tests run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
tools/install-deps.sh
tools/build.sh release
tools/build.sh asan
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300
# The build machine's locale must not reach a test (tests/support/README.md): the release suite
# again in German, which takes about a minute; the sanitizer build runs the same tests. The
# guests of the vm label run their own environment, so they run once.
LC_ALL=de_DE.UTF-8 ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300 -LE vm
ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 600
# A short fixed run of every fuzz target over its seeds (docs/fuzzing.md).
tools/run-fuzz.sh --ci
