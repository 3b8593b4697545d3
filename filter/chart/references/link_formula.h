// Link formulas: the worksheet cells a chart's AI record names.
//
// A series' values, categories and name, and some axis labels, are links
// into worksheet cells, written as a small formula of 3-D reference tokens.
// ParseThing reads such a formula through the record's cursor and appends
// one ChartCellRef per cell to a list its caller owns; the host resolves the
// cells itself (SoCellReference). Sheets are sent as section numbers
// (sheet_numbering.h); a reference to a sheet that is no section, to a
// deleted sheet or into another workbook adds nothing.
//
// Tokens read (BIFF8 / BIFF5 and BIFF7 layouts, little-endian):
//   0x3A  3-D cell   BIFF8: XTI index, row, column word (column in its low
//                    14 bits); 6 bytes. BIFF5: EXTERNSHEET index (i16,
//                    negative: this workbook), 8 reserved bytes, first and
//                    last sheet, row word (row in its low 14 bits), column
//                    (u8); 17 bytes. The cell is on the last sheet.
//   0x3B  3-D area   BIFF8: XTI index, first and last row, first and last
//                    column word; 10 bytes. BIFF5: EXTERNSHEET index, 8
//                    reserved bytes, first and last sheet, first and last
//                    row word, first and last column (u8); 20 bytes. BIFF5
//                    areas span every sheet from first to last.
//   0x3C, 0x3D       references that became errors: the walk ends
//   0x29  memory function: its u16 size is passed over, the tokens it
//                    encloses are read as part of the formula
//   other            one byte, nothing else read (0x10 union among them)
// A token that does not fit in what is left of the formula ends the walk.
//
// XlProc fields read: BiffVersion and those of sheet_numbering.h. No
// output routine is called.
#pragma once

#include <cstdint>

#include "core/common/host_records.h"

struct XlProc;

namespace xl {

struct RecCursor;

// An area of cells: first and last sheet, column and row, all inclusive.
struct ChartRefRange {
  uint32_t first_sheet;
  uint32_t first_column;
  uint32_t first_row;
  uint32_t last_sheet;
  uint32_t last_column;
  uint32_t last_row;
};
static_assert(sizeof(ChartRefRange) == 24);

// The references of one formula, in a heap block the caller owns: made by
// NewChartRefList with room for 64, grown by ParseThing, freed by
// FreeChartRefList.
struct ChartRefList {
  ChartCellRef* refs;
  uint32_t count;
  uint32_t capacity;
};

inline constexpr uint32_t kChartRefListInitial = 64;
// The most references one formula adds: one whole BIFF8 column. Cells
// beyond are not added.
inline constexpr uint32_t kMaxRefsPerFormula = 65536;

// ParseThing's result: nothing added; exactly one area and nothing else;
// anything else that added a reference.
inline constexpr uint16_t kRefsNone = 0;
inline constexpr uint16_t kRefsOneArea = 1;
inline constexpr uint16_t kRefsMixed = 2;

// False when the first block cannot be had (the list is then empty, with
// no room; ParseThing still tries to grow it).
bool NewChartRefList(ChartRefList* list);
void FreeChartRefList(ChartRefList* list);

// Cells in `range`: sheets x columns x rows, each span inclusive and 0 when
// its last lies before its first.
uint64_t RangeSize(const ChartRefRange& range);

// Reads the formula at the cursor (its u16 length, then the tokens; a
// length beyond the record is cut to it), appends the references of its
// tokens to `list`, leaves in `range` the last area added, and passes over
// the rest of the record. Returns kRefsNone, kRefsOneArea or kRefsMixed. A
// growth of the list that fails keeps the references added and ends the
// walk.
uint16_t ParseThing(RecCursor* cursor, ChartRefRange* range, ChartRefList* list, XlProc* proc);

// Appends the cells of one area on one sheet (range.first_sheet), row by
// row, columns left to right, with the list's growth and the cap of one
// formula. An area whose last row or column lies before its first adds
// nothing. False when the list could not grow (what was added stays).
bool AppendRefArea(const ChartRefRange& range, ChartRefList* list);

}  // namespace xl
