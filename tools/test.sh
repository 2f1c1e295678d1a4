#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build (with the
# Windows cross build and its Wine tests), the same tests built with AddressSanitizer
# and UndefinedBehaviorSanitizer, the threading tests built with ThreadSanitizer, and a
# bounded run of each fuzz target.
# The builds are CMakePresets.json's: default (build), asan (build-asan), tsan (build-tsan).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh

jobs=$(nproc)
# Which Windows build the Wine tests ran (tests/win32/wine_runs.cmake writes it at
# configure time), said again at the end, also when a step fails: a gap is never hidden.
wine_build() {
  local report=build/wine-tests-build.txt
  [[ -f $report ]] || return 0
  echo "== summary: Wine tests"
  cat "$report"
}
trap wine_build EXIT
export QT_QPA_PLATFORM=offscreen

echo "== normal build"
cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs"
# Several tests at once (the preset's "jobs"): each has folders of its own
# (tests/test_environment.cmake); the kernel USB test runs alone.
ctest --preset default --label-exclude wine
# The Windows programs under Wine, each test once (docs/testing.md, "Running the Wine tests"): the
# shipped 32-bit build in a 32-bit Wine root of the tests' own, then the 64-bit run.
wine_build
ctest --preset wine

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan

echo "== ThreadSanitizer (window and workers)"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j"$jobs"
# Qt, libcurl and GLib are not built with ThreadSanitizer: the memory accesses they make
# on their own threads (Qt paints large fills on a pool of its own) cannot be paired with
# their locks, so only what our own code does is looked at for races. The tests fork
# their peers (quarn-sim, the update server) from a threaded process.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 ignore_noninstrumented_modules=1" \
  ctest --preset tsan

echo "== fuzzing (libFuzzer, each target for a bounded time)"
bash tools/fuzz.sh
