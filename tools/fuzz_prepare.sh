#!/usr/bin/env bash
# Sourced by tools/fuzz.sh and tools/fuzz_campaign.sh: builds the libFuzzer
# target fuzz_open with clang in $build (the filter's code instrumented for
# coverage, AddressSanitizer and UBSan) and fills $build/corpus with seeds,
# the files of ../shared/corpus/ when present, flattened by content hash (the
# shared directory is never written), and the hand-built chart files
# (make_chart_seeds: no corpus file is a chart file of Excel 2.x to 4.0).
# Sets build, corpus and crashes.
# XL_FUZZ_BUILD=DIR uses another build directory.
build=${XL_FUZZ_BUILD:-build/fuzz}
. tools/jobs.sh  # the build takes its process count from the one place
# -Wno-unknown-warning-option: the sources silence gcc-only warnings by name.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -Wno-unknown-warning-option"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DXL_FUZZ=ON "-DCMAKE_CXX_FLAGS=$flags" >/dev/null
cmake --build "$build" --target fuzz_open make_chart_seeds -j "$xl_jobs"

corpus="$build/corpus"
crashes="$build/crashes"
mkdir -p "$corpus" "$crashes"
if [ -d ../shared/corpus ]; then
  find ../shared/corpus -type f \( -iname '*.xls' -o -iname '*.xlc' -o -iname '*.xlw' \
      -o -iname '*.bin' \) -size -2M -print0 |
    while IFS= read -r -d '' seed; do
      name=$(sha1sum "$seed" | cut -c1-40)
      [ -e "$corpus/$name" ] || cp "$seed" "$corpus/$name"
    done
fi
"$build/tests/make_chart_seeds" "$corpus"
