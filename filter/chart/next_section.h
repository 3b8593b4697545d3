// Moving on after a chart section.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Positions the section after a chart: the next sheet while sheets are left,
// else the next queued embedded chart (the queued charts come after the last
// sheet, in queue order). Sends SoCheckpoint(3) when a section follows and
// SoCheckpoint(2) at the end of the file; returns the host's answer.
int32_t MoveChartToNextSection(XlProc* proc);

}  // namespace xl
