// The filter's logical record offset (the next byte its buffered reader
// hands out: IoBufferFileOffset + IoBufferPosition, filter/frame/base/reader.h),
// for the tools that link the filter in-process (the sweep, the fuzz
// target): their work budget names it when a run goes over. A host that
// loads the filter as a library cannot see it and names the offset of the
// filter's last file read instead.
#pragma once

#include <atomic>
#include <cstdint>

#include "filter/frame/base/xl_proc.h"

namespace host {

inline uint64_t FilterReaderOffset(const XlProc* proc) {
  return static_cast<uint64_t>(proc->Data.IoBufferFileOffset) + proc->Data.IoBufferPosition;
}

// XlProc::RecordsOpened, read from another thread than the instance's
// (the watchdog's) as the filter writes it: a relaxed atomic load.
inline uint64_t FilterRecordCount(const XlProc* proc) {
  return std::atomic_ref<uint64_t>(const_cast<XlProc*>(proc)->RecordsOpened)
      .load(std::memory_order_relaxed);
}

}  // namespace host
