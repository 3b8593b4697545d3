// The recording host: an output routine for each of the 56 routine ids the
// filter calls, each of its id's exact type, that records every call as a
// line of text and as a structured call, and answers as a script says.
//
// User words. VwSetUser receives RecorderUser1 (the recorder itself) and
// RecorderUser2, a distinct sentinel derived from it. Every routine checks
// that both arrive unchanged and in place as its last two arguments:
//   - both right: the call is recorded;
//   - swapped: the call is recorded with a protocol error;
//   - word 2 wrong, word 1 a recorder (checked by its magic word): recorded,
//     with a protocol error;
//   - otherwise the call cannot be attributed to any recorder: it is dropped
//     and answered 0. The driver then sees no end of the section and reports
//     that. Word 1 is read only when it is non-null and aligned.
//
// Records passed by address are valid only during the call: text, names and
// cell values are copied then. Records whose struct is only declared are
// traced as `record` (see trace_records.h for the decoder hook).
//
// Answers: SoCheckpoint by code and occurrence (Script::checkpoints);
// SoQueryHost code 1 gets the wanted column range; SoRegisterString,
// SoAddPattern and SoBeginAttrBlock get fresh non-zero handles; over the
// work budget every checkpoint is answered 1. SoAbort is
// recorded and marks the recorder aborted.
//
// Bounds: at most Script::max_calls_per_part calls per part are kept (later
// ones are answered but not kept, with one error); copied text is capped at
// kRecorderMaxText units, names at kRecorderMaxName. With a sink
// (Script::sink) the calls are handed over instead of kept, and no call
// count applies: the part holds only the last call (a SoEmitChar run may
// still grow, a SoBeginEmptyCell still fold), so memory stays flat however
// many calls come.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/host_types.h"
#include "core/common/so_routines.h"
#include "filter/tables/code_pages.h"
#include "host/work_budget.h"

namespace host {

inline constexpr uint32_t kRecorderMaxText = 65536;  // units of a registered string
inline constexpr uint32_t kRecorderMaxName = 1024;   // bytes or units of a font name
inline constexpr uint32_t kCharsetUtf16 = xl::kCharsetUnicode;

// Answer `answer` at every `every`-th checkpoint of `code` (every 1: each
// one; 0: none). The first rule for a code that fires gives the answer;
// checkpoints without a firing rule are answered 0.
struct CheckpointRule {
  uint32_t code = 0;
  uint32_t every = 1;
  int32_t answer = 0;
};

struct RecordedCall;

// Takes each call of a recorder that does not keep them: `call` once the
// call is complete (a SoEmitChar run when it ends, a folded SoBeginEmptyCell
// when a call that does not fold comes), with its trace line (null without
// Script::keep_lines); `part` when a part after the open begins (the open's
// part is there from the start). Both are valid only during the call.
struct CallSink {
  void (*call)(void* context, const RecordedCall& call, const std::string* line) = nullptr;
  void (*part)(void* context, const std::string& label) = nullptr;
  void* context = nullptr;
};

struct Script {
  std::vector<CheckpointRule> checkpoints;
  uint16_t first_column = 0;  // SoQueryHost code 1
  uint16_t last_column = 255;
  bool keep_lines = true;  // write trace lines (the fuzzer turns them off)
  uint32_t max_calls_per_part = 1u << 20;
  // Keep a run of equal SoBeginEmptyCell calls as one call with a repeat
  // count, and drop the checkpoint 4 and SoQueryHost calls (for views of
  // large sheets; a trace of every call needs it off).
  bool fold_empty_runs = false;
  CallSink sink{};  // when `call` is set, calls are handed to it, not kept
};

// One recorded call. Numeric arguments are in `words` in order; a pointer
// argument is there as 1 (non-null) or 0. Copied data goes to `units`: the
// code units of a registered string or a font name, the characters of a run
// of SoEmitChar; `value` holds the bytes of a SoCellValue, or the record of a
// SoMergedRange, SoEmitPaddingCell, SoSetCellBorders, SoPlaceObject,
// SoEmbeddedGraphic, SoEmbeddedPicture, SoPageBreak, SoPrintRange, SoCellReference or
// hyperlinked-cell SoOpenTag, or the u32 tag of a document property's
// SoOpenTag.
struct RecordedCall {
  uint16_t id = 0;
  uint8_t word_count = 0;
  std::array<uint32_t, 5> words{};
  uint32_t handed_out = 0;  // handle or answer written through an address
  int32_t answer = 0;       // SoCheckpoint's answer
  uint32_t repeat = 1;      // times the call was made in a row (Script::fold_empty_runs)
  std::vector<uint32_t> units;
  std::vector<uint8_t> value;
};

// The calls between two points the driver marks: the open, then one per section.
struct TracePart {
  std::string label;
  std::vector<std::string> lines;
  std::vector<RecordedCall> calls;
  bool capped = false;
};

inline constexpr uint64_t kRecorderMagic = 0x5245434F52444552ull;  // "RECORDER"

struct Recorder {
  uint64_t magic = kRecorderMagic;
  Script script;
  std::vector<TracePart> parts;                // parts[0]: everything before the first section
  std::vector<std::string> errors;             // protocol errors, in order
  std::array<uint32_t, 16> checkpoint_seen{};  // occurrences by code; codes from 15 count in 15
  uint32_t next_handle = 1;
  uint64_t calls = 0;     // every attributed call, kept or not
  bool run_open = false;  // the last kept call is a SoEmitChar run still growing
  bool aborted = false;
  uint32_t abort_reason = 0;
  bool end_of_section = false;  // checkpoint 3 seen since the driver last cleared it
  bool end_of_file = false;     // checkpoint 2 seen since the driver last cleared it
  bool stopped = false;  // a checkpoint 4 answered 1, or a checkpoint 10 answered non-zero in
                         // 16 bits, since last cleared
  // The run's work budget (set by the driver, may be null): every
  // attributed call is charged to it, and once it is over every checkpoint
  // is answered 1, a stop.
  WorkBudget* budget = nullptr;
};

// Sets up `rec` (not yet handed to a filter) with `script` and one part "open".
void RecorderInit(Recorder* rec, const Script& script);

// The two user words to pass to VwSetUser.
SoUser RecorderUser1(Recorder* rec);
SoUser RecorderUser2(Recorder* rec);

// The recording routine of routine id `id` as a table word, or null for an id
// the filter never calls.
SoRoutine RecorderRoutine(uint16_t id);

// Ends a growing SoEmitChar run (and hands the part's last call to the
// sink) and starts a new part named `label`.
void RecorderBeginPart(Recorder* rec, std::string label);

// Ends a growing SoEmitChar run (writes its line) and hands the last call to
// the sink. Call before reading the trace.
void RecorderFlush(Recorder* rec);

// Adds a protocol error.
void RecorderError(Recorder* rec, std::string message);

// True for the recorder's notice that a part kept no more calls
// (Script::max_calls_per_part) and for its notice that no more errors are
// kept: the calls were still answered, so neither is a fault of the filter.
[[nodiscard]] bool RecorderIsCapNotice(const std::string& error);

// The recording routines themselves, of their exact types, e.g.
// RecordSoCheckpoint(uint32_t code, uint32_t zero, SoUser, SoUser). Tests
// call them directly to play a filter.
#define RECORDER_DECLARE(id, name, result, params, args) result Record##name SO_APPEND_USER params;
SO_ROUTINE_LIST(RECORDER_DECLARE)
#undef RECORDER_DECLARE

}  // namespace host
