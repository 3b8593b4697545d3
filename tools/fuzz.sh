#!/usr/bin/env bash
# tools/fuzz.sh SECONDS
#
# Builds the libFuzzer target fuzz_open with clang in build/fuzz (the filter's
# code instrumented for coverage, AddressSanitizer and UBSan) and runs it for
# SECONDS over a seed corpus: the files of ../shared/corpus/ when present,
# copied into build/fuzz/corpus (the shared directory is never written).
# New inputs the fuzzer finds go to the same build-tree corpus; a crash leaves
# its input in build/fuzz/crashes/ and makes the script exit non-zero.
# XL_FUZZ_BUILD=DIR uses another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: tools/fuzz.sh SECONDS}
case "$seconds" in
  ''|*[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2 ;;
esac

. tools/fuzz_prepare.sh

# A run that ends by time exits 0; a crash, leak or sanitizer report exits
# non-zero, and so does a run over its work budget or with a protocol error
# (the target aborts). -timeout is only the backstop for a loop that makes
# no host call, which the budget cannot see: ten minutes, as the tools'
# watchdog (host/watchdog.h), far above the slowest seed.
ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/host/fuzz_open" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=600 \
    -max_len=1048576 -artifact_prefix="$crashes/" "$corpus"
