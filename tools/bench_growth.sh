#!/usr/bin/env bash
# tools/bench_growth.sh [CASE N]...
#
# Times files whose structure repeats N times (bench/make_growth_file.cpp)
# at N, 2N and 4N through the counting host (bench_stream) and prints the
# open and read seconds of each, the routine calls the host received, and
# the ratio of each doubling: work that grows with the file shows about 2x. Without arguments every case runs at
# its default N. XL_GROWTH_LIBRARY=PATH times another build of the filter
# (an older one, say). The figures are for reading; nothing is judged.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${XL_BENCH_BUILD:-build/release}
cmake --build "$build" -j 3 --target xlimport make_growth_file bench_stream >/dev/null
library=${XL_GROWTH_LIBRARY:-$build/filter/libxlimport.so}
out="$build/bench/growth"
mkdir -p "$out"

if [ $# -eq 0 ]; then
  set -- dimensions 1000 styles 10000 hyperlinks 50000 charts 1000 charts-ahead 1000 far-cell 16384 tall-objects 2000 pictures 2000 hidden-row 2000 point-formats 2000 group-formats 1000 label-fonts 200 series-cache 1000 text-frames 4000
fi
printf '%-13s %8s %10s %9s %9s %10s %7s\n' case N bytes "open s" "read s" calls ratio
while [ $# -ge 2 ]; do
  kind=$1 n=$2
  shift 2
  previous=
  for size in "$n" $((n * 2)) $((n * 4)); do
    file="$out/$kind-$size.xls"
    "$build/bench/make_growth_file" "$kind" "$size" "$file"
    report=$("$build/bench/bench_stream" "$library" "$file")
    open=$(echo "$report" | awk '/^open time/ { print $3 }')
    read=$(echo "$report" | awk '/^read time/ { print $3 }')
    calls=$(echo "$report" | awk '/routine calls/ { print $(NF - 2) }')
    total=$(echo "$open $read" | awk '{ print $1 + $2 }')
    ratio=-
    if [ -n "$previous" ]; then ratio=$(echo "$total $previous" | awk '{ printf "%.2fx", ($2 > 0 ? $1 / $2 : 0) }'); fi
    printf '%-13s %8s %10s %9s %9s %10s %7s\n' "$kind" "$size" "$(stat -c %s "$file")" "$open" "$read" "$calls" "$ratio"
    previous=$total
  done
done
