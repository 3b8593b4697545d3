// make_bench_workbook: writes the benchmark workbook (bench_workbook.h), a
// BIFF8 workbook in a compound file.
//
//   make_bench_workbook [--rows R] [--columns C] [--rows-per-sheet K] OUTPUT.xls
//
// Defaults: 100000 rows of 10 columns (1,000,000 cells), 65536 rows a sheet
// (the most a BIFF8 sheet holds), so two sheets. The output's directory is
// created when missing.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_workbook.h"
#include "tests/support/cfb_writer.h"

namespace {

// Accepts a decimal number only when the whole text is consumed and min <= n <= max; otherwise
// *value keeps what it held. Empty text leaves end at text. A number too large for unsigned long
// comes back as ULONG_MAX, which the range check turns away.
bool ParseCount(const char* text, unsigned long min, unsigned long max, unsigned long* value) {
  char* end = nullptr;
  const unsigned long n = std::strtoul(text, &end, 10);
  if (end == text || *end != 0 || n < min || n > max) return false;
  *value = n;
  return true;
}

// Options not given leave their shape fields as the caller set them. *output points into argv, so
// nothing has to be freed. Exactly one output path is required; a second one fails.
bool ParseArgs(int argc, char** argv, bench::WorkbookShape* shape, const char** output) {
  *output = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    unsigned long n = 0;
    if (arg == "--rows" && has_value) {
      // A 32-bit stream position must reach the end: well below 2^32 bytes.
      if (!ParseCount(argv[++i], 1, 50000000, &n)) return false;
      shape->rows = static_cast<uint32_t>(n);
    } else if (arg == "--columns" && has_value) {
      if (!ParseCount(argv[++i], 1, bench::kMaxColumns, &n)) return false;
      shape->columns = static_cast<uint16_t>(n);
    } else if (arg == "--rows-per-sheet" && has_value) {
      if (!ParseCount(argv[++i], 1, bench::kMaxRowsPerSheet, &n)) return false;
      shape->rows_per_sheet = static_cast<uint32_t>(n);
    } else if (!arg.empty() && arg[0] == '-') {
      // Also catches a known option given as the last argument: has_value is false, so it falls
      // through to here.
      return false;
    } else if (*output == nullptr) {
      *output = argv[i];
    } else {
      return false;
    }
  }
  return *output != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  bench::WorkbookShape shape;
  const char* output = nullptr;
  if (!ParseArgs(argc, argv, &shape, &output)) {
    std::fprintf(
        stderr,
        "usage: make_bench_workbook [--rows R] [--columns C] [--rows-per-sheet K] OUTPUT.xls\n");
    return 2;
  }
  // Widening rows first keeps the product in 64 bits. The defaults give 100000 * (22 + 310) =
  // 33,200,000 bytes; at ten columns, 12,128,107 rows is the most that passes the limit below.
  const uint64_t stream_estimate = uint64_t{shape.rows} * (22 + 31u * shape.columns);
  if (stream_estimate >= 0xF0000000ull) {
    std::fprintf(stderr, "make_bench_workbook: %u rows of %u columns is too large for one stream\n",
                 shape.rows, shape.columns);
    return 2;
  }
  std::vector<fixture::CfbStream> streams;
  streams.push_back(fixture::CfbStream{u"Workbook", bench::BenchWorkbookStream(shape)});
  // Read now for the closing report, because the streams are cleared before it is printed.
  const std::size_t stream_size = streams.front().data.size();
  const fixture::Bytes file = fixture::WriteCompoundFile(streams);
  streams.clear();

  const std::filesystem::path path(output);
  std::error_code error;
  // A bare file name has no parent to create. The error_code overload does not throw; if the
  // directory is still missing, fopen fails and reports it.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  std::FILE* out = std::fopen(output, "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "make_bench_workbook: cannot write %s\n", output);
    return 1;
  }
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // fclose comes first in the condition so that the file is closed even after a short write. It
  // also flushes buffered bytes, so a full disk may only show up here.
  if (std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "make_bench_workbook: writing %s failed\n", output);
    return 1;
  }
  std::printf(
      "%s: %u rows x %u columns = %llu cells in %u sheet(s); stream %zu bytes, file %zu bytes\n",
      output, shape.rows, shape.columns,
      static_cast<unsigned long long>(shape.rows) * shape.columns, bench::SheetCount(shape),
      stream_size, file.size());
  return 0;
}
