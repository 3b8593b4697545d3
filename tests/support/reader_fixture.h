// An instance block reading bytes in memory through the buffered reader, set
// up the way the host sets one up: allocated, the part before the routine
// table cleared, VwLocalUp, an SoAbort routine that logs into the rig, and
// FileHandle pointing at a host::MemFile that counts the host calls.
//
// Usage: fake::RigOpen(&rig, bytes) (the buffer is then empty at offset 0),
// read through xl::xlgetc and friends with rig.proc, fake::RigClose(&rig).
// A rig must not move while it is open: the MemFile views rig.bytes and the
// instance's user word points at rig.aborts.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/common/so_routines.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "host/mem_file.h"

namespace fake {

struct AbortLog {
  uint32_t calls = 0;
  uint32_t last_reason = 0;
};

// SoAbort (routine 20): the first user word is the rig's AbortLog.
inline void LogAbort(uint32_t reason, SoUser user1, SoUser) {
  auto* log = static_cast<AbortLog*>(user1);
  ++log->calls;
  log->last_reason = reason;
}
inline constexpr SoAbortFn kLogAbort = &LogAbort;

struct ReaderRig {
  std::vector<uint8_t> bytes;  // the file
  host::MemFile mem;           // the host's handle on `bytes`
  AbortLog aborts;
  XlProc* proc = nullptr;
};

// Bytes whose value changes with both the low and the high part of the
// offset, so a read from a wrong place (by a few bytes or by a whole buffer)
// shows up in the values.
inline std::vector<uint8_t> PatternBytes(uint32_t size) {
  std::vector<uint8_t> bytes(size);
  for (uint32_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(i * 131u + (i >> 8) * 17u + 5u);
  return bytes;
}

inline void RigClose(ReaderRig* rig) {
  if (rig->proc != nullptr) VwFreeProc(rig->proc);
  rig->proc = nullptr;
}

// (Re)opens the rig on `bytes` and runs myioinit.
inline void RigOpen(ReaderRig* rig, std::vector<uint8_t> bytes) {
  RigClose(rig);
  rig->bytes = std::move(bytes);
  host::MemFileInit(&rig->mem, rig->bytes);
  rig->aborts = AbortLog{};
  rig->proc = VwAllocProc();
  std::memset(static_cast<void*>(rig->proc), 0, xl::kXlClearedSize);
  uint32_t out = 0;
  VwLocalUp(0, &out, rig->proc);
  VwSetSoRtn(kSoAbort, reinterpret_cast<SoRoutine>(kLogAbort), rig->proc);
  VwSetUser(&rig->aborts, nullptr, rig->proc);
  rig->proc->Work.FileHandle = &rig->mem.file;
  rig->proc->Work.FileSize = static_cast<uint32_t>(rig->bytes.size());
  xl::myioinit(rig->proc);
}

// Host calls made so far: reads, seeks and tells.
inline uint32_t HostCalls(const ReaderRig& rig) {
  return rig.mem.calls.read + rig.mem.calls.seek + rig.mem.calls.tell;
}

}  // namespace fake
