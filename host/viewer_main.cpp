// xlview [options] LIBRARY FILE
// xlview --records [LIBRARY] FILE
//
// Loads the filter library as a host does (dlopen RTLD_NOW | RTLD_LOCAL,
// dlsym VwGetRtns), opens FILE, finds its file type, runs the protocol with
// the recording host and prints what the host received, as it comes
// (host/view_stream.h: nothing grows with the number of calls or cells):
//
//   (default)       a readable view per section: name, kind, cells row by row
//   --trace         the raw call trace, one line per output-routine call
//   --json          a machine-readable view
//   --columns A-B   the wanted column range (0-based, default 0-255)
//   --stop-every N  stop at every N-th checkpoint 4 and every N-th checkpoint
//                   10 (after a chart record), save the position and
//                   resume from the saved copy
//   --type ID       the file-type identifier, instead of finding it
//   --pictures DIR  write each picture's bytes (read through the picture
//                   stream) to DIR/section-S-object-ID.bin; the views give
//                   every picture's size and SHA-256 with or without it
//   --records       no filter run: the workbook stream's records, one line
//                   each (host/record_list.h); LIBRARY, when given, is not
//                   loaded, so the listing works without a built filter
//
// Exit status: 0 when the file was read through without a protocol error;
// 1 when the filter refused the file or aborted (a one-line message names
// the open's result code or the abort reason); 3 when the host saw protocol
// errors; 2 for a usage or loading error, or when the output (or the text
// view's spool file) could not be written; 4 when the filter made no host
// call for kWatchdogSeconds (host/watchdog.h). A run over its work budget
// (host/work_budget.h) is a protocol error "hang: over the work budget ...",
// exit 3 even when the open then refused the file or the filter aborted.
// --records exits 0 when it listed the stream (however it stopped), 1 when
// the file holds no workbook stream, 2 when the listing could not be written.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/common/so_checkpoints.h"
#include "host/disk_file.h"
#include "host/protocol.h"
#include "host/record_list.h"
#include "host/tool_inputs.h"
#include "host/view_stream.h"
#include "host/watchdog.h"
#include "host/workbook_stream.h"

namespace {

enum class Output { kView, kTrace, kJson, kRecords };

struct Options {
  Output output = Output::kView;
  uint16_t first_column = 0;
  uint16_t last_column = 255;
  uint32_t stop_every = 0;
  uint16_t file_type = 0;  // 0: find it
  const char* library = nullptr;
  const char* file = nullptr;
  const char* pictures_dir = nullptr;
};

void Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--trace | --json] [--columns A-B] [--stop-every N] [--type ID] "
               "[--pictures DIR] LIBRARY FILE\n"
               "       %s --records [LIBRARY] FILE\n",
               program, program);
}

bool ParseNumber(const char* text, unsigned long max, unsigned long* value) {
  char* end = nullptr;
  const unsigned long n = std::strtoul(text, &end, 10);
  if (end == text || *end != 0 || n > max) return false;
  *value = n;
  return true;
}

bool ParseColumns(const char* text, Options* options) {
  const char* dash = std::strchr(text, '-');
  if (dash == nullptr) return false;
  const std::string first(text, dash);
  unsigned long a = 0, b = 0;
  if (!ParseNumber(first.c_str(), 0xFFFF, &a) || !ParseNumber(dash + 1, 0xFFFF, &b) || a > b)
    return false;
  options->first_column = static_cast<uint16_t>(a);
  options->last_column = static_cast<uint16_t>(b);
  return true;
}

