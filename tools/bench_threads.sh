#!/usr/bin/env bash
# tools/bench_threads.sh [ROWS [COLUMNS]]
#
# Builds the optimised configuration, writes the smaller benchmark workbook
# of tools/bench.sh (ROWS x COLUMNS, default 100000 x 10) into
# build/release/bench/ and streams it in 1, 4 and 8 threads at once with
# bench/bench_threads: every thread with an instance, a counting host and a
# file handle of its own over one copy of the file's bytes. Prints per
# thread count the wall seconds (median of 3 rounds, fastest and slowest
# beside), aggregate cells per second, cells per second per thread, the
# ratio to one thread, CPU over wall time, involuntary context switches,
# peak resident set and the load average before and after, then the cores
# and the load averages at the start and the end. On a busy machine the
# threads share the cores with other work: read the ratio beside the load
# and the CPU over wall figure. A stream that delivers other cells or
# characters than its workbook holds fails; nothing else is judged, and no
# test or CI step runs this.
# XL_BENCH_THREADS=LIST (default 1,4,8) sets the thread counts,
# XL_BENCH_SECONDS (default 2) the least single-thread work per round and
# thread, XL_BENCH_ROUNDS (default 3) the rounds. The build runs
# $XL_TEST_JOBS jobs (tools/jobs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

rows=${1:-100000}
columns=${2:-10}
for n in "$rows" "$columns"; do
  case "$n" in
    ''|*[!0-9]*) echo "bench_threads.sh: ROWS and COLUMNS must be whole numbers" >&2; exit 2 ;;
  esac
done

source tools/jobs.sh
bash tools/setup.sh
build=build/release
cmake --preset release >/dev/null
cmake --build "$build" -j "$xl_jobs" --target xlimport make_bench_workbook bench_threads

out="$build/bench"
mkdir -p "$out"
file="$out/rows${rows}x${columns}.xls"
# Written again whenever the generator is newer than the workbook, as tools/bench.sh does.
if [ ! -f "$file" ] || [ "$build/bench/make_bench_workbook" -nt "$file" ]; then
  "$build/bench/make_bench_workbook" --rows "$rows" --columns "$columns" "$file"
fi
exec "$build/bench/bench_threads" --threads "${XL_BENCH_THREADS:-1,4,8}" \
  --seconds "${XL_BENCH_SECONDS:-2}" --rounds "${XL_BENCH_ROUNDS:-3}" \
  --rows "$rows" --columns "$columns" "$build/filter/libxlimport.so" "$file"
