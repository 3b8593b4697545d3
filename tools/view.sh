#!/usr/bin/env bash
# Builds the filter and the stand-in host, then runs the host over a file
# (the bundled sample workbook when none is named).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake --preset release >/dev/null
cmake --build build/release -j "$(nproc)"
file=${1:-samples/sample.xls}
build/release/host/xlsmoke build/release/filter/libfilter.so "$file" "${@:2}"
