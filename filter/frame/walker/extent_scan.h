// Measuring a sheet's used extent from its cell records.
#pragma once

#include <algorithm>
#include <cstdint>

#include "filter/frame/base/record_cursor.h"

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

inline constexpr uint16_t kMulRkEntry = 6;     // XF index and RK value
inline constexpr uint16_t kMulBlankEntry = 2;  // XF index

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

// The place the cell records have reached: the row and the last column of
// the last one. A record that does not start right of that place in its row,
// or in a later row, puts the sheet out of order.
struct CellOrderCheck {
  bool any = false;
  bool out_of_order = false;
  uint16_t row = 0;
  uint16_t last_column = 0;
};

// What the walk of GetLastColumnAndRow has gathered so far.
struct Extent {
  uint16_t found = 0;
  uint16_t largest_row = 0;
  uint16_t largest_column = 0;
  bool in_sheet = true;  // the record is the sheet's own, not an embedded chart's
  bool has_objects = false;
  CellOrderCheck order;
  uint32_t merged_first = 0;   // the first MERGEDCELLS, 0 none
  uint32_t columns_first = 0;  // the first COLINFO or COLWIDTH of the sheet's own, 0 none
};

// GetLastColumnAndRow's walk taken one record at a time, so that another walk
// over the same records (the globals pass's sheet pre-scan) can gather its
// facts on the way and the section start need not walk the sheet again.
struct ExtentWalk {
  uint32_t bof_offset = 0;
  uint32_t depth = 0;
  uint32_t row_stop_offset = 0;
  uint32_t link_resume = 0;
  Extent extent;
  bool first = true;
  bool walked = false;
  bool links_clean = true;
  bool row_stop_known = false;
  bool count_blanks = true;
  bool nested = false;  // a BOF inside the sheet was met
  bool kept = false;    // an entry of the kept walks (KeepSheetExtent)
};

inline void NoteCellOrder(CellOrderCheck* order, uint16_t row, uint16_t first, uint16_t last) {
  if (order->any && (row < order->row || (row == order->row && first <= order->last_column))) {
    order->out_of_order = true;
  }
  order->any = true;
  order->row = row;
  order->last_column = first > last ? first : last;
}

// Raises the maxima; the column is cut to the grid. Every column that
// reaches the maxima goes through here.
inline void Raise(Extent* extent, uint16_t row, uint16_t column) {
  const uint16_t counted = column < kMaxCountedColumn ? column : kMaxCountedColumn;
  if (row > extent->largest_row) extent->largest_row = row;
  if (counted > extent->largest_column) extent->largest_column = counted;
}

// A cell at `row`, `column`: a value cell, or a blank one that `counts`,
// raises the extent; a column beyond the grid is not counted.
inline void NoteCountedCell(uint16_t row, uint16_t column, bool counts, Extent* extent) {
  if (extent->in_sheet) NoteCellOrder(&extent->order, row, column, column);
  if (!counts) return;
  extent->found = 1;
  if (column <= kMaxCountedColumn) Raise(extent, row, column);
}

// MULRK and MULBLANK behind their row and first column, with `left` bytes
// of the record behind those, the last two of them (`last`, when `has_last`)
// the last column, cut to the grid. A first column beyond the grid passes
// the record over. MULBLANK alone never makes the sheet found, and raises
// the extent only when it `counts`. The cell order goes by the columns the
// entries of `entry_size` bytes cover, as the grid delivers them.
inline void NoteCountedRange(uint16_t row, uint16_t first, uint32_t left, bool has_last,
                             uint16_t last, uint16_t entry_size, bool counts, Extent* extent) {
  if (extent->in_sheet) {
    const uint32_t entries = left >= 2 ? (left - 2) / entry_size : 0;
    const uint32_t covered = entries == 0 ? first : std::min<uint32_t>(first + entries - 1, 0xFFFF);
    NoteCellOrder(&extent->order, row, first, static_cast<uint16_t>(covered));
  }
  if (!counts) return;
  if (entry_size == kMulRkEntry) extent->found = 1;
  if (first > kMaxCountedColumn) return;
  Raise(extent, row, first);
  if (has_last) Raise(extent, row, last);
}

// Starts a walk of the substream at `bof_offset`; the reader is not moved.
void BeginExtentWalk(uint32_t bof_offset, ExtentWalk* walk, XlProc* proc);

// Takes the record `cursor` was just opened on (its fields may be read
// through the cursor). False when the walk ends at it.
bool ExtentWalkRecord(RecCursor* cursor, ExtentWalk* walk, XlProc* proc);

// What every record does to the walk before its kind is looked at, for a
// record at `start` after the walk's first that ends within the stream and
// is no row look-ahead's stop (or comes after the first stop).
inline void TakeInnerRecord(uint32_t start, ExtentWalk* walk) {
  walk->link_resume = start;
  walk->walked = true;
  walk->extent.in_sheet = walk->depth == 1;
}

// ExtentWalkRecord for a value cell whose row and column the caller read
// (the record is at least 4 bytes long).
bool ExtentWalkAnyValueCell(const RecCursor& cursor, uint16_t row, uint16_t column,
                            ExtentWalk* walk, XlProc* proc);
// The same, inline for the common case: a cell after the walk's first
// record that ends within the stream (it is then no row look-ahead's stop,
// and its place is where the walk has reached).
inline bool ExtentWalkValueCell(const RecCursor& cursor, uint16_t row, uint16_t column,
                                ExtentWalk* walk, XlProc* proc) {
  if (walk->first || !RecordEndsInStream(cursor, proc)) {
    return ExtentWalkAnyValueCell(cursor, row, column, walk, proc);
  }
  TakeInnerRecord(cursor.start, walk);
  NoteCountedCell(row, column, true, &walk->extent);
  return true;
}

// Writes what an ended walk gathered into the instance block, as
// GetLastColumnAndRow does, and returns its result.
uint16_t FinishExtentWalk(const ExtentWalk& walk, XlProc* proc);

// Keeps an ended walk of BOUNDSHEET ordinal `ordinal` for the section start
// (a block the open owns: SheetExtentTable). A walk that met a BOF inside
// the sheet is not kept; nor is one the block cannot grow for.
void KeepSheetExtent(uint32_t ordinal, const ExtentWalk& walk, XlProc* proc);

// GetLastColumnAndRow for the sheet of BOUNDSHEET ordinal `ordinal`: from the
// walk kept for it when that walk began at `bof_offset` and counted blanks
// as SkipBlankExtents says now, else by walking.
uint16_t SheetLastColumnAndRow(uint32_t ordinal, uint32_t bof_offset, XlProc* proc);

}  // namespace xl
