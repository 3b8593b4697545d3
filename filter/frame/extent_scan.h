// Measuring a sheet's used extent from its cell records.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Column indexes above this never count for a cell.
inline constexpr uint16_t kMaxCountedColumn = 256;

// Scans the cell records of a BIFF2 to BIFF4 worksheet from the reader's
// position to the EOF or the end of the data. Sets the largest column and row
// of a value cell (blank cells do not count); 1 when a cell was found. The
// reader is left where it was.
uint16_t Xl2GetLastColumnAndRow(uint16_t* column, uint32_t* row, XlProc* proc);

}  // namespace xl
