// libFuzzer target: the input becomes the two property-set streams of a
// fixed compound file (tests/support/cfb_writer.h) around a small fixed
// BIFF8 workbook, which is opened with the recording host as fuzz_open
// opens a file: the properties are sent at the first section's start, every
// section is read to its end, with a stop now and then, the position saved
// and restored there, and the file closed.
//
// Input layout: a 16-bit little-endian length L, then L bytes of
// "\005SummaryInformation" (fewer when the input ends first), then the rest
// as "\005DocumentSummaryInformation". An empty part leaves its stream out
// of the file, so the file without one or both is reached too. Seeds in this
// form: tools/fuzz_prepare.sh (host/fuzz/fuzz_seeds.py).
//
// Findings beyond the sanitizers: the run's work budget (host/work_budget.h)
// and the sweep's bound on property calls (host/sweep/sweep_bounds.h: calls
// per byte of the two streams, as the sweep counts them) past their limits,
// and any protocol error of the driver or the recorder, end the process with
// abort() and a message, so libFuzzer keeps the input; the recorder's notice
// that it kept no more calls is no fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/common/so_checkpoints.h"
#include "filter/frame/entry_points.h"
#include "filter/tables/file_types.h"
#include "host/filter_reader_offset.h"
#include "host/mem_file.h"
#include "host/protocol.h"
#include "host/sweep/sweep_bounds.h"
#include "host/work_budget.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/cfb_writer.h"

namespace {

constexpr std::size_t kLengthBytes = 2;

void CountCall(void* context, const host::RecordedCall& call, const std::string* /*line*/) {
  host::SweepCountCall(static_cast<host::SweepCounts*>(context), call);
}

void CountPart(void* context, const std::string& /*label*/) {
  host::SweepCountPart(static_cast<host::SweepCounts*>(context));
}

// The compound file of the fixed workbook and the input's two streams.
std::vector<uint8_t> FileOf(const uint8_t* data, std::size_t size) {
  using fixture::Biff;
  static const fixture::Bytes kWorkbook = fixture::Stream(fixture::Workbook(
      Biff::k8, {{fixture::Dimensions(Biff::k8, 0, 1, 0, 2), fixture::Number(0, 0, 15, 1.5),
                  fixture::Number(0, 1, 15, 2.5)}}));
  std::size_t summary = 0;
  if (size >= kLengthBytes) {
    summary = static_cast<std::size_t>(data[0] | data[1] << 8);
    data += kLengthBytes;
    size -= kLengthBytes;
  }
  if (summary > size) summary = size;
  std::vector<fixture::CfbStream> streams{{u"Workbook", kWorkbook}};
  if (summary != 0)
    streams.push_back({u"\005SummaryInformation", fixture::Bytes(data, data + summary)});
  if (size > summary)
    streams.push_back(
        {u"\005DocumentSummaryInformation", fixture::Bytes(data + summary, data + size)});
  return fixture::WriteCompoundFile(streams);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<std::string> errors;
  host::EntryTable table;
  if (!host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors)) __builtin_trap();

  const std::vector<uint8_t> bytes = FileOf(data, size);
  host::SweepCounts counts;
  counts.sizes = host::SweepFindStreamSizes(bytes);
  host::Script script;
  script.keep_lines = false;
  script.max_calls_per_part = 1u << 16;
  script.checkpoints.push_back(
      host::CheckpointRule{kCheckpointAfterCell, 1, kCheckpointStop});  // stop at each cell
  script.sink = host::CallSink{&CountCall, &CountPart, &counts};
  host::ProtocolOptions options;
  options.file_id = xl::kFileIdBiff8;
  options.save_at_stops = options.restore_at_stops = true;
  host::WorkBudget budget;
  budget.reader_offset = &host::FilterReaderOffset;
  host::BudgetPrepare(bytes, &budget);
  options.budget = &budget;
  host::MemFile mem;
  host::MemFileInit(&mem, bytes);
  host::ProtocolResult result;
  host::ProtocolRun(table, &mem.file, options, script, &result);

  std::vector<std::string> problems;
  host::SweepCheckCounts(counts, &problems);
  for (const std::string& error : result.errors)
    if (!host::RecorderIsCapNotice(error)) problems.push_back(error);
  for (const std::string& problem : problems) {
    std::fprintf(stderr, "fuzz_props: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
