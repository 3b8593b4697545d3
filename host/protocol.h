// The protocol driver: runs a filter over one file in the order a host calls
// it, with the recording host installed, and reports what came back.
//
//   VwGetRtns    a 32-slot table pre-filled with sentinels; the slots the
//                interface version does not admit must keep them
//   VwAllocProc, VwLocalUp, VwSetSoRtn for the 56 routine ids, VwSetUser
//   VwStreamOpen with a FilterInfo
//   per section  VwStreamSection, VwStreamTell, then VwStreamRead until the
//                recorder saw checkpoint 3 (end of section) or 2 (end of
//                file), or an abort
//   VwStreamClose, then ProtocolOptions::closed, VwLocalDown, VwFreeProc (the
//                instance is released whatever the open answered)
//
// After an abort nothing more is read from the file; the close is still
// called (unless ProtocolOptions::close_after_abort is off) so the open's
// blocks are released.
//
// Every loop is bounded by the work budget (host/work_budget.h): the file
// is handed to the filter through a counting handle (host/budget_file.h),
// the recorder counts every output-routine call and the driver its own
// entry-point calls. Over budget the driver makes no further VwStreamRead or
// VwStreamSection call, still closes and releases the instance, and reports
// the hang (BudgetMessage) as an error. Reads in a row that return non-zero
// without any output routine call are bounded apart (max_idle_reads): a
// filter that keeps answering "more to come" with nothing done is a fault
// however small the budget spent.
//
// Positions: when a read stopped because the host answered 1 to a
// checkpoint 4, the driver can save the position (VwGetData and
// VwGetSectionData into buffers of the sizes VwGetInfo ids 1 and 11 give,
// with guard bytes behind them that must stay untouched) and copy it back
// (VwSetData, VwSetSectionData) before the next VwStreamRead. With
// scramble_before_restore both regions are first overwritten through the same
// routines with buffers of their sizes full of 0x5A, so the restore alone
// must carry everything the filter needs to go on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/vw_entry.h"
#include "filter/tables/file_types.h"
#include "host/recording_host.h"
#include "host/work_budget.h"

namespace host {

using VwGetRtnsFn = void (*)(VwRoutine* table, uint16_t interface_version);

struct EntryTable {
  std::array<VwRoutine, kVwSlotCount> slots{};
  uint16_t version = 29;
};

// The sentinel the driver puts into slot `slot` before VwGetRtns.
VwRoutine ProtocolSentinel(int slot);

// How many slots an interface version admits: 18, 19, 22 or 32.
int ProtocolAdmittedSlots(uint16_t interface_version);

// Fills `table` through `get_rtns` and checks it: slots 0 to 17 (and 18 from
// version 19) hold routines, slots 19 to 21 (from 22) and 22 to 31 (from 29)
// are null, the others kept their sentinels. False with errors when not.
bool ProtocolGetTable(VwGetRtnsFn get_rtns, uint16_t interface_version, EntryTable* table,
                      std::vector<std::string>* errors);

struct ProtocolOptions {
  uint16_t file_id = xl::kFileIdBiff8;
  uint32_t filter_flags = 0;           // FilterInfo flags in
  uint32_t host_charset = 0x00030100;  // FilterInfo character set in
  uint32_t max_idle_reads = 16;        // reads in a row with a non-zero result and no output
  bool save_at_stops = false;          // save the position whenever a read stopped
  bool restore_at_stops = false;       // and copy it back before the next read
  // Before copying a saved position back, overwrite both regions with a
  // pattern: a filter that resumes from anything but the saved copies
  // (stale words left in the instance) then goes wrong visibly.
  bool scramble_before_restore = false;
  bool close_after_abort = true;
  // The run's budget, for a caller that watches its count (host/watchdog.h)
  // or sets its limit or reader offset; null: the run keeps its own. A
  // limit of 0 is derived from the file (BudgetPrepare).
  WorkBudget* budget = nullptr;
  // Called after each section's last read while the file is still open (a
  // viewer reads the section's pictures here); null: nothing is called.
  void (*section_done)(void* context, const EntryTable& table, BlockFile* file,
                       XlProc* proc) = nullptr;
  void* section_done_context = nullptr;
  // Called at each stop of a read, after the position was saved and before
  // it is copied back (a host may read the pictures reported so far here);
  // null: nothing is called.
  void (*stopped)(void* context, const EntryTable& table, BlockFile* file, XlProc* proc) = nullptr;
  void* stopped_context = nullptr;
  // Called once VwStreamClose has answered, before VwLocalDown and
  // VwFreeProc: the instance is still there but its file is closed (a host
  // may still hold picture streams of it here, which must only close);
  // null, or the open failed: nothing is called.
  void (*closed)(void* context, const EntryTable& table, BlockFile* file, XlProc* proc) = nullptr;
  void* closed_context = nullptr;
};

// A saved position: the two regions as the filter copied them out.
struct SavedPosition {
  std::vector<uint8_t> data;
  std::vector<uint8_t> section_data;
  bool valid = false;
};

struct SectionResult {
  int32_t section_code = 0;  // VwStreamSection's result
  int32_t tell_code = 0;     // VwStreamTell's result
  uint32_t reads = 0;
  int32_t last_read = 0;  // the last VwStreamRead's result
  uint32_t stops = 0;     // reads that ended at a host stop
  bool ended = false;     // checkpoint 3 or 2 seen
};

struct ProtocolResult {
  Recorder recorder;      // the trace: parts[0] the open, parts[i] section i
  bool instance = false;  // VwAllocProc gave an instance
  int32_t open_code = kVwDamaged;
  FilterInfo info{};  // as the open left it; type_name is terminated by the driver
  std::vector<SectionResult> sections;
  uint32_t saves = 0;
  uint32_t restores = 0;
  bool released = false;  // VwFreeProc was called
  uint64_t calls = 0;     // host and entry-point calls counted against the budget
  uint64_t budget_limit = 0;
  bool over_budget = false;
  std::vector<std::string> errors;  // the driver's, then the recorder's protocol errors
};

// Runs the protocol over `file` with a checked `table`. `result` must stay
// at its address during the run (its recorder is the user word).
void ProtocolRun(const EntryTable& table, BlockFile* file, const ProtocolOptions& options,
                 const Script& script, ProtocolResult* result);

// Saves and restores the position of `proc` (the sizes come from VwGetInfo).
bool ProtocolSave(const EntryTable& table, XlProc* proc, SavedPosition* saved,
                  std::vector<std::string>* errors);
bool ProtocolRestore(const EntryTable& table, XlProc* proc, SavedPosition* saved,
                     std::vector<std::string>* errors);
// Overwrites both regions of `proc` with kProtocolScramble bytes, buffers of
// the sizes `saved` holds (VwSetData, VwSetSectionData).
bool ProtocolScramble(const EntryTable& table, XlProc* proc, const SavedPosition& saved,
                      std::vector<std::string>* errors);

inline constexpr uint8_t kProtocolScramble = 0x5A;

// "damaged or unsupported file" for -2, and so on; "unknown result" otherwise.
const char* ProtocolOpenCodeText(int32_t code);

}  // namespace host
