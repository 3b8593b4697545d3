// The work budget of one run: every host call the filter makes (output
// routines, file reads, seeks, tells, infos and opens) and every entry-point
// call the driver makes is counted against a bound derived from the input,
// so a hang is judged by counted work, never by time: the verdict is the
// same on an idle machine and on a busy one.
//
// Once the count passes the limit the run is over budget: the recording
// host answers every checkpoint with a stop, file reads through budgeted
// handles fail, and the driver makes no further VwStreamRead or
// VwStreamSection call. A filter that still makes calls far past the limit
// (BudgetAbortAt) inside one call ignores all of that: the process is ended
// with std::abort() and the budget's message, so a fuzzer records the input
// and the sweep names the case.
//
// `calls` is atomic: the watchdog (host/watchdog.h) reads it from its own
// thread to tell a filter that makes no host call at all. `in_output` is set
// while the host writes its own output (the recorder's sink): a write that
// blocks on a reader that does not read is the host waiting, not the filter
// looping, so the watchdog does not count that time.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

struct XlProc;

namespace host {

// The filter's logical record offset, for tools that link the filter in-process.
using ReaderOffsetFn = uint64_t (*)(const XlProc* proc);
// The count of records the filter has opened (XlProc::RecordsOpened), read
// from any thread, for the same tools.
using RecordCountFn = uint64_t (*)(const XlProc* proc);

struct WorkBudget {
  uint64_t limit = 0;           // calls allowed; 0: derived from the input when the run starts
  uint64_t file_bytes = 0;      // the input's size, as the limit was derived
  uint64_t grid_positions = 0;  // the grid its sheets declare (host/grid_scan.h)
  std::atomic<uint64_t> calls{0};
  std::atomic<bool> in_output{false};  // the host is writing its output
  bool over = false;                   // calls passed limit
  uint64_t last_read_offset = 0;       // handle position of the filter's last file read
  bool read_seen = false;
  // Stream opens (kind 11) the filter asked through budgeted handles, and
  // those that gave a stream: a plain file must give none.
  uint32_t stream_opens = 0;
  uint32_t streams_given = 0;
  ReaderOffsetFn reader_offset = nullptr;  // set by in-process tools
  const XlProc* proc = nullptr;            // the instance, for reader_offset; see BudgetSetProc
  // Records the filter opens between two host calls: a loop that makes no
  // host call still opens records (the chart loop over records that send
  // nothing, say), so in-process tools bound that work by count too. At
  // every call the count is taken; the watchdog (host/watchdog.h) compares
  // the filter's count with it and ends a run past record_limit.
  RecordCountFn record_count = nullptr;      // set by in-process tools
  uint64_t record_limit = 0;                 // records allowed between two host calls
  std::atomic<uint64_t> records_at_call{0};  // the filter's count at the last host call
  uint64_t records_most_between = 0;         // the most opened between two calls so far
  mutable std::mutex proc_mutex;             // guards `proc` against the watchdog's reads
};

// Sets the instance the budget reads (null before it is released).
void BudgetSetProc(WorkBudget* budget, const XlProc* proc);

// Records the filter opened since the last host call (0 without a record
// count or an instance). Safe from the watchdog's thread.
[[nodiscard]] uint64_t BudgetRecordsSinceCall(const WorkBudget& budget);

// "hang: N records read without a host call, past the bound of L (file of
// B bytes)".
[[nodiscard]] std::string BudgetRecordsMessage(const WorkBudget& budget, uint64_t records);

// The limit for an input of `file_bytes` bytes declaring `grid_positions`.
[[nodiscard]] uint64_t BudgetLimit(uint64_t file_bytes, uint64_t grid_positions);

// Sets the file size and grid from `bytes` and, when `budget->limit` is 0,
// the limit.
void BudgetPrepare(std::span<const uint8_t> bytes, WorkBudget* budget);

// The count past which a filter that ignores the stops is ended.
[[nodiscard]] uint64_t BudgetAbortAt(uint64_t limit);

// Counts one call; false once over budget. Ends the process past
// BudgetAbortAt. A null budget counts nothing and is never over.
bool BudgetCharge(WorkBudget* budget);

// Brackets the host's own output (BudgetOutputBegin, then BudgetOutputEnd).
// A null budget is passed over.
inline void BudgetOutputBegin(WorkBudget* budget) {
  if (budget != nullptr) budget->in_output.store(true);
}
inline void BudgetOutputEnd(WorkBudget* budget) {
  if (budget != nullptr) budget->in_output.store(false);
}

[[nodiscard]] inline bool BudgetOver(const WorkBudget* budget) {
  return budget != nullptr && budget->over;
}

// "hang: over the work budget of N host calls (file of B bytes, grid of G
// positions) at record offset X (the filter's reader offset)".
[[nodiscard]] std::string BudgetMessage(const WorkBudget& budget);

// True when a driver error is BudgetMessage's.
[[nodiscard]] bool BudgetIsHang(const std::string& error);

}  // namespace host
