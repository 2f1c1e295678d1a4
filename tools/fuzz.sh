#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer
# included) in build-fuzz and runs each for a bounded time, starting from the committed
# seed corpus. A fault stops the run with the input that caused it in build-fuzz/artifacts.
#   QUARN_FUZZ_SECONDS  how long each target runs (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${QUARN_FUZZ_SECONDS:-60}
targets=(header_block download)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

passed=0
failed=0
for target in "${targets[@]}"; do
  # New inputs go to a corpus of the build's own; the committed seeds are only read.
  work=build-fuzz/corpus/$target
  artifacts=build-fuzz/artifacts/$target
  mkdir -p "$work" "$artifacts"
  echo "== fuzzing $target for ${seconds} s"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "build-fuzz/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "tests/fuzz/corpus/$target" \
       >"build-fuzz/$target.log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "build-fuzz/$target.log" || true
    passed=$((passed + 1))
  else
    tail -n 60 "build-fuzz/$target.log"
    echo "fuzz target $target failed; the input is in $artifacts"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
