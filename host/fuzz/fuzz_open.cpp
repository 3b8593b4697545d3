// libFuzzer target: the bytes as a file, opened with the recording host
// installed in-process as the type a host finds for them and as one more of
// the 13 accepted file-type identifiers, picked by the input's size (so every
// entry path meets every kind of input, at two opens an input rather than
// thirteen); every section is read to its end and the file closed. The
// recorder copies every text, name and value the filter hands over, so a
// record address or length that is off shows up under AddressSanitizer.
//
// Findings beyond the sanitizers: a run over its work budget
// (host/work_budget.h, the same budget the viewer and the sweep run under)
// and any protocol error of the driver or the recorder end the process with
// abort(), so libFuzzer keeps the input; the recorder's notice that it kept
// no more calls is no fault. A filter that ignores the stops is ended by the
// budget itself, past twice its limit.
//
// The limit is capped at kFuzzCallCap: a few kilobytes may legitimately
// declare the whole grid (two cells at opposite corners cost about 58
// million calls, seconds an open, far more under the sanitizers), and
// libFuzzer's -timeout would then fire on a good input. A run that reaches
// the cap stops as over budget; its cost is bounded and known, so that is
// no finding. Only a run over a derived limit below the cap is a hang.
//
// Every picture the run reports is read through the filter's picture stream
// once its section has ended (host/picture_notes.h): to its end, after a
// seek to 0 to its end again; a second pass that is not what the first
// promises ends the process too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>
#include <vector>

#include "core/common/so_checkpoints.h"
#include "filter/frame/entry_points.h"
#include "filter/tables/file_types.h"
#include "host/file_type.h"
#include "host/filter_reader_offset.h"
#include "host/mem_file.h"
#include "host/picture_notes.h"
#include "host/protocol.h"

namespace {

// About a fifth of a second a run in a release build (58 million calls
// took 3 s): the costliest legitimate input stays far inside -timeout.
constexpr uint64_t kFuzzCallCap = 4'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<std::string> errors;
  host::EntryTable table;
  if (!host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors)) __builtin_trap();

  host::Script script;
  script.keep_lines = false;
  script.max_calls_per_part = 1u << 16;
  script.checkpoints.push_back(
      host::CheckpointRule{kCheckpointAfterCell, 7, kCheckpointStop});  // stop now and then
  host::ProtocolOptions options;
  options.save_at_stops = options.restore_at_stops = true;

  const std::span<const uint8_t> bytes(data, size);
  host::MemFile probe;
  host::MemFileInit(&probe, bytes);
  const uint16_t found = host::FileTypeIdentify(&probe.file, nullptr);
  const uint16_t picked = xl::Xl5Id[size % xl::Xl5Id.size()].id;
  std::vector<uint16_t> ids;
  if (found != host::kFileTypeUnknown) ids.push_back(found);
  if (picked != found) ids.push_back(picked);
  for (const uint16_t id : ids) {
    host::MemFile mem;
    host::MemFileInit(&mem, bytes);
    options.file_id = id;
    host::WorkBudget budget;
    budget.reader_offset = &host::FilterReaderOffset;
    host::BudgetPrepare(bytes, &budget);
    const bool capped = budget.limit > kFuzzCallCap;
    if (capped) budget.limit = kFuzzCallCap;
    options.budget = &budget;
    host::PictureNotes pictures;
    script.sink = host::CallSink{&host::PictureNotesCall, nullptr, &pictures};
    options.section_done = &host::PictureNotesRead;
    options.section_done_context = &pictures;
    host::ProtocolResult result;
    host::ProtocolRun(table, &mem.file, options, script, &result);
    for (const std::string& problem : pictures.problems) {
      std::fprintf(stderr, "fuzz_open: file type %u: %s\n", id, problem.c_str());
      std::abort();
    }
    for (const std::string& error : result.errors) {
      if (host::RecorderIsCapNotice(error)) continue;
      if (capped && host::BudgetIsHang(error)) continue;
      std::fprintf(stderr, "fuzz_open: file type %u: %s\n", id, error.c_str());
      std::abort();
    }
  }
  return 0;
}
