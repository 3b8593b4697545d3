#!/usr/bin/env bash
# Sourced by tools/fuzz.sh and tools/fuzz_campaign.sh: builds the libFuzzer
# targets fuzz_open, fuzz_props and fuzz_picture_stream with clang in $build (the
# filter's code instrumented for coverage, AddressSanitizer and UBSan) and
# writes their seeds into the build tree (../shared is only read; the seed
# writer is host/fuzz/fuzz_seeds.py):
#   fuzz_open     $build/corpus: the corpus files holding a chart, a picture or
#                 a property-set stream, and the inputs the fuzzer adds;
#                 $build/seeds-open: the other corpus files, read after them;
#                 the hand-built chart files (make_chart_seeds: no corpus file
#                 is a chart file of Excel 2.x to 4.0) go to the first
#   fuzz_props    $build/corpus-fuzz_props: the property-set streams of the
#                 corpus files and a few hand-made ones, in its input form
#   fuzz_picture_stream  $build/corpus-fuzz_picture_stream: hand-written programs
# Sets build and crashes, and defines fuzz_dirs TARGET (the corpus directories
# to hand the target, the one it adds to first) and fuzz_flags TARGET (its
# own libFuzzer options).
# XL_FUZZ_BUILD=DIR uses another build directory.
build=${XL_FUZZ_BUILD:-build/fuzz}
fuzz_targets=(fuzz_open fuzz_props fuzz_picture_stream)
. tools/jobs.sh  # the build takes its process count from the one place
# -Wno-unknown-warning-option: the sources silence gcc-only warnings by name.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -Wno-unknown-warning-option"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DXL_FUZZ=ON "-DCMAKE_CXX_FLAGS=$flags" >/dev/null
cmake --build "$build" --target "${fuzz_targets[@]}" make_chart_seeds -j "$xl_jobs"

crashes="$build/crashes"
mkdir -p "$crashes" "$build/corpus" "$build/seeds-open"
shared_corpus=()
if [ -d ../shared/corpus ]; then
  shared_corpus=(../shared/corpus)
  /usr/bin/python3 host/fuzz/fuzz_seeds.py open ../shared/corpus "$build/corpus" "$build/seeds-open"
fi
"$build/tests/make_chart_seeds" "$build/corpus"
/usr/bin/python3 host/fuzz/fuzz_seeds.py props "$build/corpus-fuzz_props" "${shared_corpus[@]}"
/usr/bin/python3 host/fuzz/fuzz_seeds.py pictures "$build/corpus-fuzz_picture_stream"

fuzz_dirs() {
  case "$1" in
    fuzz_open) echo "$build/corpus $build/seeds-open" ;;
    *) echo "$build/corpus-$1" ;;
  esac
}

# fuzz_open: the seeds in the order given (the rich files first), the whole
# file up to 1 MiB; the others take small inputs.
fuzz_flags() {
  case "$1" in
    fuzz_open) echo "-shuffle=0 -prefer_small=0 -max_len=1048576" ;;
    fuzz_props) echo "-max_len=65536" ;;
    fuzz_picture_stream) echo "-max_len=4096" ;;
  esac
}
