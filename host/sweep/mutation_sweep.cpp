// mutation_sweep [--type ID] [--cuts N] [--flips N] [--first K] [--count N]
//                [--case NAME | --write-case NAME OUT | --list] FILE
//
// Runs the filter in-process (behind the recording host, as the fuzz target
// does) over FILE and over damaged copies of it: truncations and byte flips
// (host/sweep/sweep_cases.h). The file type is found as the viewer finds it
// (or given with --type) and kept for every case. Each case must end
// cleanly (host/sweep/sweep_run.h); under the sanitizers a memory or
// undefined-behaviour fault ends the process with the sanitizer's report.
// A run over its work budget (host/work_budget.h) is a hang, reported as
// "hang: over the work budget ..." at the filter's reader offset; so is a
// section whose reads return nothing new ("section N: 16 reads in a row
// returned ...", the driver's idle-read bound). tests/robustness/sweep.py
// labels each.
//
//   --cuts N, --flips N  how many of each (default 16 each)
//   --first K, --count N  run N cases from the K-th on (0 is intact, always
//                        run first as the reference): lets a driver split a
//                        file's cases over processes and go on past a case
//                        that ended the process
//   --case NAME          only that case (intact, cut-N, flip-K), beside the
//                        intact reference
//   --write-case NAME OUT  write the bytes of that case to OUT and stop
//   --list               print "type ID" (0: not recognised), then a line a
//                        case: its name, and for one aimed at a chart,
//                        drawing, picture or property structure that
//                        structure's name (host/sweep/sweep_aims.h); stop
//
// Output: "case NAME" on stderr before each case (so a sanitizer report can
// be tied to it), "FAIL FILE CASE DETAIL" on stdout per failing case, then
// "sweep: FILE cases N failed M (at most R records between host calls, B
// bytes)". Exit 0 when none failed, 1 when one did,
// 2 for a usage or input error; an unrecognised file type is reported and
// counts as zero cases. A case that makes no host call for kWatchdogSeconds
// ends the process with "no host call for N s (load average A B C)" and
// exit status kWatchdogExit, 4 (host/watchdog.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "filter/frame/entry_points.h"
#include "filter/tables/file_types.h"
#include "host/disk_file.h"
#include "host/file_type.h"
#include "host/mem_file.h"
#include "host/sweep/sweep_cases.h"
#include "host/sweep/sweep_run.h"

namespace {

struct Options {
  uint16_t file_type = 0;
  uint32_t cuts = 16;
  uint32_t flips = 16;
  uint32_t first = 0;
  uint32_t count = UINT32_MAX;
  const char* only_case = nullptr;
  const char* write_case = nullptr;
  const char* write_to = nullptr;
  bool list = false;
  const char* file = nullptr;
};

bool ParseNumber(const char* text, unsigned long max, unsigned long* value) {
  char* end = nullptr;
  const unsigned long n = std::strtoul(text, &end, 10);
  if (end == text || *end != 0 || n > max) return false;
  *value = n;
  return true;
}

bool ParseArgs(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    unsigned long n = 0;
    if (arg == "--type" && has_value) {
      if (!ParseNumber(argv[++i], 0xFFFF, &n) || n == 0) return false;
      options->file_type = static_cast<uint16_t>(n);
    } else if (arg == "--cuts" && has_value) {
      if (!ParseNumber(argv[++i], 4096, &n)) return false;
      options->cuts = static_cast<uint32_t>(n);
    } else if (arg == "--flips" && has_value) {
      if (!ParseNumber(argv[++i], 4096, &n)) return false;
      options->flips = static_cast<uint32_t>(n);
    } else if (arg == "--first" && has_value) {
      if (!ParseNumber(argv[++i], 1u << 20, &n)) return false;
      options->first = static_cast<uint32_t>(n);
    } else if (arg == "--count" && has_value) {
      if (!ParseNumber(argv[++i], 1u << 20, &n) || n == 0) return false;
      options->count = static_cast<uint32_t>(n);
    } else if (arg == "--case" && has_value) {
      options->only_case = argv[++i];
    } else if (arg == "--write-case" && i + 2 < argc) {
      options->write_case = argv[++i];
      options->write_to = argv[++i];
    } else if (arg == "--list") {
      options->list = true;
    } else if (!arg.empty() && arg[0] == '-') {
      return false;
    } else if (options->file == nullptr) {
      options->file = argv[i];
    } else {
      return false;
    }
  }
  return options->file != nullptr;
}

