// The worksheet read loop: the content step of a worksheet section.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// One read call of a worksheet section. Walks the grid row by row over the
// columns the host wants (SoQueryHost(1)), from the cursor in XlData: a cell
// record at the cursor goes to its handler, every other position becomes an
// empty cell with the row's or the column's default style, every row ends
// with its height. Before the walk the drawing support filter runs when it
// is open and the sheet's merged ranges go out once per section.
//
// Returns 0 when the host stopped the call (an answer of 1 to checkpoint 4,
// also during the padding at the end of the file) and -1 when the section
// ended with checkpoint 3 (another section follows) or 2 (end of file), when
// the end of the data was met inside the sheet (after SoAbort(1)), or when
// an interrupted support filter run wants to be called again.
int32_t StreamReadSheet(XlProc* proc);

}  // namespace xl