bool ParseArgs(int argc, char** argv, Options* options) {
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    unsigned long n = 0;
    if (arg == "--trace") {
      options->output = Output::kTrace;
    } else if (arg == "--json") {
      options->output = Output::kJson;
    } else if (arg == "--records") {
      options->output = Output::kRecords;
    } else if (arg == "--columns" && has_value) {
      if (!ParseColumns(argv[++i], options)) return false;
    } else if (arg == "--stop-every" && has_value) {
      if (!ParseNumber(argv[++i], UINT32_MAX, &n) || n == 0) return false;
      options->stop_every = static_cast<uint32_t>(n);
    } else if (arg == "--type" && has_value) {
      if (!ParseNumber(argv[++i], 0xFFFF, &n) || n == 0) return false;
      options->file_type = static_cast<uint16_t>(n);
    } else if (arg == "--pictures" && has_value) {
      options->pictures_dir = argv[++i];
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
  if (options->output == Output::kRecords && positional == 1) {
    options->file = options->library;  // the one positional is the file
    options->library = nullptr;
    return true;
  }
  return positional == 2;
}

// The listing's lines, each written as it is made.
void PutRecordLine(void* /*context*/, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// --records: the listing of the file's workbook stream.
int ListRecords(const char* path) {
  host::DiskFile* disk = host::DiskFileOpen(path);
  if (disk == nullptr) {
    std::fprintf(stderr, "xlview: cannot open %s\n", path);
    return 2;
  }
  std::vector<uint8_t> stream;
  std::string how;
  const bool found = host::WorkbookStreamRead(&disk->file, &stream, &how);
  disk->file.close(&disk->file);
  if (!found) {
    std::fprintf(stderr, "xlview: %s: no workbook stream (%s)\n", path, how.c_str());
    return 1;
  }
  std::printf("%s: %s, %zu bytes\n", path, how.c_str(), stream.size());
  host::RecordList(stream, host::RecordListSink{&PutRecordLine, nullptr});
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "xlview: cannot write the view: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArgs(argc, argv, &options)) {
    Usage(argv[0]);
    return 2;
  }
  if (options.output == Output::kRecords) return ListRecords(options.file);
  host::ToolInputs inputs;
  if (const int failed =
          host::ToolInputsOpen("xlview", options.library, options.file, options.file_type, &inputs);
      failed != 0) {
    return failed;
  }
  const uint16_t file_type = inputs.file_type;
  host::DiskFile* disk = inputs.disk;

  int status = 0;
  std::vector<std::string> table_errors;
  host::EntryTable table;
  host::ProtocolGetTable(inputs.get_rtns, 29, &table, &table_errors);
  for (const std::string& error : table_errors) std::fprintf(stderr, "xlview: %s\n", error.c_str());
  if (!table_errors.empty()) status = 3;

  host::Script script;
  script.first_column = options.first_column;
  script.last_column = options.last_column;
  // The views count empty cells; only the trace shows every call.
  script.fold_empty_runs = options.output != Output::kTrace;
  script.keep_lines = options.output == Output::kTrace;
  host::ProtocolOptions protocol;
  protocol.file_id = file_type;
  if (options.stop_every > 0) {
    script.checkpoints.push_back(
        host::CheckpointRule{kCheckpointAfterCell, options.stop_every, kCheckpointStop});
    script.checkpoints.push_back(
        host::CheckpointRule{kCheckpointChartRecord, options.stop_every, kCheckpointStop});
    protocol.save_at_stops = protocol.restore_at_stops = protocol.scramble_before_restore = true;
  }
  const uint16_t first_column =
      host::WorkbookFileFirstViewColumn(&disk->file, file_type, options.first_column);
  host::ProtocolResult run;
  host::ProtocolResult* result = &run;
  const host::ViewStreamKind kind = options.output == Output::kTrace  ? host::ViewStreamKind::kTrace
                                    : options.output == Output::kJson ? host::ViewStreamKind::kJson
                                                                      : host::ViewStreamKind::kText;
  auto view = std::make_unique<host::ViewStream>();
  if (!host::ViewStreamBegin(view.get(), kind, options.file, file_type, first_column, result,
                             status == 0, &script)) {
    host::ToolInputsClose(&inputs);
    return 2;
  }
  view->pictures_dir = options.pictures_dir;
  protocol.section_done = &host::ViewStreamReadPictures;
  protocol.section_done_context = view.get();
  host::WorkBudget budget;
  protocol.budget = &budget;
  host::Watchdog watchdog;
  host::WatchdogStart(&watchdog, "xlview", host::kWatchdogSeconds);
  host::WatchdogWatch(&watchdog, &budget);
  if (status == 0) host::ProtocolRun(table, &disk->file, protocol, script, result);
  host::WatchdogStop(&watchdog);
  const int write_error = host::ViewStreamEnd(view.get());
  for (const std::string& error : result->errors)
    std::fprintf(stderr, "xlview: %s\n", error.c_str());
  if (status == 0 && !result->errors.empty()) status = 3;
  // Over budget, the counted handle fails the filter's reads, so a refusal
  // or an abort that follows is the hang's doing: the hang is the verdict.
  if (result->over_budget) {
    std::fprintf(stderr, "xlview: %s: hang (over the work budget)\n", options.file);
  } else if (table_errors.empty() && result->open_code != kVwOk) {
    std::fprintf(stderr, "xlview: %s: open refused: %d (%s)\n", options.file, result->open_code,
                 host::ProtocolOpenCodeText(result->open_code));
    status = 1;
  } else if (result->recorder.aborted) {
    std::fprintf(stderr, "xlview: %s: the filter aborted (reason %u)\n", options.file,
                 result->recorder.abort_reason);
    status = 1;
  }
  host::ToolInputsClose(&inputs);
  if (write_error != 0) {
    std::fprintf(stderr, "xlview: cannot write the view: %s\n", std::strerror(write_error));
    return 2;
  }
  return status;
}
