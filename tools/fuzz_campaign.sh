#!/usr/bin/env bash
# tools/fuzz_campaign.sh TARGET SECONDS [WORKERS]
#
# A long fuzz campaign, run by hand (CI runs the short tools/fuzz.sh): the
# target (fuzz_open, fuzz_props or fuzz_picture_stream) built as tools/fuzz.sh
# builds it, run for SECONDS in libFuzzer's fork mode with WORKERS parallel
# jobs (default: half the cores), going on past crashes so one fault does not
# end the campaign. The corpus grows in the target's directory
# (tools/fuzz_prepare.sh: build/fuzz/corpus for fuzz_open,
# build/fuzz/corpus-TARGET for the others) and is kept between campaigns;
# crash, timeout and out-of-memory inputs land in build/fuzz/crashes/, named
# after the target. The whole log goes to
# build/fuzz/campaign-TARGET-<date>.log.
#
# At the end it prints the figures: seconds, workers, executions, edges and
# features covered, corpus size at the start and at the end; every crash,
# leak or out-of-memory input of the target left in build/fuzz/crashes/ is
# run once more through the current build ("reproduces" or "fixed"), every
# timeout or slow input is timed. Exits non-zero when a crash still reproduces.
set -euo pipefail
cd "$(dirname "$0")/.."

usage="usage: tools/fuzz_campaign.sh TARGET SECONDS [WORKERS]"
target=${1:?$usage}
seconds=${2:?$usage}
workers=${3:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
case "$target" in
  fuzz_open|fuzz_props|fuzz_picture_stream) ;;
  *) echo "fuzz_campaign.sh: TARGET is fuzz_open, fuzz_props or fuzz_picture_stream, not '$target'" >&2; exit 2 ;;
esac
for n in "$seconds" "$workers"; do
  case "$n" in
    ''|*[!0-9]*) echo "fuzz_campaign.sh: SECONDS and WORKERS must be whole numbers" >&2; exit 2 ;;
  esac
done

. tools/fuzz_prepare.sh

log="$build/campaign-$target-$(date -u +%Y%m%dT%H%M%SZ).log"
read -r -a dirs <<<"$(fuzz_dirs "$target")"
read -r -a target_flags <<<"$(fuzz_flags "$target")"
corpus=${dirs[0]}
corpus_before=$(find "$corpus" -type f | wc -l)
started=$(date +%s)
status=0
ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/host/$target" -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 \
    "${target_flags[@]}" -artifact_prefix="$crashes/$target-" "${dirs[@]}" >"$log" 2>&1 || status=$?
elapsed=$(( $(date +%s) - started ))
corpus_after=$(find "$corpus" -type f | wc -l)

# Fork mode prints "#EXECS: cov: E ft: F corp: C exec/s: R oom/timeout/crash: O/T/K ...".
last=$(grep -E '^#[0-9]+: cov:' "$log" | tail -n 1 || true)
echo "campaign $target: $elapsed s, $workers workers, fuzzer exit status $status, log $log"
if [ -n "$last" ]; then
  echo "$last" | awk '{
    gsub("#", "", $1); gsub(":", "", $1)
    printf "executions %s, edges %s, features %s, corpus entries %s, exec/s %s, oom/timeout/crash %s\n",
           $1, $3, $5, $7, $9, $11 }'
else
  echo "no statistics line in the log (see its tail):"
  tail -n 20 "$log"
fi
echo "corpus files: $corpus_before before, $corpus_after after"

# Crash, leak and out-of-memory inputs are run once more through the current
# build: "fixed" or "reproduces". Timeout and slow inputs are timed instead
# (no libFuzzer time limit): slowness is a finding to read, not a failure.
left=0
reproducing=0
for input in "$crashes/$target"-*; do
  [ -f "$input" ] || continue
  left=$((left + 1))
  case "$(basename "$input")" in
    "$target"-timeout-*|"$target"-slow-unit-*)
      begun=$SECONDS
      ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
        timeout 600 "$build/host/$target" -rss_limit_mb=2048 "$input" >/dev/null 2>&1 || true
      printf 'slow %5d s   %s\n' "$((SECONDS - begun))" "$input"
      ;;
    *)
      if ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
         UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
         timeout 600 "$build/host/$target" -rss_limit_mb=2048 "$input" >/dev/null 2>&1; then
        echo "fixed        $input"
      else
        echo "reproduces   $input"
        reproducing=$((reproducing + 1))
      fi
      ;;
  esac
done
echo "inputs of $target in $crashes: $left, crashes still reproducing: $reproducing"
[ "$reproducing" -eq 0 ]
