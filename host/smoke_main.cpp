// xlsmoke LIBRARY FILE [FILE-TYPE-ID]
//
// Loads the filter library as a host would, takes its entry table, sets up an
// instance, opens FILE and walks its sections, counting what comes out. It
// prints one line per step and exits 0 when the filter answered every call
// (a refusal of the file is an answer too).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/common/vw_entry.h"
#include "host/disk_file.h"

namespace {

struct Counts {
  unsigned checkpoints = 0;
  unsigned ends = 0;  // checkpoint 2 or 3
  bool file_ended = false;
  unsigned aborts = 0;
};

Counts* CountsOf(SoUser user) { return static_cast<Counts*>(user); }

int32_t OnCheckpoint(uint32_t code, uint32_t, SoUser user, SoUser) {
  Counts* counts = CountsOf(user);
  ++counts->checkpoints;
  if (code == 2 || code == 3) ++counts->ends;
  if (code == 2) counts->file_ended = true;
  return 0;
}

void OnAbort(uint32_t, SoUser user, SoUser) { ++CountsOf(user)->aborts; }

template <class Fn>
Fn Slot(const std::vector<VwRoutine>& table, int slot) {
  return reinterpret_cast<Fn>(table[static_cast<std::size_t>(slot)]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s LIBRARY FILE [FILE-TYPE-ID]\n", argv[0]);
    return 2;
  }
  const auto file_id = static_cast<uint16_t>(argc > 3 ? std::atoi(argv[3]) : 1438);

  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
    return 1;
  }
  auto get_rtns = reinterpret_cast<void (*)(VwRoutine*, uint16_t)>(dlsym(library, "VwGetRtns"));
  if (get_rtns == nullptr) {
    std::fprintf(stderr, "no VwGetRtns in %s\n", argv[1]);
    return 1;
  }
  std::vector<VwRoutine> table(kVwSlotCount, nullptr);
  get_rtns(table.data(), 29);

  XlProc* proc = Slot<VwAllocProcFn>(table, kVwSlotAllocProc)();
  uint32_t local = 0;
  Slot<VwLocalUpFn>(table, kVwSlotLocalUp)(0, &local, proc);
  auto set = Slot<VwSetSoRtnFn>(table, kVwSlotSetSoRtn);
  set(kSoCheckpoint, reinterpret_cast<SoRoutine>(&OnCheckpoint), proc);
  set(kSoAbort, reinterpret_cast<SoRoutine>(&OnAbort), proc);
  Counts counts;
  Slot<VwSetUserFn>(table, kVwSlotSetUser)(&counts, nullptr, proc);

  host::DiskFile* disk = host::DiskFileOpen(argv[2]);
  if (disk == nullptr) {
    std::fprintf(stderr, "cannot open %s\n", argv[2]);
    return 1;
  }
  FilterInfo info{};
  const int32_t opened =
      Slot<VwStreamOpenFn>(table, kVwSlotStreamOpen)(&disk->file, file_id, 0, &info, proc);
  std::printf("open %s as %u: %d\n", argv[2], file_id, opened);
  if (opened == 0) {
    auto section = Slot<VwStreamSectionFn>(table, kVwSlotStreamSection);
    auto tell = Slot<VwStreamTellFn>(table, kVwSlotStreamTell);
    auto read = Slot<VwStreamReadFn>(table, kVwSlotStreamRead);
    // Bounded: a filter that never reports the end must not hang the driver.
    for (int s = 0; s < 10000 && !counts.file_ended && counts.aborts == 0; ++s) {
      section(&disk->file, proc);
      tell(&disk->file, proc);
      const unsigned ends_before = counts.ends;
      int reads = 0;
      while (counts.ends == ends_before && counts.aborts == 0 && reads < 1000000) {
        read(&disk->file, proc);
        ++reads;
      }
      std::printf("section %d: %d reads\n", s, reads);
    }
    Slot<VwStreamCloseFn>(table, kVwSlotStreamClose)(&disk->file, proc);
  }
  std::printf("checkpoints %u, aborts %u\n", counts.checkpoints, counts.aborts);
  Slot<VwLocalDownFn>(table, kVwSlotLocalDown)(0, &local);
  Slot<VwFreeProcFn>(table, kVwSlotFreeProc)(proc);
  disk->file.close(&disk->file);
  dlclose(library);
  return 0;
}
