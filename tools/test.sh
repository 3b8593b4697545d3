#!/usr/bin/env bash
# Builds the filter and runs every test, in the optimised configuration and
# under AddressSanitizer and UndefinedBehaviorSanitizer. Fails when any test
# fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
jobs=$(nproc)
for preset in release asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j "$jobs"
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "build/$preset" --output-on-failure -j "$jobs"
done
