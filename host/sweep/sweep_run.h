// One run of the filter over bytes in memory, as the sweep and the
// robustness regression test make it: the protocol driver with the
// recording host in-process, bounded options, a script that keeps no trace
// lines and stops now and then (each stop saves the position, scrambles it
// and resumes from the saved copy), and a verdict on how the run ended.
//
// A clean end: the open refused with one of the filter's error codes, or
// every section ended (checkpoint 3 or 2) or the filter aborted, with no
// protocol error. The driver's bounds (reads per section, idle reads,
// sections per file) are told apart from other protocol errors: the sweep
// counts a bound as a hang only when the intact file does not reach it. The
// recorder's cap on kept calls is not a fault: the calls are still answered.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/protocol.h"

namespace host {

struct SweepRunResult {
  int32_t open_code = 0;
  bool aborted = false;
  uint32_t sections = 0;
  uint64_t work = 0;                  // output-routine calls and reads: the run's cost
  bool bound = false;                 // a driver bound was reached
  std::vector<std::string> problems;  // what keeps the end from being clean, bounds included
};

// `table` is checked (ProtocolGetTable). The bytes are copied into a buffer
// of their exact size first, so a read past the end is caught.
void SweepRun(const EntryTable& table, std::span<const uint8_t> bytes, uint16_t file_id,
              SweepRunResult* out);

// True when a driver error says a bound was reached.
[[nodiscard]] bool SweepIsBound(const std::string& error);

}  // namespace host
