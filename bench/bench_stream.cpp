// bench_stream [--type ID] [--rows R --columns C] LIBRARY FILE
//
// Times the filter's streaming of one file. Loads the filter library as a
// host does (dlopen RTLD_NOW | RTLD_LOCAL, dlsym VwGetRtns), opens FILE
// through a disk file handle of the stand-in host, installs the counting
// host (count_host.h) and runs the host's calling order (stream_run.h).
//
// Prints what arrived (sections, rows, cells by kind, checkpoints), the wall
// time of the open and of the reads (every VwStreamSection, VwStreamTell and
// VwStreamRead), cells and characters per second of the reads, and the
// process's peak
// resident set (getrusage ru_maxrss) after loading and identifying the file,
// after the open and after the reads. The disk handle holds the whole file,
// in the peak before the open; the filter's open asks the host for the
// workbook stream, and the stand-in host hands it a copy of the stream,
// which grows with the file: its size (from the compound file's directory)
// is printed and taken out of the open's growth, so that what is left of the
// growth over the open, and the growth over the reads, is the filter's own.
// The last line repeats the figures as key=value words for tools/bench.sh.
// Nothing here judges the figures.
//
// With --rows and --columns, FILE is taken for the benchmark workbook of
// that shape (bench_workbook.h) and the characters delivered must be the ones
// its text cells hold (ExpectedCharacters): a different count is an error.
//
// Exit status: 0 when the file was read to its end; 1 when the filter
// refused the file or aborted; 3 when a section did not end within the
// bounds or the characters delivered were not the ones expected; 2 for a
// usage or loading error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_args.h"
#include "bench/count_host.h"
#include "bench/row_cells.h"
#include "bench/stream_run.h"
#include "core/common/vw_entry.h"
#include "host/cfb.h"
#include "host/disk_file.h"
#include "host/file_open.h"
#include "host/protocol.h"
#include "host/tool_inputs.h"

namespace {

using Options = bench::CommonArgs;

struct Figures {
  bench::StreamRun run;
  uint64_t expected_characters = 0;  // when the shape is known
  bench::Memory loaded;
  long stream_copy_kb = 0;  // the host's copy of the workbook stream
};

double Mb(long kb) { return kb / 1024.0; }

// The size of the copy of the workbook stream that the stand-in host makes
// when the filter opens it: 0 for a file that is no compound file.
long StreamCopyKb(BlockFile* file) {
  host::HandleSource source;
  host::CfbFile cfb;
  if (!host::GetHandleSource(file, &source) ||
      host::CfbOpen(source.bytes, &cfb) != host::CfbStatus::kOk)
    return 0;
  const uint32_t entry = host::CfbFindWorkbookStream(cfb);
  if (entry == host::kCfbNoStream) return 0;
  return static_cast<long>((cfb.entries[entry].size + 1023) / 1024);
}

bool ParseArgs(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i)
    if (!bench::TakeCommonArg(argc, argv, &i, options)) return false;
  return bench::CommonArgsComplete(*options);
}

