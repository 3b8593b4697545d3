// bench_stream [--type ID] [--rows R --columns C] LIBRARY FILE
//
// Times the filter's streaming of one file. Loads the filter library as a
// host does (dlopen RTLD_NOW | RTLD_LOCAL, dlsym VwGetRtns), opens FILE
// through a disk file handle of the stand-in host, installs the counting
// host (count_host.h) and runs the host's calling order: VwAllocProc,
// VwLocalUp, VwSetSoRtn for every routine id, VwSetUser, VwStreamOpen; per
// section VwStreamSection, VwStreamTell and VwStreamRead until checkpoint 3
// (end of section) or 2 (end of file); VwStreamClose, VwLocalDown,
// VwFreeProc. Every loop is bounded, as the protocol driver's are.
//
// Prints what arrived (sections, rows, cells by kind, checkpoints), the wall
// time of the open and of the reads (every VwStreamSection, VwStreamTell and
// VwStreamRead), cells and characters per second of the reads, and the
// process's peak
// resident set (getrusage ru_maxrss) after loading and identifying the file,
// after the open and after the reads. The disk handle holds the whole file,
// and finding the file type opens (and drops) a copy of the workbook stream
// as the filter's open does again, so the host's copies, which grow with the
// file, are in the peak before the open: its growth over the open and over
// the reads is the filter's own. The last line repeats the figures as
// key=value words for tools/bench.sh. Nothing here judges the figures.
//
// With --rows and --columns, FILE is taken for the benchmark workbook of
// that shape (bench_workbook.h) and the characters delivered must be the ones
// its text cells hold (ExpectedCharacters): a different count is an error.
//
// Exit status: 0 when the file was read to its end; 1 when the filter
// refused the file or aborted; 3 when a section did not end within the
// bounds or the characters delivered were not the ones expected; 2 for a
// usage or loading error.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_workbook.h"
#include "bench/count_host.h"
#include "bench/row_cells.h"
#include "core/common/vw_entry.h"
#include "host/disk_file.h"
#include "host/protocol.h"
#include "host/tool_inputs.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint16_t kInterfaceVersion = 29;
constexpr uint32_t kLocalValue = 0x4C4F4341;  // handed to VwLocalUp/VwLocalDown, must come back
constexpr uint32_t kHostCharset = 0x00030100;
constexpr uint32_t kMaxSections = 4096;
constexpr uint64_t kMaxReadsPerSection = 1ull << 28;
constexpr uint32_t kMaxIdleReads = 16;  // reads in a row with a non-zero result and no output

struct Options {
  uint16_t file_type = 0;  // 0: find it
  const char* library = nullptr;
  const char* file = nullptr;
  uint32_t rows = 0;  // with columns, the benchmark workbook's shape; 0: unknown
  uint16_t columns = 0;
};

// Memory at one point of the run, in KiB.
struct Memory {
  long peak_kb = 0;     // ru_maxrss so far
  long current_kb = 0;  // resident now (/proc/self/statm), 0 when unknown
};

struct Figures {
  int32_t open_code = kVwDamaged;
  FilterInfo info{};
  uint32_t sections = 0;
  uint32_t sections_ended = 0;
  uint64_t reads = 0;
  double open_seconds = 0;
  double read_seconds = 0;
  uint64_t expected_characters = 0;  // when the shape is known
  Memory loaded, opened, read;
  std::vector<std::string> errors;
};

template <class Fn>
Fn Slot(const host::EntryTable& table, int slot) {
  return reinterpret_cast<Fn>(table.slots[static_cast<std::size_t>(slot)]);
}

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

Memory MemoryNow() {
  Memory m;
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) m.peak_kb = usage.ru_maxrss;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r"); statm != nullptr) {
    long pages = 0, resident = 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) == 2)
      m.current_kb = resident * (sysconf(_SC_PAGESIZE) / 1024);
    std::fclose(statm);
  }
  return m;
}

double Mb(long kb) { return kb / 1024.0; }

bool ParseCount(const char* text, unsigned long max, unsigned long* value) {
  char* end = nullptr;
  const unsigned long n = std::strtoul(text, &end, 10);
  if (end == text || *end != 0 || n == 0 || n > max) return false;
  *value = n;
  return true;
}

