#!/usr/bin/env bash
# tools/bench.sh [ROWS [COLUMNS]]
#
# Builds the optimised configuration, writes two benchmark workbooks into
# build/release/bench/ (ROWS and 10 x ROWS rows of COLUMNS columns; default
# 100000 x 10 and 1000000 x 10, numbers, RKs, MULRKs, formulas, shared
# strings (8-bit, 16-bit and rich, from a table of a few dozen CONTINUE
# records) and labels, 65536 rows a sheet), streams each through the filter
# with the counting host and prints a table: rows, cells and characters
# delivered, seconds of the reads, cells and characters per second, peak
# resident set and its growth over the open and over the reads, then the
# ratios of the larger run to the smaller. The peak includes the stand-in
# host's two copies of the file (the disk handle, in place before the open,
# and the workbook stream, copied at the filter's open), which grow with the
# file; the growth over the open less the stream's copy, and the growth over
# the reads, is the filter's own. A run that delivers other
# characters than its workbook's text cells hold fails (bench_stream exits
# 3); beyond that nothing is judged: the figures are for reading. Only the
# filter and the two benchmark programs are built.
# XL_BENCH_BUILD=DIR uses another build directory, configured as
# XL_BENCH_BUILD_TYPE (default RelWithDebInfo) with the release preset's
# link-time optimisation.
set -euo pipefail
cd "$(dirname "$0")/.."

rows=${1:-100000}
columns=${2:-10}
for n in "$rows" "$columns"; do
  case "$n" in
    ''|*[!0-9]*) echo "bench.sh: ROWS and COLUMNS must be whole numbers" >&2; exit 2 ;;
  esac
done

bash tools/setup.sh
build=${XL_BENCH_BUILD:-build/release}
if [ -z "${XL_BENCH_BUILD:-}" ]; then
  cmake --preset release >/dev/null
else
  cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE="${XL_BENCH_BUILD_TYPE:-RelWithDebInfo}" \
    -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target xlimport make_bench_workbook bench_stream

out="$build/bench"
mkdir -p "$out"
results=()
for n in "$rows" $((rows * 10)); do
  file="$out/rows${n}x${columns}.xls"
  # Written again whenever the generator is newer than the workbook.
  if [ ! -f "$file" ] || [ "$build/bench/make_bench_workbook" -nt "$file" ]; then
    "$build/bench/make_bench_workbook" --rows "$n" --columns "$columns" "$file"
  fi
  echo "== $file"
  status=0
  report=$("$build/bench/bench_stream" --rows "$n" --columns "$columns" \
    "$build/filter/libxlimport.so" "$file") || status=$?
  echo "$report"
  if [ "$status" -ne 0 ]; then
    echo "bench.sh: bench_stream failed on $file (status $status)" >&2
    exit "$status"
  fi
  results+=("workbook_rows=$n $(echo "$report" | grep '^result ' | cut -d' ' -f2-)")
done

echo
printf '%s\n' "${results[@]}" | awk '
  {
    for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[NR, kv[1]] = kv[2] }
  }
  END {
    printf "%-8s %10s %10s %10s %11s %9s %9s %11s %9s %10s %10s\n", "run", "rows", "rows out",
           "cells out", "chars out", "read s", "cells/s", "chars/s", "peak MB", "open dMB",
           "read dMB"
    for (r = 1; r <= NR; ++r)
      printf "%-8s %10d %10d %10d %11d %9.3f %9.0f %11.0f %9.1f %10.1f %10.1f\n",
             (r == 1 ? "N" : "10N"), v[r, "workbook_rows"], v[r, "rows"], v[r, "cells"],
             v[r, "characters"], v[r, "read_seconds"], v[r, "cells_per_second"],
             v[r, "characters_per_second"],
             v[r, "peak_kb"] / 1024, v[r, "open_delta_kb"] / 1024, v[r, "read_delta_kb"] / 1024
    printf "10N/N    time %s, cells/s %s, chars/s %s, peak memory %s, read growth %s\n",
           ratio(v[2, "read_seconds"], v[1, "read_seconds"]),
           ratio(v[2, "cells_per_second"], v[1, "cells_per_second"]),
           ratio(v[2, "characters_per_second"], v[1, "characters_per_second"]),
           ratio(v[2, "peak_kb"], v[1, "peak_kb"]),
           ratio(v[2, "read_delta_kb"], v[1, "read_delta_kb"])
  }
  function ratio(a, b) { return b > 0 ? sprintf("%.2fx", a / b) : "-" }'
