// One run of the filter over bytes in memory, as the sweep and the
// robustness regression test make it: the protocol driver with the
// recording host in-process, bounded options, a script that keeps no trace
// lines and stops now and then, after sheet positions and after chart
// records (each stop saves the position, scrambles it and resumes from the
// saved copy), every reported picture read through its picture stream
// (host/sweep/sweep_pictures.h), and a verdict on how the run ended.
//
// A clean end: the open refused with one of the filter's error codes, or
// every section ended (checkpoint 3 or 2) or the filter aborted, with no
// protocol error. The driver's bounds (the work budget, idle reads) are
// told apart from other protocol errors: each is a hang, the budget's named
// at the filter's reader offset; so are the bounds on a picture stream's
// bytes, chart records and property calls (host/sweep/sweep_bounds.h). The
// recorder's cap on kept calls is not a fault: the calls are still answered.
// A file that is not a compound file has no streams: the filter asks for
// its property-set streams all the same (kind 11 opens), and a stream the
// host gave it there is a fault of the host.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/protocol.h"
#include "host/watchdog.h"

namespace host {

struct SweepRunResult {
  int32_t open_code = 0;
  bool aborted = false;
  uint32_t sections = 0;
  uint64_t work = 0;                  // host and entry-point calls: the run's cost
  uint64_t budget_limit = 0;          // the work budget it ran under
  bool bound = false;                 // a driver or content bound was reached
  uint64_t records_most_between = 0;  // records the filter opened between two host calls, at most
  uint32_t stream_opens = 0;          // stream opens (kind 11) the filter asked
  uint32_t streams_given = 0;         // of those, the ones that gave a stream
  std::vector<std::string> problems;  // what keeps the end from being clean, bounds included
};

// `table` is checked (ProtocolGetTable). The bytes are copied into a buffer
// of their exact size first, so a read past the end is caught. `watchdog`,
// when given, watches the run's budget during the run.
void SweepRun(const EntryTable& table, std::span<const uint8_t> bytes, uint16_t file_id,
              SweepRunResult* out, Watchdog* watchdog = nullptr);

// True when a driver error says a bound was reached.
[[nodiscard]] bool SweepIsBound(const std::string& error);

}  // namespace host
