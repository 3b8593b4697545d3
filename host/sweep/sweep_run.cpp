#include "host/sweep/sweep_run.h"

#include <memory>

#include "core/common/so_checkpoints.h"
#include "host/cfb.h"
#include "host/filter_reader_offset.h"
#include "host/mem_file.h"
#include "host/picture_notes.h"
#include "host/sweep/sweep_bounds.h"
#include "host/sweep/sweep_pictures.h"

namespace host {
namespace {

// One stop every 61 grid positions: a full sheet (65536 x 256 positions)
// then needs about 275000 reads, each with its save, scramble and restore.
constexpr uint32_t kStopEvery = 61;
// A chart sends far fewer records than a sheet has positions: a stop every
// third chart record that sent something, each with its save, scramble and
// restore, streams every chart section to its end in many small steps.
constexpr uint32_t kChartStopEvery = 3;

Script SweepScript() {
  Script script;
  script.keep_lines = false;
  script.fold_empty_runs = true;
  script.max_calls_per_part = 1u << 16;
  script.checkpoints.push_back(CheckpointRule{kCheckpointAfterCell, kStopEvery, kCheckpointStop});
  script.checkpoints.push_back(
      CheckpointRule{kCheckpointChartRecord, kChartStopEvery, kCheckpointStop});
  return script;
}

ProtocolOptions SweepOptions(uint16_t file_id) {
  ProtocolOptions options;
  options.file_id = file_id;
  options.save_at_stops = options.restore_at_stops = options.scramble_before_restore = true;
  return options;
}

bool IsRefusal(int32_t code) {
  return code == kVwDamaged || code == kVwNothingToShow || code == kVwPassword ||
         code == kVwNoWorkbook || code == kVwNoMemory;
}

// What the run's calls are handed to: the picture places and the counts.
struct Watch {
  SweepPictures pictures;
  SweepCounts counts;
};

void WatchCall(void* context, const RecordedCall& call, const std::string* line) {
  auto* watch = static_cast<Watch*>(context);
  PictureNotesCall(&watch->pictures.notes, call, line);
  SweepCountCall(&watch->counts, call);
}

void WatchPart(void* context, const std::string& /*label*/) {
  SweepCountPart(&static_cast<Watch*>(context)->counts);
}

}  // namespace

bool SweepIsBound(const std::string& error) {
  return BudgetIsHang(error) || (error.starts_with("section ") &&
                                 error.find(" reads in a row returned ") != std::string::npos);
}

void SweepRun(const EntryTable& table, std::span<const uint8_t> bytes, uint16_t file_id,
              SweepRunResult* out, Watchdog* watchdog) {
  *out = SweepRunResult{};
  // Exactly as long as the case, so the sanitizer sees any read beyond it.
  const std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  MemFile mem;
  MemFileInit(&mem, copy);
  auto result = std::make_unique<ProtocolResult>();
  WorkBudget budget;
  budget.reader_offset = &FilterReaderOffset;
  budget.record_count = &FilterRecordCount;
  ProtocolOptions options = SweepOptions(file_id);
  options.budget = &budget;
  // Every picture the run reports is read as a host reads it
  // (host/sweep/sweep_pictures.h); chart records and property calls are
  // counted against their bounds.
  auto watch = std::make_unique<Watch>();
  watch->counts.sizes = SweepFindStreamSizes(copy);
  watch->pictures.byte_bound = watch->counts.sizes.workbook;
  Script script = SweepScript();
  script.sink = CallSink{&WatchCall, &WatchPart, watch.get()};
  options.section_done = &SweepPicturesSectionDone;
  options.section_done_context = &watch->pictures;
  options.stopped = &SweepPicturesStopped;
  options.stopped_context = &watch->pictures;
  if (watchdog != nullptr) WatchdogWatch(watchdog, &budget);
  ProtocolRun(table, &mem.file, options, script, result.get());
  if (watchdog != nullptr) WatchdogWatch(watchdog, nullptr);
  SweepPicturesRelease(&watch->pictures);
  out->problems = watch->pictures.problems;
  SweepCheckCounts(watch->counts, &out->problems);
  for (const std::string& problem : out->problems)
    if (problem.starts_with("hang: ")) out->bound = true;

  out->open_code = result->open_code;
  out->aborted = result->recorder.aborted;
  out->sections = static_cast<uint32_t>(result->sections.size());
  out->work = result->calls;
  out->budget_limit = result->budget_limit;
  out->records_most_between = budget.records_most_between;
  out->stream_opens = budget.stream_opens;
  out->streams_given = budget.streams_given;
  if (out->streams_given != 0 && !CfbHasSignature(copy))
    out->problems.push_back("a file that is not a compound file gave " +
                            std::to_string(out->streams_given) + " of " +
                            std::to_string(out->stream_opens) + " stream opens (kind 11)");
  for (const std::string& error : result->errors) {
    if (RecorderIsCapNotice(error)) continue;
    if (SweepIsBound(error)) out->bound = true;
    out->problems.push_back(error);
  }
  if (result->open_code != kVwOk) {
    if (!IsRefusal(result->open_code))
      out->problems.push_back("open answered " + std::to_string(result->open_code));
    return;
  }
  if (out->aborted || out->bound) return;
  for (std::size_t i = 0; i < result->sections.size(); ++i)
    if (!result->sections[i].ended)
      out->problems.push_back("section " + std::to_string(i + 1) + " did not end");
  if (!result->recorder.end_of_file && out->problems.empty())
    out->problems.push_back("no end of file");
}

}  // namespace host
