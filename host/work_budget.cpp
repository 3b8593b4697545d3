// The work budget: its limit, the count, and the message of a run over it.
#include "host/work_budget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/grid_scan.h"

namespace host {
namespace {

// The limit is kBudgetBase + kBudgetPerByte * bytes + kBudgetPerPosition *
// grid positions, set from measurements of the calls each run made over the
// corpus beside the checkout (578 files): the viewer plain and with
// --stop-every 1, and the sweep's 18874 cases (16 cuts and 16 flips a file).
// The counts are the same in every build (they are calls, not time).
//   - A walked position costs about 2 calls plainly (a cell call and a
//     checkpoint) and about 14 when every position stops (the read, the
//     save, scramble and restore, the refill of the reader's buffer):
//     SharedFormulaTest.xls, 4260100 positions, 59677835 calls.
//   - Work beyond the grid follows the size: the worst is a damaged copy
//     whose open walks the file over and over before refusing it,
//     date.xls flip-3, 63377 calls for 5632 bytes (11 a byte); a few
//     thousand calls for the smallest files.
// With 160 a position and 128 a byte the largest ratio of calls to the
// limit seen is 0.087 (SharedFormulaTest.xls with --stop-every 1; date.xls
// flip-3 0.081): a margin of more than ten times. The base leaves a small
// file room.
constexpr uint64_t kBudgetBase = 1u << 16;
constexpr uint64_t kBudgetPerByte = 128;
constexpr uint64_t kBudgetPerPosition = 160;

// Calls past the limit a filter may still make inside the call that passed
// it (finishing a record, closing its columns) before it counts as ignoring
// the stops.
constexpr uint64_t kAbortSlack = 1u << 16;

// Records between two host calls: each record is at least its 4 header
// bytes, so a pass over the file opens at most a quarter of its bytes;
// the open's and a section start's passes over the globals and a sheet go
// without host calls while the reader's buffer holds the bytes.
constexpr uint64_t kRecordBase = 1u << 16;
constexpr uint64_t kRecordsPerByte = 4;

}  // namespace

uint64_t BudgetLimit(uint64_t file_bytes, uint64_t grid_positions) {
  return kBudgetBase + kBudgetPerByte * file_bytes + kBudgetPerPosition * grid_positions;
}

void BudgetPrepare(std::span<const uint8_t> bytes, WorkBudget* budget) {
  budget->file_bytes = bytes.size();
  budget->grid_positions = GridScanPositions(bytes);
  if (budget->limit == 0) budget->limit = BudgetLimit(budget->file_bytes, budget->grid_positions);
  if (budget->record_limit == 0)
    budget->record_limit = kRecordBase + kRecordsPerByte * budget->file_bytes;
}

void BudgetSetProc(WorkBudget* budget, const XlProc* proc) {
  const std::lock_guard<std::mutex> lock(budget->proc_mutex);
  budget->proc = proc;
  budget->records_at_call.store(
      proc != nullptr && budget->record_count != nullptr ? budget->record_count(proc) : 0);
}

uint64_t BudgetRecordsSinceCall(const WorkBudget& budget) {
  const std::lock_guard<std::mutex> lock(budget.proc_mutex);
  if (budget.proc == nullptr || budget.record_count == nullptr) return 0;
  // The count at the call first: the filter's count is never below it.
  const uint64_t at_call = budget.records_at_call.load();
  return budget.record_count(budget.proc) - at_call;
}

std::string BudgetRecordsMessage(const WorkBudget& budget, uint64_t records) {
  return "hang: " + std::to_string(records) +
         " records read without a host call, past the bound of " +
         std::to_string(budget.record_limit) + " (file of " + std::to_string(budget.file_bytes) +
         " bytes)";
}

uint64_t BudgetAbortAt(uint64_t limit) {
  return limit + (limit > kAbortSlack ? limit : kAbortSlack);
}

bool BudgetCharge(WorkBudget* budget) {
  if (budget == nullptr) return true;
  const uint64_t calls = budget->calls.fetch_add(1, std::memory_order_relaxed) + 1;
  if (budget->record_count != nullptr && budget->proc != nullptr) {
    // Only this thread writes `proc`, so it reads it without the lock.
    const uint64_t records = budget->record_count(budget->proc);
    budget->records_most_between =
        std::max(budget->records_most_between, records - budget->records_at_call.load());
    budget->records_at_call.store(records);
  }
  if (calls <= budget->limit) return true;
  budget->over = true;
  if (calls > BudgetAbortAt(budget->limit)) {
    std::fprintf(stderr, "%s; the filter made %llu calls ignoring the stops\n",
                 BudgetMessage(*budget).c_str(), static_cast<unsigned long long>(calls));
    std::abort();
  }
  return false;
}

std::string BudgetMessage(const WorkBudget& budget) {
  std::string where;
  if (budget.reader_offset != nullptr && budget.proc != nullptr)
    where = std::to_string(budget.reader_offset(budget.proc)) + " (the filter's reader offset)";
  else if (budget.read_seen)
    where =
        std::to_string(budget.last_read_offset) + " (the offset of the filter's last file read)";
  else
    where = "unknown (no file read yet)";
  return "hang: over the work budget of " + std::to_string(budget.limit) + " host calls (file of " +
         std::to_string(budget.file_bytes) + " bytes, grid of " +
         std::to_string(budget.grid_positions) + " positions) at record offset " + where;
}

bool BudgetIsHang(const std::string& error) {
  return error.starts_with("hang: over the work budget of ");
}

}  // namespace host
