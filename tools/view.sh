#!/usr/bin/env bash
# Builds the filter, the stand-in host and the sample workbook, then runs the
# viewer over a file (the bundled sample workbook when none is named).
# Options before the file go to the viewer: --trace, --json, --columns A-B,
# --stop-every N, --type ID, --pictures DIR, or --records (the record listing,
# no filter run).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
options=()
while [ $# -gt 1 ]; do options+=("$1"); shift; done
file=${1:-build/release/samples/sample.xls}
exec build/release/host/xlview "${options[@]}" build/release/filter/libxlimport.so "$file"
