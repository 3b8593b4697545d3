// The merged ranges of a worksheet section.
#pragma once

struct XlProc;

namespace xl {

// Once per section (while MergedCellsOffset, the sheet's first MERGEDCELLS
// record, is not 0): sends the ranges of every MERGEDCELLS record of the
// sheet from that record to the sheet's EOF as one group,
// SoOpenMergedCells(total), SoMergedRange per range, SoCloseMergedCells;
// then clears MergedCellsOffset. The reader position is the same on return.
void SendMergedCells(XlProc* proc);

}  // namespace xl