bool WriteWhole(const char* path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

uint16_t Identify(const std::vector<uint8_t>& bytes) {
  host::MemFile mem;
  host::MemFileInit(&mem, bytes);
  std::string how;
  return host::FileTypeIdentify(&mem.file, &how);
}

std::string Joined(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& p : problems) text += (text.empty() ? "" : "; ") + p;
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: %s [--type ID] [--cuts N] [--flips N] [--first K] "
                 "[--count N] [--case NAME | --write-case NAME OUT | --list] FILE\n",
                 argv[0]);
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!host::ReadWholeFile(options.file, &bytes)) {
    std::fprintf(stderr, "mutation_sweep: cannot read %s\n", options.file);
    return 2;
  }
  const uint16_t file_type = options.file_type != 0 ? options.file_type : Identify(bytes);
  const uint64_t data_offset = xl::IsHeadedFileId(file_type) ? 128 : 0;
  const host::SweepLayout layout = host::SweepFindLayout(bytes, data_offset);

  std::vector<host::SweepCase> cases;
  for (const char* name : {options.only_case, options.write_case}) {
    if (name == nullptr) continue;
    host::SweepCase c;
    if (!host::SweepParseCase(name, &c)) {
      std::fprintf(stderr, "mutation_sweep: no case %s (intact, cut-N, flip-K)\n", name);
      return 2;
    }
    cases = {host::SweepCase{}, c};
  }
  if (options.write_case != nullptr) {
    if (!WriteWhole(options.write_to, host::SweepCaseBytes(bytes, layout, cases.back()))) {
      std::fprintf(stderr, "mutation_sweep: cannot write %s\n", options.write_to);
      return 2;
    }
    return 0;
  }
  if (cases.empty()) cases = host::SweepCases(bytes, layout, options.cuts, options.flips);
  if (options.list) {
    std::printf("type %u\n", file_type);
    for (const host::SweepCase& c : cases) {
      const std::string name = host::SweepCaseName(c);
      if (c.aim == host::SweepAim::kNone)
        std::printf("%s\n", name.c_str());
      else
        std::printf("%s %s\n", name.c_str(), std::string(host::SweepAimName(c.aim)).c_str());
    }
    return 0;
  }
  if (file_type == host::kFileTypeUnknown) {
    std::printf("sweep: %s cases 0 failed 0 (file type not recognised)\n", options.file);
    return 0;
  }

  std::vector<std::string> table_errors;
  host::EntryTable table;
  if (!host::ProtocolGetTable(&VwGetRtns, 29, &table, &table_errors)) {
    std::fprintf(stderr, "mutation_sweep: %s\n", Joined(table_errors).c_str());
    return 2;
  }
  uint32_t run = 0, failed = 0;
  uint64_t records_most = 0;
  host::Watchdog watchdog;
  host::WatchdogStart(&watchdog, "mutation_sweep", host::kWatchdogSeconds);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (i > 0 && (i < options.first || i - std::max<uint32_t>(options.first, 1) >= options.count))
      continue;
    const std::string name = host::SweepCaseName(cases[i]);
    std::fprintf(stderr, "case %s\n", name.c_str());
    std::fflush(stderr);
    host::SweepRunResult result;
    host::SweepRun(table, host::SweepCaseBytes(bytes, layout, cases[i]), file_type, &result,
                   &watchdog);
    ++run;
    records_most = std::max(records_most, result.records_most_between);
    if (result.problems.empty()) continue;
    ++failed;
    std::printf("FAIL %s %s %s\n", options.file, name.c_str(), Joined(result.problems).c_str());
    std::fflush(stdout);
  }
  host::WatchdogStop(&watchdog);
  std::printf("sweep: %s cases %u failed %u (at most %llu records between host calls, %zu bytes)\n",
              options.file, run, failed, static_cast<unsigned long long>(records_most),
              bytes.size());
  // Out before a leak check at exit, which ends the process unflushed.
  std::fflush(stdout);
  return failed == 0 ? 0 : 1;
}
