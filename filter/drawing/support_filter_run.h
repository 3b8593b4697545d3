// Letting the drawing support filter run at the start of a worksheet read.
#pragma once

#include <cstdint>

#include "core/common/host_records.h"

struct XlProc;

namespace xl {

// SupportFilterState: 3 the support filter was opened by the section start
// and has not run; 1 a run was interrupted by the host; 2 it has run.
inline constexpr uint16_t kSupportFilterOpened = 3;
inline constexpr uint16_t kSupportFilterInterrupted = 1;
inline constexpr uint16_t kSupportFilterRan = 2;

// Runs the support filter when its state asks for it: its first run after
// the section start (state 3), or the continuation of an interrupted run
// (state 1). Each run hands over the instance block; the block to go on with
// comes back through *proc, with its routine table restored. Returns true
// when the read call ends here: the continued run reported that it wants to
// be called again (the state stays 1).
bool RunSupportFilter(XlProc** proc);

// The MSODRAWING record the sheet scan holds (its header read, the reader
// at its data) handed to the open support filter: the grid is finished
// first (the rows up to LastRow padded with empty cells over the wanted
// columns first..last), then the support filter runs while the host
// answers checkpoint 11 with 0, and each run's anchor (68 bytes, into the
// frame from offset 4) and BLIP index come back. Returns 0 when the
// support filter was done: the reader goes on at the offset it gave (after
// this record when it gave 0). Returns 1 when the host stopped first: the
// state is then kSupportFilterInterrupted and the next read continues.
int32_t HandDrawingToSupportFilter(ObjFrame* frame, uint32_t* blip_index, uint16_t first,
                                   uint16_t last, XlProc* proc);

}  // namespace xl
