// Measuring a sheet's used extent from its cell records.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// CellOrder values (XlData). The extent scans below note whether a sheet's
// cell records come in (row, column) order; the grid takes the cells of a
// sheet whose records do not through a sorted index (filter/sheet/cell_index.h).
inline constexpr uint16_t kCellsInOrder = 0;
inline constexpr uint16_t kCellsOutOfOrder = 1;
// The index was taken to its end: the rest of the sheet is read in file
// order, its cell records passed over.
inline constexpr uint16_t kCellsIndexDone = 2;

// Column indexes above this never count for a cell.
inline constexpr uint16_t kMaxCountedColumn = 256;

// Scans the cell records of a BIFF2 to BIFF4 worksheet from the reader's
// position to the EOF or the end of the data. Sets the largest column and row
// of a value cell (blank cells do not count); 1 when a cell was found; *end
// := the header offset of the record that ended the scan. Sets CellOrder to
// kCellsOutOfOrder when a value or blank cell comes before or at the place
// of one ahead of it. The reader is left where it was.
uint16_t Xl2GetLastColumnAndRow(uint16_t* column, uint32_t* row, uint32_t* end, XlProc* proc);

// Scans a whole BIFF5/BIFF8 worksheet substream from its BOF at `bof_offset`
// (embedded chart substreams included) to the sheet's own EOF. Value cells,
// blank cells (unless SkipBlankExtents), MULRK/MULBLANK ranges, MERGEDCELLS
// ranges and drawings anchored within the grid whose OBJ is a shown,
// supported type raise the largest row and column; columns are cut to
// kMaxCountedColumn. When a counted cell, a counting blank or such a drawing
// was found: LastRow and LastColumn := the largest row and column, and the
// result is 1; otherwise they are left and the result is 0. Also sets
// MergedCellsOffset (the first MERGEDCELLS, while 0) and SheetHasObjects (a
// shown OBJ of a supported type), and CellOrder to kCellsOutOfOrder when a
// cell record of the sheet's own substream comes before or at the place of
// one ahead of it. The scan ends at once at the end of the
// data, and finds nothing when `bof_offset` does not lead to a BOF record.
// The reader is left where it was.
uint16_t GetLastColumnAndRow(uint32_t bof_offset, XlProc* proc);

}  // namespace xl
