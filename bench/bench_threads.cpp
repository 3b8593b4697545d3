// bench_threads [--threads LIST] [--seconds S] [--rounds N] [--type ID]
//               [--rows R --columns C] LIBRARY FILE
//
// Times the filter's streaming of one file in T threads at once, for each T
// of LIST (default 1,4,8). The file is read once; every thread streams it
// through a memory handle of its own (host/mem_file.h) over that one
// read-only copy of the bytes, with an instance, a counting host
// (count_host.h) and handle counts of its own, in the calling order of
// stream_run.h. The threads share the filter's entry table and the bytes,
// nothing else, so with no shared state in the filter the aggregate rate
// grows with the threads up to the free cores.
//
// How the wall figure is made stable: four streams in the main thread first
// (which also warm the caches and the allocator) give the fastest time t1;
// every thread then repeats its stream R = max(2, ceil(S / t1)) times (S
// defaults to 2 seconds), the same R for every T, so each thread does at
// least S seconds of one-thread work. The threads wait at a latch and are
// released together; a round's wall time runs from the release to the last
// thread's end. Each T runs N rounds (default 3); the table shows the median
// round with the fastest and slowest beside it.
//
// Prints per T: rounds, wall seconds (median, min-max), aggregate cells per
// second, cells per second per thread, the ratio of the aggregate to the
// one-thread figure, CPU seconds over wall seconds (how many cores the
// process really had), cells per CPU second (which falls when the threads
// slow each other down, however many cores the machine lends), involuntary
// context switches, the process's peak resident set so far (ru_maxrss) and
// the 1-minute load average before and after; then the cores online and usable and the load
// averages at the start and the end. Then one `result` line per T of key=value words. Nothing here
// judges the figures; the tests never run it.
//
// Every stream must read the file to its end, deliver the cells of the first
// stream and, with --rows and --columns, the characters the benchmark
// workbook of that shape holds (bench_workbook.h); every thread's handles
// must all be closed. Exit status: 0; 1 when the filter refused the file or
// aborted; 3 when a stream broke one of those rules; 2 for a usage or
// loading error.
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_args.h"
#include "bench/count_host.h"
#include "bench/row_cells.h"
#include "bench/stream_run.h"
#include "host/mem_file.h"
#include "host/protocol.h"
#include "host/tool_inputs.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kMaxThreads = 256;
constexpr uint64_t kMaxRepeats = 100000;
constexpr unsigned kCalibrationStreams = 3;

struct Options {
  std::vector<unsigned> threads{1, 4, 8};
  double seconds = 2.0;  // one thread's work per round, at least
  unsigned rounds = 3;
  bench::CommonArgs common;
};

// What every stream must deliver, from the first stream.
struct Expected {
  uint64_t cells = 0;
  uint64_t characters = 0;
};

// What the streams of one thread in one round gave; each thread writes only its own.
struct ThreadResult {
  uint64_t cells = 0;
  bool refused = false;  // the open failed or the filter aborted
  std::vector<std::string> errors;
};

struct Round {
  double wall_seconds = 0;
  double cpu_seconds = 0;
  long involuntary_switches = 0;
  uint64_t cells = 0;
};

struct Level {
  unsigned threads = 0;
  std::vector<Round> rounds;  // sorted by wall time once done
  double load_before = 0, load_after = 0;
  long peak_kb = 0;
};

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

double CpuSeconds(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

rusage UsageNow() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u;
}

// The three load averages; zeros when they cannot be read.
std::array<double, 3> LoadNow() {
  std::array<double, 3> load{};
  if (getloadavg(load.data(), 3) != 3) load = {};
  return load;
}

unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return static_cast<unsigned>(CPU_COUNT(&set));
}

// "1,4,8": whole numbers from 1, comma-separated.
bool ParseThreadList(const char* text, std::vector<unsigned>* out) {
  out->clear();
  std::string item;
  for (const char* p = text;; ++p) {
    if (*p == ',' || *p == 0) {
      unsigned long n = 0;
      if (!bench::ParseCount(item.c_str(), kMaxThreads, &n)) return false;
      out->push_back(static_cast<unsigned>(n));
      item.clear();
      if (*p == 0) return true;
    } else {
      item.push_back(*p);
    }
  }
}