bool ParseArgs(int argc, char** argv, Options* options) {
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    unsigned long n = 0;
    if (arg == "--type" && i + 1 < argc) {
      if (!ParseCount(argv[++i], 0xFFFF, &n)) return false;
      options->file_type = static_cast<uint16_t>(n);
    } else if (arg == "--rows" && i + 1 < argc) {
      if (!ParseCount(argv[++i], 0xFFFFFFFF, &n)) return false;
      options->rows = static_cast<uint32_t>(n);
    } else if (arg == "--columns" && i + 1 < argc) {
      if (!ParseCount(argv[++i], bench::kMaxColumns, &n)) return false;
      options->columns = static_cast<uint16_t>(n);
    } else if (!arg.empty() && arg[0] == '-') {
      return false;
    } else if (positional == 0) {
      options->library = argv[i];
      ++positional;
    } else if (positional == 1) {
      options->file = argv[i];
      ++positional;
    } else {
      return false;
    }
  }
  return positional == 2 && (options->rows == 0) == (options->columns == 0);
}

void Install(const host::EntryTable& table, XlProc* proc, bench::StreamCounts* counts, Figures* f) {
  auto set = Slot<VwSetSoRtnFn>(table, kVwSlotSetSoRtn);
  for (const uint16_t id : bench::CountedRoutineIds()) {
    if (set(id, bench::CountRoutine(id), proc) != id)
      f->errors.push_back("VwSetSoRtn(" + std::to_string(id) + ") did not hand its id back");
  }
  Slot<VwSetUserFn>(table, kVwSlotSetUser)(bench::CountUser(counts), bench::CountUser(counts),
                                           proc);
}

// One section to its end; false when it did not end within the bounds.
bool ReadSection(const host::EntryTable& table, BlockFile* file, XlProc* proc,
                 bench::StreamCounts* c, Figures* f) {
  c->end_of_section = false;
  ++f->sections;
  Slot<VwStreamSectionFn>(table, kVwSlotStreamSection)(file, proc);
  if (!c->aborted) Slot<VwStreamTellFn>(table, kVwSlotStreamTell)(file, proc);
  auto read = Slot<VwStreamReadFn>(table, kVwSlotStreamRead);
  uint64_t reads = 0;
  uint32_t idle = 0;
  while (!c->end_of_section && !c->end_of_file && !c->aborted) {
    if (reads == kMaxReadsPerSection) {
      f->errors.push_back("section " + std::to_string(f->sections) + ": no end after " +
                          std::to_string(reads) + " reads");
      return false;
    }
    const uint64_t calls_before = c->calls;
    const int32_t result = read(file, proc);
    ++reads;
    ++f->reads;
    idle = (result != 0 && c->calls == calls_before) ? idle + 1 : 0;
    if (idle == kMaxIdleReads) {
      f->errors.push_back("section " + std::to_string(f->sections) + ": " + std::to_string(idle) +
                          " reads in a row returned " + std::to_string(result) + " with no output");
      return false;
    }
  }
  if (c->end_of_section || c->end_of_file) ++f->sections_ended;
  return true;
}

void Run(const host::EntryTable& table, BlockFile* file, uint16_t file_type, bench::StreamCounts* c,
         Figures* f) {
  XlProc* proc = Slot<VwAllocProcFn>(table, kVwSlotAllocProc)();
  if (proc == nullptr) {
    f->errors.push_back("VwAllocProc gave no instance");
    return;
  }
  uint32_t local = 0;
  if (Slot<VwLocalUpFn>(table, kVwSlotLocalUp)(kLocalValue, &local, proc) != kLocalValue)
    f->errors.push_back("VwLocalUp did not hand its value back");
  Install(table, proc, c, f);

  f->info = FilterInfo{0, kHostCharset, {}};
  const Clock::time_point open_start = Clock::now();
  f->open_code = Slot<VwStreamOpenFn>(table, kVwSlotStreamOpen)(file, file_type, 0, &f->info, proc);
  f->open_seconds = Seconds(open_start, Clock::now());
  f->info.type_name[kFilterTypeNameSize - 1] = 0;
  f->opened = MemoryNow();

  if (f->open_code == kVwOk) {
    const Clock::time_point read_start = Clock::now();
    while (!c->aborted && !c->end_of_file) {
      if (f->sections == kMaxSections) {
        f->errors.push_back("no end of file after " + std::to_string(kMaxSections) + " sections");
        break;
      }
      if (!ReadSection(table, file, proc, c, f)) break;
    }
    f->read_seconds = Seconds(read_start, Clock::now());
    f->read = MemoryNow();
    Slot<VwStreamCloseFn>(table, kVwSlotStreamClose)(file, proc);
  } else {
    f->read = f->opened;
  }
  Slot<VwLocalDownFn>(table, kVwSlotLocalDown)(kLocalValue, &local);
  Slot<VwFreeProcFn>(table, kVwSlotFreeProc)(proc);
}

