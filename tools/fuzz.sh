#!/usr/bin/env bash
# tools/fuzz.sh SECONDS
#
# Builds the libFuzzer targets with clang in build/fuzz (the filter's code
# instrumented for coverage, AddressSanitizer and UBSan; tools/fuzz_prepare.sh)
# and runs each in turn over its seeds, SECONDS shared among them: fuzz_open,
# which reaches the most, half (rounded down), fuzz_props and fuzz_picture_stream a
# quarter each, every target at least one second. Corpora: build/fuzz/corpus
# (and build/fuzz/seeds-open) for fuzz_open, build/fuzz/corpus-<target> for
# the others; new inputs go to them (the shared directory is never written).
# A crash leaves its input in build/fuzz/crashes/, named after its target,
# and makes the script exit non-zero once every target has run.
# XL_FUZZ_BUILD=DIR uses another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: tools/fuzz.sh SECONDS}
case "$seconds" in
  ''|*[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2 ;;
esac

. tools/fuzz_prepare.sh

share() { local s=$(( seconds * $1 / 4 )); echo $(( s > 0 ? s : 1 )); }
declare -A shares=([fuzz_open]=$(share 2) [fuzz_props]=$(share 1) [fuzz_picture_stream]=$(share 1))

# A run that ends by time exits 0; a crash, leak or sanitizer report exits
# non-zero, and so does a run over its work budget, a protocol error or a
# picture stream unlike its model (the targets abort). -timeout is only the
# backstop for a loop that makes no host call, which the budget cannot see:
# ten minutes, as the tools' watchdog (host/watchdog.h), far above the
# slowest seed.
failed=()
for target in "${fuzz_targets[@]}"; do
  echo "== $target: ${shares[$target]} s"
  read -r -a dirs <<<"$(fuzz_dirs "$target")"
  read -r -a target_flags <<<"$(fuzz_flags "$target")"
  ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/host/$target" -max_total_time="${shares[$target]}" -rss_limit_mb=2048 -timeout=600 \
      "${target_flags[@]}" -artifact_prefix="$crashes/$target-" "${dirs[@]}" ||
    failed+=("$target")
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz.sh: findings from ${failed[*]} (inputs in $crashes)" >&2
  exit 1
fi