bool ParseArgs(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    unsigned long n = 0;
    if (arg == "--threads" && i + 1 < argc) {
      if (!ParseThreadList(argv[++i], &options->threads)) return false;
    } else if (arg == "--seconds" && i + 1 < argc) {
      char* end = nullptr;
      options->seconds = std::strtod(argv[++i], &end);
      if (*end != 0 || !(options->seconds > 0 && options->seconds <= 3600)) return false;
    } else if (arg == "--rounds" && i + 1 < argc) {
      if (!bench::ParseCount(argv[++i], 100, &n)) return false;
      options->rounds = static_cast<unsigned>(n);
    } else if (!bench::TakeCommonArg(argc, argv, &i, &options->common)) {
      return false;
    }
  }
  return bench::CommonArgsComplete(options->common);
}

// One stream checked against what every stream must deliver; false when it broke a rule.
bool StreamChecked(const host::EntryTable& table, BlockFile* file, uint16_t file_type,
                   const Expected& expected, ThreadResult* result) {
  bench::StreamCounts counts;
  bench::StreamRun run;
  bench::StreamFile(table, file, file_type, false, &counts, &run);
  const uint64_t cells = bench::CellsDelivered(counts);
  result->cells += cells;
  for (std::string& error : run.errors) result->errors.push_back(std::move(error));
  if (run.open_code != kVwOk || counts.aborted) {
    result->refused = true;
    result->errors.push_back(run.open_code != kVwOk
                                 ? "open refused: " + std::to_string(run.open_code) + " (" +
                                       host::ProtocolOpenCodeText(run.open_code) + ")"
                                 : "the filter aborted (reason " +
                                       std::to_string(counts.abort_reason) + ")");
  } else if (cells != expected.cells || counts.characters != expected.characters) {
    result->errors.push_back(std::to_string(cells) + " cells and " +
                             std::to_string(counts.characters) + " characters delivered, " +
                             std::to_string(expected.cells) + " and " +
                             std::to_string(expected.characters) + " expected");
  }
  return result->errors.empty();
}

// One thread's round: its own handle over the shared bytes, `repeats` streams.
void ThreadWork(const host::EntryTable& table, std::span<const uint8_t> bytes, const char* name,
                uint16_t file_type, const Expected& expected, uint64_t repeats, std::latch* start,
                ThreadResult* result) {
  host::HandleCounts handles;
  host::MemFile mem;
  host::MemFileInit(&mem, bytes, name, &handles);
  start->arrive_and_wait();
  for (uint64_t r = 0; r < repeats; ++r)
    if (!StreamChecked(table, &mem.file, file_type, expected, result)) break;
  if (handles.opened != handles.closed)
    result->errors.push_back(std::to_string(handles.opened) + " handles opened, " +
                             std::to_string(handles.closed) + " closed");
}

// One round of `threads` threads released together; their errors are added to `errors`.
Round RunRound(const host::EntryTable& table, std::span<const uint8_t> bytes, const char* name,
               uint16_t file_type, const Expected& expected, uint64_t repeats, unsigned threads,
               std::vector<std::string>* errors, bool* refused) {
  std::vector<ThreadResult> results(threads);
  std::latch start(static_cast<std::ptrdiff_t>(threads) + 1);
  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back(ThreadWork, std::cref(table), bytes, name, file_type, std::cref(expected),
                      repeats, &start, &results[t]);
  const rusage usage_before = UsageNow();
  start.arrive_and_wait();
  const Clock::time_point released = Clock::now();
  for (std::thread& thread : pool) thread.join();
  Round round;
  round.wall_seconds = Seconds(released, Clock::now());
  const rusage usage_after = UsageNow();
  round.cpu_seconds = CpuSeconds(usage_after) - CpuSeconds(usage_before);
  round.involuntary_switches = usage_after.ru_nivcsw - usage_before.ru_nivcsw;
  for (unsigned t = 0; t < threads; ++t) {
    round.cells += results[t].cells;
    *refused = *refused || results[t].refused;
    for (const std::string& error : results[t].errors)
      errors->push_back(std::to_string(threads) + " threads, thread " + std::to_string(t) + ": " +
                        error);
  }
  return round;
}

