// The cell index of a sheet whose cell records are not in (row, column)
// order.
//
// Some writers lay out a range of blanks first and write the values after
// it, write the cells of a row after those of later rows, or a cell after
// one right of it in its row. The grid walks the sheet in (row, column)
// order and takes the cell records in the order they come, so a record for
// a position it has passed would be lost. The extent scan notes such a sheet
// (CellOrder kCellsOutOfOrder, filter/frame/walker/extent_scan.h); its cells
// then come through this index: one entry per cell (a MULRK or MULBLANK
// record gives one per column it covers), sorted by (row, column), built
// once per section from the section's first record to the sheet's EOF, the
// sheet's ROW records (those ahead of that record too) going into the row
// cache on the way. Where two
// records give the same cell the later one holds, but a blank never
// replaces a value. After the last entry the rest of the sheet is read in
// file order with its cell records passed over: embedded charts are queued
// and the EOF ends the section as in any sheet.
//
// The index lives in the working state. A saved position names the entry
// the grid takes next (CellIndexNext) and the reader's place in its record;
// a position restored where the index is missing or belongs to another
// section has it built again from CellIndexFrom the same way. Sheets in
// order never build it.
#pragma once

#include <cstdint>

#include "filter/tables/record_ids.h"

struct XlProc;

namespace xl {

// Bits of CellIndexEntry::Entry besides the entry number.
inline constexpr uint16_t kCellIndexBlank = 0x4000;  // a BLANK or MULBLANK cell
inline constexpr uint16_t kCellIndexEntryMask = 0x3FFF;

// Entries an index may hold: more are taken for damage, and the sheet is
// read in file order (or, on a rebuild, the open is released).
inline constexpr uint32_t kCellIndexLimit = 1u << 25;

enum class CellIndexState : uint8_t {
  kReady,    // the grid takes the cells through the index
  kInOrder,  // the grid reads the cell records in file order
  kFailed,   // a restored position's index could not be built again
};

// Called where the grid looks for the next cell record. For a sheet of
// CellOrder kCellsOutOfOrder, builds the index unless the working state
// holds this section's. A first build that finds no memory (or more than
// kCellIndexLimit cells) sets CellOrder to kCellsInOrder and leaves the
// reader where it was: the sheet is read as today, in file order. A rebuild
// for a restored position that fails gives kFailed.
CellIndexState PrepareCellIndex(XlProc* proc);

// True while the working index is the one built for the current section
// from CellIndexFrom: the grid goes on through it without building again.
bool CellIndexHeld(const XlProc* proc);

// Opens the record of the next entry as the pending record (RecordId,
// RecordLength; the reader behind its header), sets CellXfIndex to what a
// read in file order holds there, and gives the entry word. False after the last entry:
// CellOrder becomes kCellsIndexDone and the reader goes back to
// CellIndexFrom.
bool OpenIndexedCell(uint16_t* entry, XlProc* proc);

// After Xl5GetACell left a MULRK or MULBLANK record from the index pending:
// its entry `entry` becomes the pending cell and the record's last one.
void PendIndexedEntry(uint16_t entry, XlProc* proc);

// Whether the grid takes records of this id as cells: the value cells, the
// blanks and MULRK.
inline constexpr bool IsGridCellRecord(uint16_t id) {
  return rec::IsValueCell(id) || rec::IsBlankCell(id) || id == rec::kMulRk;
}

}  // namespace xl