void Print(const Options& options, uint16_t file_type, const bench::StreamCounts& c,
           const Figures& figures) {
  const bench::StreamRun& f = figures.run;
  const uint64_t cells = bench::CellsDelivered(c);
  const double per_second = f.read_seconds > 0 ? cells / f.read_seconds : 0;
  const double characters_per_second = f.read_seconds > 0 ? c.characters / f.read_seconds : 0;
  const auto& v = c.values_by_type;
  std::printf("file           %s\n", options.file);
  std::printf("file type      %u, %s\n", file_type,
              f.info.type_name[0] != 0 ? f.info.type_name : "(no type name)");
  std::printf("sections       %u (%u ended), %llu reads\n", f.sections, f.sections_ended,
              static_cast<unsigned long long>(f.reads));
  std::printf("rows           %llu\n", static_cast<unsigned long long>(c.rows));
  std::printf("cells          %llu (value %llu, text %llu)\n",
              static_cast<unsigned long long>(cells),
              static_cast<unsigned long long>(c.value_cells),
              static_cast<unsigned long long>(c.text_cells));
  std::printf(
      "values         %llu (double %llu, int %llu, boolean %llu, error %llu), value codes %llu\n",
      static_cast<unsigned long long>(c.values), static_cast<unsigned long long>(v[4]),
      static_cast<unsigned long long>(v[13]), static_cast<unsigned long long>(v[14]),
      static_cast<unsigned long long>(v[10]), static_cast<unsigned long long>(c.value_codes));
  std::printf(
      "empty cells    %llu in %llu runs, %llu padding cells, %llu characters (%llu outside "
      "cells)\n",
      static_cast<unsigned long long>(c.empty_cells), static_cast<unsigned long long>(c.empty_runs),
      static_cast<unsigned long long>(c.padding_cells),
      static_cast<unsigned long long>(c.characters),
      static_cast<unsigned long long>(c.other_characters));
  std::printf("checkpoints    4: %llu, 3: %llu, 2: %llu; %llu routine calls\n",
              static_cast<unsigned long long>(c.checkpoints[4]),
              static_cast<unsigned long long>(c.checkpoints[3]),
              static_cast<unsigned long long>(c.checkpoints[2]),
              static_cast<unsigned long long>(c.calls));
  std::printf("open time      %.3f s\n", f.open_seconds);
  std::printf("read time      %.3f s\n", f.read_seconds);
  std::printf("cells/s        %.0f\n", per_second);
  std::printf("characters/s   %.0f (%llu characters", characters_per_second,
              static_cast<unsigned long long>(c.characters));
  if (options.rows != 0) {
    std::printf(", %llu expected)\n", static_cast<unsigned long long>(figures.expected_characters));
  } else {
    std::printf(")\n");
  }
  std::printf(
      "peak RSS       %.1f MB (after loading and identifying the file %.1f MB, after the open %.1f "
      "MB)\n",
      Mb(f.read.peak_kb), Mb(figures.loaded.peak_kb), Mb(f.opened.peak_kb));
  const long open_kb = f.opened.peak_kb - figures.loaded.peak_kb;
  const long own_open_kb = open_kb - figures.stream_copy_kb;
  std::printf(
      "peak delta     %.1f MB over the open and reads (open %.1f MB: the host's copy of the "
      "workbook stream %.1f MB, the filter's own %.1f MB; reads %.1f MB)\n",
      Mb(f.read.peak_kb - figures.loaded.peak_kb), Mb(open_kb), Mb(figures.stream_copy_kb),
      Mb(own_open_kb), Mb(f.read.peak_kb - f.opened.peak_kb));
  std::printf(
      "resident       %.1f MB after loading, %.1f MB after the open, %.1f MB after the reads\n",
      Mb(figures.loaded.current_kb), Mb(f.opened.current_kb), Mb(f.read.current_kb));
  std::printf(
      "result rows=%llu cells=%llu characters=%llu read_seconds=%.6f cells_per_second=%.0f "
      "characters_per_second=%.0f peak_kb=%ld open_delta_kb=%ld read_delta_kb=%ld\n",
      static_cast<unsigned long long>(c.rows), static_cast<unsigned long long>(cells),
      static_cast<unsigned long long>(c.characters), f.read_seconds, per_second,
      characters_per_second, f.read.peak_kb, own_open_kb, f.read.peak_kb - f.opened.peak_kb);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, &options)) {
    std::fprintf(stderr, "usage: %s [--type ID] [--rows R --columns C] LIBRARY FILE\n", argv[0]);
    return 2;
  }
  host::ToolInputs inputs;
  host::EntryTable table;
  if (const int failed = bench::OpenInputs("bench_stream", options, &inputs, &table); failed != 0)
    return failed;
  const uint16_t file_type = inputs.file_type;
  host::DiskFile* disk = inputs.disk;

  bench::StreamCounts counts;
  Figures figures;
  figures.loaded = bench::MemoryNow();
  figures.stream_copy_kb = StreamCopyKb(&disk->file);
  bench::StreamFile(table, &disk->file, file_type, true, &counts, &figures.run);
  if (options.rows != 0) {
    figures.expected_characters = bench::ExpectedCharacters(options.rows, options.columns);
    if (figures.run.open_code == kVwOk && counts.characters != figures.expected_characters) {
      figures.run.errors.push_back(std::to_string(counts.characters) + " characters delivered, " +
                                   std::to_string(figures.expected_characters) + " expected for " +
                                   std::to_string(options.rows) + " rows of " +
                                   std::to_string(options.columns) + " columns");
    }
  }
  Print(options, file_type, counts, figures);

  int status = 0;
  for (const std::string& error : figures.run.errors)
    std::fprintf(stderr, "bench_stream: %s\n", error.c_str());
  if (!figures.run.errors.empty()) status = 3;
  if (figures.run.open_code != kVwOk) {
    std::fprintf(stderr, "bench_stream: %s: open refused: %d (%s)\n", options.file,
                 figures.run.open_code, host::ProtocolOpenCodeText(figures.run.open_code));
    status = 1;
  } else if (counts.aborted) {
    std::fprintf(stderr, "bench_stream: %s: the filter aborted (reason %u)\n", options.file,
                 counts.abort_reason);
    status = 1;
  }
  host::ToolInputsClose(&inputs);
  return status;
}