double PerSecond(uint64_t cells, double seconds) { return seconds > 0 ? cells / seconds : 0; }

const Round& Median(const Level& level) { return level.rounds[level.rounds.size() / 2]; }

// The figures of one thread count's median round.
struct Row {
  double aggregate = 0;      // cells per wall second, all threads together
  double per_thread = 0;     // aggregate / threads
  double ratio = 0;          // aggregate / the first thread count's aggregate
  double cpu_per_wall = 0;   // cores the process kept busy
  double cells_per_cpu = 0;  // cells per CPU second: falls when threads slow each other down
};

Row RowOf(const Level& level, double first_aggregate) {
  const Round& m = Median(level);
  Row row;
  row.aggregate = PerSecond(m.cells, m.wall_seconds);
  row.per_thread = row.aggregate / level.threads;
  row.ratio = first_aggregate > 0 ? row.aggregate / first_aggregate : 0;
  row.cpu_per_wall = m.wall_seconds > 0 ? m.cpu_seconds / m.wall_seconds : 0;
  row.cells_per_cpu = PerSecond(m.cells, m.cpu_seconds);
  return row;
}

void PrintTable(const Options& options, uint64_t repeats, const std::vector<Level>& levels,
                const std::array<double, 3>& load_start, const std::array<double, 3>& load_end) {
  std::printf(
      "repeats        %llu streams per thread per round (at least %.1f s of one thread's "
      "work), %u rounds, the median round shown\n",
      static_cast<unsigned long long>(repeats), options.seconds, options.rounds);
  std::printf("\n%7s %9s %17s %12s %12s %7s %8s %12s %9s %8s %6s %6s\n", "threads", "wall s",
              "(min-max)", "cells/s", "cells/s/thr", "ratio", "cpu/wall", "cells/cpu-s", "invol cs",
              "peak MB", "ld bef", "ld aft");
  const double first = levels.empty() ? 0 : RowOf(levels[0], 0).aggregate;
  for (const Level& level : levels) {
    const Round& m = Median(level);
    const Row row = RowOf(level, first);
    std::printf("%7u %9.3f %8.3f-%-8.3f %12.0f %12.0f %6.2fx %8.2f %12.0f %9ld %8.1f %6.2f %6.2f\n",
                level.threads, m.wall_seconds, level.rounds.front().wall_seconds,
                level.rounds.back().wall_seconds, row.aggregate, row.per_thread, row.ratio,
                row.cpu_per_wall, row.cells_per_cpu, m.involuntary_switches, level.peak_kb / 1024.0,
                level.load_before, level.load_after);
  }
  if (!levels.empty() && levels[0].threads != 1)
    std::printf("(ratio: to the first thread count, %u)\n", levels[0].threads);
  std::printf("\ncores          %ld online, %u usable by this process\n",
              sysconf(_SC_NPROCESSORS_ONLN), UsableCores());
  std::printf("load average   start %.2f %.2f %.2f, end %.2f %.2f %.2f (1, 5, 15 minutes)\n",
              load_start[0], load_start[1], load_start[2], load_end[0], load_end[1], load_end[2]);
  for (const Level& level : levels) {
    const Round& m = Median(level);
    const Row row = RowOf(level, first);
    std::printf(
        "result threads=%u repeats=%llu wall_seconds=%.6f wall_min=%.6f wall_max=%.6f "
        "cells_per_second=%.0f cells_per_second_per_thread=%.0f ratio=%.3f cpu_per_wall=%.3f "
        "cells_per_cpu_second=%.0f peak_kb=%ld load_before=%.2f load_after=%.2f\n",
        level.threads, static_cast<unsigned long long>(repeats), m.wall_seconds,
        level.rounds.front().wall_seconds, level.rounds.back().wall_seconds, row.aggregate,
        row.per_thread, row.ratio, row.cpu_per_wall, row.cells_per_cpu, level.peak_kb,
        level.load_before, level.load_after);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: %s [--threads LIST] [--seconds S] [--rounds N] [--type ID] "
                 "[--rows R --columns C] LIBRARY FILE\n",
                 argv[0]);
    return 2;
  }
  const std::array<double, 3> load_start = LoadNow();
  host::ToolInputs inputs;
  host::EntryTable table;
  if (const int failed = bench::OpenInputs("bench_threads", options.common, &inputs, &table);
      failed != 0)
    return failed;
  const std::span<const uint8_t> bytes(inputs.disk->bytes);
  const uint16_t file_type = inputs.file_type;

  // The first stream: what every later one must deliver. Then kCalibrationStreams
  // more, checked against it; the fastest of all sets the repeats.
  Expected expected;
  double fastest = 0;
  {
    host::HandleCounts handles;
    host::MemFile mem;
    host::MemFileInit(&mem, bytes, options.common.file, &handles);
    bench::StreamCounts counts;
    bench::StreamRun run;
    const Clock::time_point start = Clock::now();
    bench::StreamFile(table, &mem.file, file_type, false, &counts, &run);
    fastest = Seconds(start, Clock::now());
    std::printf("file           %s (%zu bytes, type %u, %s)\n", options.common.file, bytes.size(),
                file_type, run.info.type_name[0] != 0 ? run.info.type_name : "(no type name)");
    expected.cells = bench::CellsDelivered(counts);
    expected.characters =
        options.common.rows != 0
            ? bench::ExpectedCharacters(options.common.rows, options.common.columns)
            : counts.characters;
    ThreadResult check;
    host::MemFileInit(&mem, bytes, options.common.file, &handles);
    for (unsigned i = 0; i < kCalibrationStreams; ++i) {
      const Clock::time_point again = Clock::now();
      const bool ok = StreamChecked(table, &mem.file, file_type, expected, &check);
      fastest = std::min(fastest, Seconds(again, Clock::now()));
      if (!ok) {
        for (const std::string& error : check.errors)
          std::fprintf(stderr, "bench_threads: %s: %s\n", options.common.file, error.c_str());
        host::ToolInputsClose(&inputs);
        return check.refused ? 1 : 3;
      }
    }
    std::printf(
        "one stream     %llu cells, %llu characters, %.3f s in the main thread (fastest "
        "of %u)\n",
        static_cast<unsigned long long>(expected.cells),
        static_cast<unsigned long long>(counts.characters), fastest, kCalibrationStreams + 1);
  }
  const auto repeats = static_cast<uint64_t>(
      std::clamp(std::ceil(options.seconds / std::max(fastest, 1e-6)), 2.0, double{kMaxRepeats}));

  std::vector<Level> levels;
  std::vector<std::string> errors;
  bool refused = false;
  for (const unsigned threads : options.threads) {
    Level level;
    level.threads = threads;
    level.load_before = LoadNow()[0];
    for (unsigned r = 0; r < options.rounds && errors.empty(); ++r)
      level.rounds.push_back(RunRound(table, bytes, options.common.file, file_type, expected,
                                      repeats, threads, &errors, &refused));
    level.load_after = LoadNow()[0];
    level.peak_kb = UsageNow().ru_maxrss;
    std::sort(level.rounds.begin(), level.rounds.end(),
              [](const Round& a, const Round& b) { return a.wall_seconds < b.wall_seconds; });
    levels.push_back(std::move(level));
    if (!errors.empty()) break;
  }
  PrintTable(options, repeats, levels, load_start, LoadNow());

  for (const std::string& error : errors)
    std::fprintf(stderr, "bench_threads: %s\n", error.c_str());
  host::ToolInputsClose(&inputs);
  if (refused) return 1;
  return errors.empty() ? 0 : 3;
}
