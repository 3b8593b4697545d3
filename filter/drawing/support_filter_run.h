// Letting the drawing support filter run at the start of a worksheet read.
#pragma once

#include <cstdint>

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

}  // namespace xl
