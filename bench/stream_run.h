// One stream of a file through the filter with the counting host, in the
// host's calling order: VwAllocProc, VwLocalUp, VwSetSoRtn for every routine
// id, VwSetUser, VwStreamOpen; per section VwStreamSection, VwStreamTell and
// VwStreamRead until checkpoint 3 (end of section) or 2 (end of file);
// VwStreamClose, VwLocalDown, VwFreeProc. Every loop is bounded, as the
// protocol driver's are. The run touches only its own instance, its counts
// and its handle, so runs in different threads share nothing but the
// filter's entry table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/count_host.h"
#include "core/common/block_file.h"
#include "core/common/host_types.h"
#include "core/common/vw_entry.h"
#include "host/protocol.h"

namespace bench {

// Memory at one point of the run, in KiB.
struct Memory {
  long peak_kb = 0;     // ru_maxrss so far, for the whole process
  long current_kb = 0;  // resident now (/proc/self/statm), 0 when unknown
};

struct StreamRun {
  int32_t open_code = kVwDamaged;
  FilterInfo info{};
  uint32_t sections = 0;
  uint32_t sections_ended = 0;
  uint64_t reads = 0;
  double open_seconds = 0;
  double read_seconds = 0;  // every VwStreamSection, VwStreamTell and VwStreamRead
  Memory opened, read;      // taken only when asked for
  std::vector<std::string> errors;
};

[[nodiscard]] Memory MemoryNow();

// Streams `file` of `file_type` from its open to its end (or the filter's
// abort) into `counts`, which starts fresh. With `take_memory`, `run->opened`
// and `run->read` are taken after the open and after the reads.
void StreamFile(const host::EntryTable& table, BlockFile* file, uint16_t file_type,
                bool take_memory, StreamCounts* counts, StreamRun* run);

}  // namespace bench
