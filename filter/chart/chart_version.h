// Which record layouts a chart is read with.
#pragma once

#include <cstdint>

#include "filter/frame/base/xl_proc.h"

namespace xl {

// BIFF5 and BIFF8 charts (chart sheets and embedded charts of workbooks)
// have the newer layouts: fixed-point chart areas, positions in 1/4000 of
// the chart area. Everything else, BIFF2 to BIFF4 and their chart files
// (0x20, 0x30, 0x40), is an older chart, kept in the file's own units with
// the vertical axis pointing up.
inline bool IsBiff5PlusChart(const XlProc* proc) {
  const auto version = static_cast<int16_t>(proc->Work.BiffVersion);
  return (version & 15) >= 5 || (version >> 4) >= 5;
}

}  // namespace xl
