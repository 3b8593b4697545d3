// The counting host's stream of one file (see stream_run.h).
#include "bench/stream_run.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kLocalValue = 0x4C4F4341;  // handed to VwLocalUp/VwLocalDown, must come back
constexpr uint32_t kHostCharset = 0x00030100;
// Checked before a new section starts, so a filter that never signals the end of the file stops
// the run after 4096 sections instead of looping forever.
constexpr uint32_t kMaxSections = 4096;
constexpr uint64_t kMaxReadsPerSection = 1ull << 28;
constexpr uint32_t kMaxIdleReads = 16;  // reads in a row with a non-zero result and no output

template <class Fn>
Fn Slot(const host::EntryTable& table, int slot) {
  // The cast is unchecked: Fn has to be the exact signature of the routine held in that slot.
  return reinterpret_cast<Fn>(table.slots[static_cast<std::size_t>(slot)]);
}

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

void Install(const host::EntryTable& table, XlProc* proc, StreamCounts* counts, StreamRun* run) {
  auto set = Slot<VwSetSoRtnFn>(table, kVwSlotSetSoRtn);
  for (const uint16_t id : CountedRoutineIds()) {
    // A routine that fails to hand its id back is recorded as an error, but the remaining ids are
    // still registered.
    if (set(id, CountRoutine(id), proc) != id)
      run->errors.push_back("VwSetSoRtn(" + std::to_string(id) + ") did not hand its id back");
  }
  Slot<VwSetUserFn>(table, kVwSlotSetUser)(CountUser(counts), CountUser(counts), proc);
}

// One section to its end; false when it did not end within the bounds.
bool ReadSection(const host::EntryTable& table, BlockFile* file, XlProc* proc, StreamCounts* c,
                 StreamRun* run) {
  // The flag still holds the previous section's end, and left set it would keep the read loop
  // below from running at all.
  c->end_of_section = false;
  ++run->sections;
  Slot<VwStreamSectionFn>(table, kVwSlotStreamSection)(file, proc);
  if (!c->aborted) Slot<VwStreamTellFn>(table, kVwSlotStreamTell)(file, proc);
  auto read = Slot<VwStreamReadFn>(table, kVwSlotStreamRead);
  uint64_t reads = 0;
  uint32_t idle = 0;
  while (!c->end_of_section && !c->end_of_file && !c->aborted) {
    if (reads == kMaxReadsPerSection) {
      run->errors.push_back("section " + std::to_string(run->sections) + ": no end after " +
                            std::to_string(reads) + " reads");
      return false;
    }
    // Snapshot taken before the read, so that a call count that has not moved afterwards shows the
    // read produced no output.
    const uint64_t calls_before = c->calls;
    const int32_t result = read(file, proc);
    ++reads;
    ++run->reads;
    // A zero result or a single counted call resets the streak: 15 idle reads, one with output,
    // then 15 more idle ones do not reach the limit of 16.
    idle = (result != 0 && c->calls == calls_before) ? idle + 1 : 0;
    if (idle == kMaxIdleReads) {
      run->errors.push_back("section " + std::to_string(run->sections) + ": " +
                            std::to_string(idle) + " reads in a row returned " +
                            std::to_string(result) + " with no output");
      return false;
    }
  }
  // An abort also leaves the loop and returns true, but the section is not counted as ended; the
  // caller's own loop then stops on the aborted flag.
  if (c->end_of_section || c->end_of_file) ++run->sections_ended;
  return true;
}

}  // namespace

Memory MemoryNow() {
  Memory m;
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) m.peak_kb = usage.ru_maxrss;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r"); statm != nullptr) {
    long pages = 0, resident = 0;
    // The second statm field is the resident size in pages. With 4096-byte pages the factor is 4,
    // so 2500 pages give 10000 KiB.
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) == 2)
      m.current_kb = resident * (sysconf(_SC_PAGESIZE) / 1024);
    std::fclose(statm);
  }
  return m;
}

void StreamFile(const host::EntryTable& table, BlockFile* file, uint16_t file_type,
                bool take_memory, StreamCounts* c, StreamRun* run) {
  *c = StreamCounts{};
  *run = StreamRun{};
  // Without an instance there is nothing to take down, so this is the one early return.
  XlProc* proc = Slot<VwAllocProcFn>(table, kVwSlotAllocProc)();
  if (proc == nullptr) {
    run->errors.push_back("VwAllocProc gave no instance");
    return;
  }
  uint32_t local = 0;
  if (Slot<VwLocalUpFn>(table, kVwSlotLocalUp)(kLocalValue, &local, proc) != kLocalValue)
    run->errors.push_back("VwLocalUp did not hand its value back");
  Install(table, proc, c, run);

  run->info = FilterInfo{0, kHostCharset, {}};
  const Clock::time_point open_start = Clock::now();
  run->open_code =
      Slot<VwStreamOpenFn>(table, kVwSlotStreamOpen)(file, file_type, 0, &run->info, proc);
  // The clock is read before MemoryNow, which keeps the /proc access out of the measured time.
  run->open_seconds = Seconds(open_start, Clock::now());
  // Guarantees a terminated name even if the filter filled the whole array.
  run->info.type_name[kFilterTypeNameSize - 1] = 0;
  if (take_memory) run->opened = MemoryNow();

  if (run->open_code == kVwOk) {
    const Clock::time_point read_start = Clock::now();
    while (!c->aborted && !c->end_of_file) {
      if (run->sections == kMaxSections) {
        run->errors.push_back("no end of file after " + std::to_string(kMaxSections) + " sections");
        break;
      }
      // Running into a bound ends only the reading; the timing, close and teardown below still
      // happen.
      if (!ReadSection(table, file, proc, c, run)) break;
    }
    run->read_seconds = Seconds(read_start, Clock::now());
    if (take_memory) run->read = MemoryNow();
    Slot<VwStreamCloseFn>(table, kVwSlotStreamClose)(file, proc);
  } else if (take_memory) {
    // Nothing was read after a failed open, so both memory points are the same.
    run->read = run->opened;
  }
  // Reached after a failed open too, because VwLocalUp has already run; it takes the same value
  // and the same local word.
  Slot<VwLocalDownFn>(table, kVwSlotLocalDown)(kLocalValue, &local);
  Slot<VwFreeProcFn>(table, kVwSlotFreeProc)(proc);
}

}  // namespace bench
