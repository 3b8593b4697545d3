// The pass over a chart's records before the chart is announced.
//
// Not read yet: it settles nothing and the chart is announced with the
// section start's defaults.
#pragma once

struct XlProc;

namespace xl {

// One forward pass over the current chart section's records, keeping the
// reader position.
void DoVectorSection(XlProc* proc);

}  // namespace xl
