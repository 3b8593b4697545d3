#!/usr/bin/env bash
# Builds the filter and runs every test, in the optimised configuration and
# under AddressSanitizer and UndefinedBehaviorSanitizer; then builds the test
# of instances in threads under ThreadSanitizer and runs it alone (the tsan
# preset builds and runs only that test). Fails when any test fails.
# XL_TEST_JOBS sets how many processes run at once (tools/jobs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
. tools/jobs.sh
echo "== $xl_jobs processes at once"
for preset in release asan tsan; do
  echo "== $preset"
  cmake --preset "$preset" -DXL_TEST_JOBS="$xl_jobs" >/dev/null
  cmake --build --preset "$preset" -j "$xl_jobs"
  ctest --preset "$preset" -j "$xl_jobs"  # the sanitizer presets set their options
done
