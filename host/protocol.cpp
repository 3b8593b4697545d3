// The protocol driver: the host's calling order over one file, with every
// answer of the filter's entry points checked where the interface fixes it.
#include "host/protocol.h"

#include <bit>
#include <cstring>

#include "host/budget_file.h"
#include "host/file_open.h"
#include "host/trace.h"

namespace host {
namespace {

constexpr uint32_t kLocalValue = 0x4C4F4341;  // handed to VwLocalUp/VwLocalDown, must come back
constexpr std::size_t kGuardBytes = 64;       // behind each region buffer
constexpr uint8_t kGuard = 0xA5;

// Casts a slot's untyped word to the entry point's signature. The compiler cannot check the
// pairing, so each caller must name the type that belongs to the slot.
template <class Fn>
Fn Slot(const EntryTable& table, int slot) {
  return reinterpret_cast<Fn>(table.slots[static_cast<std::size_t>(slot)]);
}

std::string SlotText(int slot) { return "slot " + std::to_string(slot); }

// The size VwGetInfo gives for `id`; 0 (with an error) when it gives none.
uint16_t InfoSize(const EntryTable& table, XlProc* proc, uint16_t id,
                  std::vector<std::string>* errors) {
  // Zeroed so that an answer the filter did not write reads as size 0 and is reported below. Only
  // the first two bytes are used, in the machine's byte order.
  uint8_t answer[4] = {0, 0, 0, 0};
  const int32_t known = Slot<VwGetInfoFn>(table, kVwSlotGetInfo)(answer, id, proc);
  uint16_t size = 0;
  std::memcpy(&size, answer, sizeof size);
  if (known != 1 || size == 0) {
    errors->push_back("VwGetInfo " + std::to_string(id) + " gave no size (result " +
                      std::to_string(known) + ")");
    return 0;
  }
  return size;
}

bool GuardIntact(const std::vector<uint8_t>& buffer, std::size_t size) {
  for (std::size_t i = size; i < buffer.size(); ++i)
    if (buffer[i] != kGuard) return false;
  return true;
}

// Fetches one region into a buffer with a guard behind it. For a size of 100 the buffer starts as
// 164 bytes of 0xA5, and bytes 100 to 163 must still hold that value after the call.
bool SaveRegion(VwGetDataFn get, XlProc* proc, uint16_t size, const char* name,
                std::vector<uint8_t>* buffer, std::vector<std::string>* errors) {
  buffer->assign(size + kGuardBytes, kGuard);
  void* back = get(buffer->data(), proc);
  bool ok = true;
  if (back != buffer->data()) {
    errors->push_back(std::string(name) + " did not hand the destination back");
    ok = false;
  }
  if (!GuardIntact(*buffer, size)) {
    errors->push_back(std::string(name) + " wrote past the " + std::to_string(size) +
                      " bytes VwGetInfo reported");
    ok = false;
  }
  // Drops the guard, so that the buffer's size is the region's size again; ProtocolScramble sizes
  // its own buffers from it.
  buffer->resize(size);
  return ok;
}

// Everything the run needs between the calls.
struct Run {
  // The members refer to arguments and locals of ProtocolRun, so a Run must not outlive that call.
  const EntryTable& table;
  BlockFile* file;  // the counting handle over the caller's
  const ProtocolOptions& options;
  ProtocolResult* result;
  XlProc* proc;
  WorkBudget* budget;
  bool hang_reported = false;
};

// Counts `n` entry-point calls of the driver's.
void Charge(Run* run, int n = 1) {
  for (int i = 0; i < n; ++i) BudgetCharge(run->budget);
}

// Reports the hang once, while the instance is still there for its offset.
// True when over budget.
bool OverBudget(Run* run) {
  if (!BudgetOver(run->budget)) return false;
  if (!run->hang_reported) {
    run->hang_reported = true;
    run->result->errors.push_back(BudgetMessage(*run->budget));
  }
  return true;
}

// Hands the filter the recorder's routine for each id in the trace table. ProtocolRun does this
// before VwStreamOpen, so the routines are in place when the filter first gets the file.
void Install(Run* run) {
  auto set = Slot<VwSetSoRtnFn>(run->table, kVwSlotSetSoRtn);
  for (std::size_t i = 0; i < TraceRoutineCount(); ++i) {
    const uint16_t id = TraceRoutineIdAt(i);
    Charge(run);
    const uint16_t back = set(id, RecorderRoutine(id), run->proc);
    if (back != id)
      run->result->errors.push_back("VwSetSoRtn(" + std::to_string(id) + ") handed back " +
                                    std::to_string(back));
  }
}

// One section: VwStreamSection, VwStreamTell, then reads until its end.
void ReadSection(Run* run, uint32_t number, SavedPosition* saved) {
  ProtocolResult* result = run->result;
  Recorder* rec = &result->recorder;
  RecorderBeginPart(rec, "section " + std::to_string(number));
  // These two flags belong to one section and are cleared for each. The end of the file and an
  // abort end the whole run, so they are left as they are.
  rec->end_of_section = false;
  rec->stopped = false;
  SectionResult section;
  Charge(run, 2);
  section.section_code =
      Slot<VwStreamSectionFn>(run->table, kVwSlotStreamSection)(run->file, run->proc);
  // The recorder may have aborted during VwStreamSection; then neither this call nor any read
  // follows.
  if (!rec->aborted)
    section.tell_code = Slot<VwStreamTellFn>(run->table, kVwSlotStreamTell)(run->file, run->proc);
  auto read = Slot<VwStreamReadFn>(run->table, kVwSlotStreamRead);
  uint32_t idle = 0;
  bool restore = false;
  // The budget is tested last, so a section that has already ended does not report a hang from
  // here.
  while (!rec->end_of_section && !rec->end_of_file && !rec->aborted && !OverBudget(run)) {
    // `restore` was set by the stop in the previous round. Overwriting the filter's regions first
    // means that what the next read finds in them can only come from the saved bytes.
    if (restore && run->options.scramble_before_restore) {
      Charge(run, 2);
      ProtocolScramble(run->table, run->proc, *saved, &result->errors);
    }
    if (restore) Charge(run, 2);
    if (restore && ProtocolRestore(run->table, run->proc, saved, &result->errors))
      ++result->restores;
    restore = false;
    rec->stopped = false;
    // Taken after the restore, so that only output of the read itself counts as progress.
    const uint64_t calls_before = rec->calls;
    Charge(run);
    section.last_read = read(run->file, run->proc);
    ++section.reads;
    // A stop that falls together with the end of the section or file, or with an abort, is neither
    // counted nor saved, since no read of this section follows it.
    if (rec->stopped && !rec->end_of_section && !rec->end_of_file && !rec->aborted) {
      ++section.stops;
      if (run->options.save_at_stops || run->options.restore_at_stops) {
        Charge(run, 4);  // VwGetInfo twice, VwGetData, VwGetSectionData
        if (ProtocolSave(run->table, run->proc, saved, &result->errors)) ++result->saves;
        // When the save failed, `valid` is false and the next read simply goes on from the
        // filter's own state.
        restore = run->options.restore_at_stops && saved->valid;
      }
      if (run->options.stopped != nullptr)
        run->options.stopped(run->options.stopped_context, run->table, run->file, run->proc);
    }
    // A read is idle when it returns nonzero and makes no recorded call; any other read sets the
    // count back to 0. With a limit of 3, the third idle read in a row ends the section.
    idle = (section.last_read != 0 && rec->calls == calls_before) ? idle + 1 : 0;
    if (idle == run->options.max_idle_reads) {
      result->errors.push_back("section " + std::to_string(number) + ": " + std::to_string(idle) +
                               " reads in a row returned " + std::to_string(section.last_read) +
                               " with no output and no end of section");
      break;
    }
  }
  section.ended = rec->end_of_section || rec->end_of_file;
  result->sections.push_back(section);
  // Runs while the file is still open, which a callback such as PictureNotesRead needs in order to
  // open streams on it. After an abort or past the budget the filter is not called again for it.
  if (run->options.section_done != nullptr && !rec->aborted && !OverBudget(run))
    run->options.section_done(run->options.section_done_context, run->table, run->file, run->proc);
}

void ReadFile(Run* run) {
  Recorder* rec = &run->result->recorder;
  SavedPosition saved;
  // Each section costs at least its VwStreamSection and VwStreamTell, so
  // the budget ends a filter that starts sections without end.
  for (uint32_t number = 1; !OverBudget(run); ++number) {
    ReadSection(run, number, &saved);
    if (rec->end_of_file || rec->aborted) return;
    // ReadSection adds one result on every path, so the list is not empty here.
    const SectionResult& last = run->result->sections.back();
    // With an abort handled above, a section without an end was cut off by the budget or by the
    // idle limit, and both have added their message.
    if (!last.ended) return;  // the error is already reported
  }
}

}  // namespace

// Makes a marker word that differs for each slot, such as 0x5E700003 for slot 3. It is only
// compared, not called: ProtocolGetTable uses it to see which slots the filter wrote.
VwRoutine ProtocolSentinel(int slot) {
  return std::bit_cast<VwRoutine>(
      static_cast<uintptr_t>(0x5E700000u + static_cast<unsigned>(slot)));
}

// Gives the number of leading slots the filter may fill for a version. The tests run from the
// highest threshold down, so version 25 gives 22 and version 18 or lower gives 18.
int ProtocolAdmittedSlots(uint16_t interface_version) {
  if (interface_version >= 29) return 32;
  if (interface_version >= 22) return 22;
  if (interface_version >= 19) return 19;
  return 18;
}

// Fills the table with sentinels, lets the filter write to it, then checks each slot. For version
// 29 the first 18 slots and the VwDoSpecial slot must hold routines, other admitted slots must be
// null, and slots from 32 on, if there are any, must keep their sentinel.
bool ProtocolGetTable(VwGetRtnsFn get_rtns, uint16_t interface_version, EntryTable* table,
                      std::vector<std::string>* errors) {
  table->version = interface_version;
  for (int slot = 0; slot < kVwSlotCount; ++slot)
    table->slots[static_cast<std::size_t>(slot)] = ProtocolSentinel(slot);
  get_rtns(table->slots.data(), interface_version);
  const int admitted = ProtocolAdmittedSlots(interface_version);
  // The caller's list may already hold errors, so success means that this call added none.
  const std::size_t errors_before = errors->size();
  for (int slot = 0; slot < kVwSlotCount; ++slot) {
    const VwRoutine word = table->slots[static_cast<std::size_t>(slot)];
    const bool routine = slot < 18 || (slot == kVwSlotDoSpecial && admitted >= 19);
    if (slot >= admitted) {
      if (word != ProtocolSentinel(slot))
        errors->push_back(SlotText(slot) + " is beyond version " +
                          std::to_string(interface_version) + " and was overwritten");
    } else if (routine) {
      if (word == nullptr || word == ProtocolSentinel(slot))
        errors->push_back(SlotText(slot) + " holds no routine");
    } else if (word != nullptr) {
      errors->push_back(SlotText(slot) + " is not null");
    }
  }
  return errors->size() == errors_before;
}

bool ProtocolSave(const EntryTable& table, XlProc* proc, SavedPosition* saved,
                  std::vector<std::string>* errors) {
  // Cleared first, so that a save that fails midway cannot leave an older position marked as
  // usable.
  saved->valid = false;
  const uint16_t data_size = InfoSize(table, proc, kVwInfoDataSize, errors);
  const uint16_t section_size = InfoSize(table, proc, kVwInfoSectionDataSize, errors);
  if (data_size == 0 || section_size == 0) return false;
  // Both regions are fetched before the results are combined, so a fault in the first does not
  // hide one in the second.
  const bool data_ok = SaveRegion(Slot<VwGetDataFn>(table, kVwSlotGetData), proc, data_size,
                                  "VwGetData", &saved->data, errors);
  const bool section_ok =
      SaveRegion(Slot<VwGetSectionDataFn>(table, kVwSlotGetSectionData), proc, section_size,
                 "VwGetSectionData", &saved->section_data, errors);
  saved->valid = data_ok && section_ok;
  return saved->valid;
}

// Puts both regions back, the second even when the first call gave a wrong answer. False means
// nothing was saved or a pointer did not come back; ReadSection then only leaves the restore
// uncounted and reads on.
bool ProtocolRestore(const EntryTable& table, XlProc* proc, SavedPosition* saved,
                     std::vector<std::string>* errors) {
  if (!saved->valid) return false;
  bool ok = true;
  if (Slot<VwSetDataFn>(table, kVwSlotSetData)(saved->data.data(), proc) != saved->data.data()) {
    errors->push_back("VwSetData did not hand the source back");
    ok = false;
  }
  void* section = saved->section_data.data();
  if (Slot<VwSetSectionDataFn>(table, kVwSlotSetSectionData)(section, proc) != section) {
    errors->push_back("VwSetSectionData did not hand the source back");
    ok = false;
  }
  return ok;
}

// Overwrites the filter's two regions with filler of the saved sizes and leaves `saved` itself
// alone. The instance has no usable position afterwards, so ProtocolRestore must follow before the
// next read.
bool ProtocolScramble(const EntryTable& table, XlProc* proc, const SavedPosition& saved,
                      std::vector<std::string>* errors) {
  if (!saved.valid) return false;
  bool ok = true;
  std::vector<uint8_t> data(saved.data.size(), kProtocolScramble);
  if (Slot<VwSetDataFn>(table, kVwSlotSetData)(data.data(), proc) != data.data()) {
    errors->push_back("VwSetData did not hand the source back");
    ok = false;
  }
  std::vector<uint8_t> section(saved.section_data.size(), kProtocolScramble);
  auto set_section = Slot<VwSetSectionDataFn>(table, kVwSlotSetSectionData);
  if (set_section(section.data(), proc) != section.data()) {
    errors->push_back("VwSetSectionData did not hand the source back");
    ok = false;
  }
  return ok;
}

// Drives one file from instance to release: allocate, VwLocalUp, install the routines, set the
// user words, open, read the sections, close, VwLocalDown, free. Once an instance exists, each
// path reaches the release steps at the end, whatever the open or the reads gave. Faults are
// gathered in `result->errors` and do not stop the run by themselves.
void ProtocolRun(const EntryTable& table, BlockFile* file, const ProtocolOptions& options,
                 const Script& script, ProtocolResult* result) {
  result->errors.clear();
  result->sections.clear();
  RecorderInit(&result->recorder, script);
  Recorder* rec = &result->recorder;
  WorkBudget own;
  WorkBudget* budget = options.budget != nullptr ? options.budget : &own;
  HandleSource source;
  // A handle whose source is not known gives the budget an empty span to work from.
  BudgetPrepare(GetHandleSource(file, &source) ? source.bytes : std::span<const uint8_t>(), budget);
  rec->budget = budget;
  BudgetFile counted;
  BudgetFileInit(&counted, file, budget);
  BudgetCharge(budget);
  XlProc* proc = Slot<VwAllocProcFn>(table, kVwSlotAllocProc)();
  result->instance = proc != nullptr;
  if (proc == nullptr) {
    result->errors.push_back("VwAllocProc gave no instance");
    // The budget may be the local `own`, while the recorder lives on in `result`, so the pointer
    // is cleared before each return.
    rec->budget = nullptr;
    return;
  }
  BudgetSetProc(budget, proc);
  Run run{table, &counted.file, options, result, proc, budget};
  // From here on the filter sees only the counting handle, and it is this address that
  // VwStreamClose must hand back.
  file = &counted.file;
  uint32_t local = 0;
  Charge(&run);
  if (Slot<VwLocalUpFn>(table, kVwSlotLocalUp)(kLocalValue, &local, proc) != kLocalValue ||
      local != kLocalValue)
    result->errors.push_back("VwLocalUp did not hand its value back");
  Install(&run);
  Charge(&run);
  Slot<VwSetUserFn>(table, kVwSlotSetUser)(RecorderUser1(rec), RecorderUser2(rec), proc);

  result->info = FilterInfo{options.filter_flags, options.host_charset, {}};
  Charge(&run);
  result->open_code =
      Slot<VwStreamOpenFn>(table, kVwSlotStreamOpen)(file, options.file_id, 0, &result->info, proc);
  // The name must end within its array before anyone reads it as a string; if it does not, the
  // last byte is overwritten with 0.
  if (std::memchr(result->info.type_name, 0, kFilterTypeNameSize) == nullptr) {
    result->errors.push_back("VwStreamOpen left the type name unterminated");
    result->info.type_name[kFilterTypeNameSize - 1] = 0;
  }
  // Any other open code skips both the reads and VwStreamClose and goes straight to the release.
  if (result->open_code == kVwOk) {
    if (!rec->aborted && !OverBudget(&run)) ReadFile(&run);
    if (!rec->aborted || options.close_after_abort) {
      Charge(&run);
      BlockFile* back = Slot<VwStreamCloseFn>(table, kVwSlotStreamClose)(file, proc);
      if (back != file) result->errors.push_back("VwStreamClose did not hand the file back");
      if (options.closed != nullptr) options.closed(options.closed_context, table, file, proc);
    }
  }
  // Last chance to report a hang with the instance's offset, for instance when the budget ran out
  // during the open or the close.
  OverBudget(&run);
  BudgetSetProc(budget, nullptr);  // released below
  // Reset so that the value VwLocalUp left here cannot pass for one written by VwLocalDown.
  local = 0;
  Charge(&run, 2);
  if (Slot<VwLocalDownFn>(table, kVwSlotLocalDown)(kLocalValue, &local) != kLocalValue ||
      local != kLocalValue)
    result->errors.push_back("VwLocalDown did not hand its value back");
  if (Slot<VwFreeProcFn>(table, kVwSlotFreeProc)(proc) != proc)
    result->errors.push_back("VwFreeProc did not hand the instance back");
  result->released = true;
  // Copied out because the budget may be the local one, which ends with this function.
  result->calls = budget->calls.load(std::memory_order_relaxed);
  result->budget_limit = budget->limit;
  result->over_budget = budget->over;
  RecorderFlush(rec);  // its output still marked as the host's (BudgetOutputBegin)
  rec->budget = nullptr;
  // Appended after the flush, so that errors it adds are included. The driver's errors stand
  // before the recorder's, whatever order they arose in.
  result->errors.insert(result->errors.end(), rec->errors.begin(), rec->errors.end());
}

// The texts are string literals, so the caller may keep the pointer and must not free it; a code
// not listed still gets a text.
const char* ProtocolOpenCodeText(int32_t code) {
  switch (code) {
    case kVwOk:
      return "open";
    case kVwDamaged:
      return "damaged or unsupported file";
    case kVwNothingToShow:
      return "nothing to show";
    case kVwPassword:
      return "password-protected workbook";
    case kVwNoWorkbook:
      return "no workbook stream";
    case kVwNoMemory:
      return "out of memory";
    default:
      return "unknown result";
  }
}

}  // namespace host