void Print(const Options& options, uint16_t file_type, const bench::StreamCounts& c,
           const Figures& f) {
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
    std::printf(", %llu expected)\n", static_cast<unsigned long long>(f.expected_characters));
  } else {
    std::printf(")\n");
  }
  std::printf(
      "peak RSS       %.1f MB (after loading and identifying the file %.1f MB, after the open %.1f "
      "MB)\n",
      Mb(f.read.peak_kb), Mb(f.loaded.peak_kb), Mb(f.opened.peak_kb));
  std::printf("peak delta     %.1f MB over the open and reads (open %.1f MB, reads %.1f MB)\n",
              Mb(f.read.peak_kb - f.loaded.peak_kb), Mb(f.opened.peak_kb - f.loaded.peak_kb),
              Mb(f.read.peak_kb - f.opened.peak_kb));
  std::printf(
      "resident       %.1f MB after loading, %.1f MB after the open, %.1f MB after the reads\n",
      Mb(f.loaded.current_kb), Mb(f.opened.current_kb), Mb(f.read.current_kb));
  std::printf(
      "result rows=%llu cells=%llu characters=%llu read_seconds=%.6f cells_per_second=%.0f "
      "characters_per_second=%.0f peak_kb=%ld open_delta_kb=%ld read_delta_kb=%ld\n",
      static_cast<unsigned long long>(c.rows), static_cast<unsigned long long>(cells),
      static_cast<unsigned long long>(c.characters), f.read_seconds, per_second,
      characters_per_second, f.read.peak_kb, f.opened.peak_kb - f.loaded.peak_kb,
      f.read.peak_kb - f.opened.peak_kb);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, &options)) {
    std::fprintf(stderr, "usage: %s [--type ID] [--rows R --columns C] LIBRARY FILE\n", argv[0]);
    return 2;
  }
  host::ToolInputs inputs;
  if (const int failed = host::ToolInputsOpen("bench_stream", options.library, options.file,
                                              options.file_type, &inputs);
      failed != 0) {
    return 2;
  }
  host::EntryTable table;
  std::vector<std::string> table_errors;
  if (!host::ProtocolGetTable(inputs.get_rtns, kInterfaceVersion, &table, &table_errors)) {
    std::fprintf(stderr, "bench_stream: %s: no usable VwGetRtns\n", options.library);
    for (const std::string& error : table_errors)
      std::fprintf(stderr, "bench_stream: %s\n", error.c_str());
    host::ToolInputsClose(&inputs);
    return 2;
  }
  const uint16_t file_type = inputs.file_type;
  host::DiskFile* disk = inputs.disk;

  bench::StreamCounts counts;
  Figures figures;
  figures.loaded = MemoryNow();
  Run(table, &disk->file, file_type, &counts, &figures);
  if (options.rows != 0) {
    figures.expected_characters = bench::ExpectedCharacters(options.rows, options.columns);
    if (figures.open_code == kVwOk && counts.characters != figures.expected_characters) {
      figures.errors.push_back(std::to_string(counts.characters) + " characters delivered, " +
                               std::to_string(figures.expected_characters) + " expected for " +
                               std::to_string(options.rows) + " rows of " +
                               std::to_string(options.columns) + " columns");
    }
  }
  Print(options, file_type, counts, figures);

  int status = 0;
  for (const std::string& error : figures.errors)
    std::fprintf(stderr, "bench_stream: %s\n", error.c_str());
  if (!figures.errors.empty()) status = 3;
  if (figures.open_code != kVwOk) {
    std::fprintf(stderr, "bench_stream: %s: open refused: %d (%s)\n", options.file,
                 figures.open_code, host::ProtocolOpenCodeText(figures.open_code));
    status = 1;
  } else if (counts.aborted) {
    std::fprintf(stderr, "bench_stream: %s: the filter aborted (reason %u)\n", options.file,
                 counts.abort_reason);
    status = 1;
  }
  host::ToolInputsClose(&inputs);
  return status;
}
