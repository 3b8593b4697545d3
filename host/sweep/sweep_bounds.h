// Counted bounds on the work of a run beyond the driver's budget, one per
// kind of content whose reading loops over records the file names:
//   - chart records: each that sends something is followed by a checkpoint
//     10, and each takes at least its 4 header bytes of its substream, which
//     lies inside the workbook stream; a section with more of them than a
//     quarter of the workbook stream's bytes reads records again;
//   - document properties: the calls from each property's opening tag to its
//     closing one (every character a call), bounded by the bytes of the two
//     property-set streams the properties come from. A file without them
//     (a plain file, whose stream opens the host refuses) sends none.
// A run past either bound is a hang, judged by counted calls, never by time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/recording_host.h"

namespace host {

// Sizes of the streams the bounds are derived from.
struct SweepStreamSizes {
  uint64_t workbook = 0;    // the workbook stream, or the whole file when it is not compound
  uint64_t properties = 0;  // both property-set streams together (0: none, or not compound)
};

// Of `bytes` as the host's compound-file reader finds the streams (a stream
// it cannot read whole counts as the whole file: still a bound on what a
// reader can deliver once).
SweepStreamSizes SweepFindStreamSizes(std::span<const uint8_t> bytes);

struct SweepCounts {
  SweepStreamSizes sizes;
  uint32_t section = 0;             // the part being counted: 0 the open, then the sections
  uint64_t chart_records = 0;       // in the current part
  uint64_t chart_records_most = 0;  // the most in one part
  uint32_t chart_records_most_in = 0;
  uint32_t property_depth = 0;  // property tags open
  uint64_t property_calls = 0;
};

[[nodiscard]] uint64_t SweepChartRecordBound(const SweepStreamSizes& sizes);
[[nodiscard]] uint64_t SweepPropertyCallBound(const SweepStreamSizes& sizes);

// Counts one call (CallSink::call's work) and a new part (CallSink::part's).
void SweepCountCall(SweepCounts* counts, const RecordedCall& call);
void SweepCountPart(SweepCounts* counts);

// A "hang: ..." problem for each bound the counts passed.
void SweepCheckCounts(const SweepCounts& counts, std::vector<std::string>* problems);

}  // namespace host
