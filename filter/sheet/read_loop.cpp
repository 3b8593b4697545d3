// The grid cursor (XlData): GridRow and GridColumn, the position being
// produced; the pending cell record (RecordId, RecordLength, PendingCellRow,
// PendingCellColumn, MulCount, MulIndex) and SheetReadMode; LastEmittedColumn,
// the column of the last cell delivered in the row; RowOpenedAt, the row the
// current row started as. All of it survives between calls, so a call can
// stop after any position and the next one, from a saved position or not,
// goes on with the next position and sends no cell twice.
//
// Every wanted position is produced exactly once: a MULRK or MULBLANK record
// that begins left of the wanted columns or of the cursor is passed over
// entry by entry up to the cursor, and its entries from there on are
// delivered.
//
// Output routines called here: SoQueryHost(1), SoSetAttribute 146 (row
// flags) and 145 (row end), SoBeginEmptyCell, SoCheckpoint 4 and 11; the
// merged ranges, the cell handlers and the section's end call the rest.
#include "filter/sheet/read_loop.h"

#include <algorithm>
#include <array>

#include "core/common/host_records.h"
#include "core/common/host_types.h"
#include "core/common/so_attributes.h"
#include "core/common/so_checkpoints.h"
#include "core/common/so_codes.h"
#include "filter/drawing/support_filter_run.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/section_end.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/cell_record.h"
#include "filter/sheet/merged_cells.h"
#include "filter/sheet/record_scan.h"
#include "filter/sheet/rows_columns/column_widths.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "filter/sheet/text_cells.h"
#include "filter/sheet/value_cells.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint32_t kAllColumns = 0xFFFF0000;  // first 0, last 0xFFFF
// The grid's last column (IV): a window that reaches past it ends there.
// Column 256 is counted by the extent scans and has a column-table entry,
// but no version's grid shows it.
constexpr uint16_t kLastGridColumn = 255;
constexpr uint32_t kPadRecordSize = 40;

struct Window {
  uint16_t first;
  uint16_t last;
};

// The columns the host wants, cut to the grid's. A host that does not
// answer gets every column. An OLESIZE range widens the wanted columns and
// its own rows to the sheet's.
Window WantedColumns(XlProc* proc) {
  uint32_t answer = kAllColumns;
  SoQueryHost(kQueryWantedColumns, &answer, proc);
  Window w{static_cast<uint16_t>(answer & 0xFFFF),
           std::min(static_cast<uint16_t>(answer >> 16), kLastGridColumn)};
  XlWorkState& work = proc->Work;
  if (work.OleSizeRangeMode != 0) {
    uint16_t* range = work.OleSizeRange;
    const XlData& d = proc->Data;
    w.last = std::max(w.last, range[3]);
    w.first = std::min(w.first, range[2]);
    range[1] = std::max(range[1], static_cast<uint16_t>(d.LastRow & 0xFFFF));
    if (range[0] > d.DimFirstRow) range[0] = static_cast<uint16_t>(d.DimFirstRow);
  }
  return w;
}

// The handler of each cell record, by a slot number so that the table by
// record id stays one byte an entry; slot 0 is a record id without one.
using CellHandlerFn = uint16_t (*)(XlProc*);

uint16_t NoCellHandler(XlProc* /*proc*/) { return 0; }

constexpr std::array<CellHandlerFn, 11> kCellHandlers = {
    NoCellHandler, DoXLBlank, DoXLInt,   DoXLNumber,  DoXLLabel,  DoXLBool,
    DoXLFormula,   DoXLRK,    DoXLMulRK, DoXLRString, DoSSTString};

constexpr uint8_t CellHandlerSlot(uint16_t id) {
  switch (id) {
    case rec::kBlank2:
    case rec::kBlank:
    case rec::kMulBlank:
      return 1;
    case rec::kInteger2:
      return 2;
    case rec::kNumber2:
    case rec::kNumber:
      return 3;
    case rec::kLabel2:
    case rec::kLabel:
      return 4;
    case rec::kBoolErr2:
    case rec::kBoolErr:
      return 5;
    case rec::kFormula2:
    case rec::kFormula3:
    case rec::kFormula:
      return 6;
    case rec::kRk:
      return 7;
    case rec::kMulRk:
      return 8;
    case rec::kRString:
      return 9;
    case rec::kLabelSst:
      return 10;
    default:
      return 0;
  }
}

// CellHandlerSlot as a table by id up to the largest cell id: one load per
// delivered cell instead of a tree of comparisons.
constexpr auto kCellHandlerSlots = [] {
  std::array<uint8_t, rec::kFormula + 1> slots{};
  for (std::size_t id = 0; id < slots.size(); ++id) {
    slots[id] = CellHandlerSlot(static_cast<uint16_t>(id));
  }
  return slots;
}();

uint16_t CellHandler(XlProc* proc) {
  const uint16_t id = proc->Data.RecordId;
  if (id >= kCellHandlerSlots.size()) return 0;
  return kCellHandlers[kCellHandlerSlots[id]](proc);
}

bool IsMul(uint16_t id) { return MulEntrySize(id) != 0; }

// After an entry of a MULRK or MULBLANK record was sent or passed over: the
// next entry becomes the pending cell, or after the last one the record ends.
void NextMulEntry(XlProc* proc) {
  XlData& d = proc->Data;
  ++d.MulIndex;
  if (d.MulIndex < d.MulCount) {
    ++d.PendingCellColumn;
  } else {
    SkipCellRest(proc);  // the last-column field, and whatever an odd writer added
    d.SheetReadMode = kReadScan;
  }
}

// Passes over the pending entry of a MULRK or MULBLANK record without output.
void PassOverMulEntry(XlProc* proc) {
  XlWorkState& w = proc->Work;
  // MulCount counts only the entries the record holds whole (Xl5GetACell),
  // so these reads are in the record; were one short, the entry's value
  // would read as 0 and the walk go on to the next entry all the same.
  if (proc->Data.RecordId == rec::kMulRk) {
    uint16_t xf = 0;
    uint32_t rk = 0;
    if (GetCellU16(&xf, proc) == kRecShort || GetCellU32(&rk, proc) == kRecShort) rk = 0;
    w.MulValue = rk;
  } else {
    uint16_t xf = 0;
    if (GetCellU16(&xf, proc) == kRecShort) xf = 0;
    w.MulValue = xf;
  }
  NextMulEntry(proc);
}

// Passes over the pending record, or its pending entry, without output.
void PassOverPending(XlProc* proc) {
  if (IsMul(proc->Data.RecordId)) {
    PassOverMulEntry(proc);
    return;
  }
  SkipCellRest(proc);
  proc->Data.SheetReadMode = kReadScan;
}

bool PendingBehindCursor(const XlData& d) {
  return d.PendingCellRow < d.GridRow ||
         (d.PendingCellRow == d.GridRow && d.PendingCellColumn < d.GridColumn);
}

// A MULRK or MULBLANK record in the cursor's row whose entries reach the
// cursor: its entries behind the cursor are passed over. True when it did.
bool AlignMulToCursor(XlProc* proc) {
  XlData& d = proc->Data;
  if (!IsMul(d.RecordId) || d.PendingCellRow != d.GridRow) return false;
  const uint32_t covered_last = d.PendingCellColumn + (d.MulCount - d.MulIndex) - 1u;
  if (d.MulIndex >= d.MulCount || covered_last < d.GridColumn) return false;
  while (d.SheetReadMode == kReadPending && d.PendingCellColumn < d.GridColumn) {
    PassOverMulEntry(proc);
  }
  return true;
}

// The pending record lies behind the cursor at the start of a pass: what of
// it can still be delivered stays pending, the rest is passed over.
void DropPendingBehindCursor(XlProc* proc) {
  XlData& d = proc->Data;
  if (d.SheetReadMode == kReadScan || !PendingBehindCursor(d)) return;
  if (AlignMulToCursor(proc)) return;
  SkipCellRest(proc);
  d.SheetReadMode = kReadScan;
}

// The row-cache entry of the cursor's row, looked up once for the run of
// empty positions that follows in the row: a sheet whose only cell lies far
// out makes the grid send millions of empty positions, and a search per
// position would cost more than all the rest of them. Only the scan changes
// the row cache within a call, so it makes the entry stale.
struct RowAtCursor {
  bool known = false;
  uint32_t row = 0;
  RowCacheEntry entry{};
};

const RowCacheEntry& RowInfoAtCursor(RowAtCursor* at, XlProc* proc) {
  const uint32_t row = proc->Data.GridRow;
  if (!at->known || at->row != row) {
    at->entry = GetRowInfo(proc->Work.FileHandle, row, proc);
    at->row = row;
    at->known = true;
  }
  return at->entry;
}

// An empty position: the row's style when its ROW record names an XF, else
// the column's default style. Returns whether the position counts.
bool SendEmptyPosition(RowAtCursor* at, XlProc* proc) {
  const XlData& d = proc->Data;
  const RowCacheEntry& row = RowInfoAtCursor(at, proc);
  if (row.RowFlags != 0) SoSetAttribute(kSoAttrRowFlags, row.RowFlags, 0, 0, proc);
  if (d.PendingCellRow <= d.LastRow) {
    if (row.Xf != kNoRowXf) {
      SoBeginEmptyCell(1, kCellStyleGiven, row.Xf | kStyleTag, 0, proc);
    } else if (const uint32_t style = ColumnDefaultStyle(d.GridColumn, proc);
               style == kNoColumnStyle) {
      SoBeginEmptyCell(1, 0, 0, 0, proc);
    } else {
      SoBeginEmptyCell(1, kCellStyleGiven, style, 0, proc);
    }
  }
  if (d.SheetHasObjects != 0) return SoCheckpoint(kCheckpointTableEntry, 0, proc) != 0;
  return true;
}

// Delivers the pending cell at the cursor. Returns whether the position counts.
bool DeliverPending(XlProc* proc) {
  XlData& d = proc->Data;
  d.LastEmittedColumn = d.PendingCellColumn;
  const bool counted = CellHandler(proc) != 0;
  if (IsMul(d.RecordId)) {
    NextMulEntry(proc);
  } else {
    // A record id without a handler is passed over.
    SkipCellRest(proc);
    d.SheetReadMode = kReadScan;
  }
  return counted;
}

// Moves the cursor on; after the row's last wanted column the row ends.
void Advance(uint16_t last, uint16_t last_column, XlProc* proc) {
  XlData& d = proc->Data;
  ++d.GridColumn;
  if (d.GridColumn > last_column || d.GridColumn > last) {
    SoSetAttribute(kSoAttrRowEnd, kSoRowEndKind,
                   GetRowHeight(d.GridRow, proc->Work.FileHandle, proc), 0, proc);
    ++d.GridRow;
    d.GridColumn = 0;
    d.LastEmittedColumn = kNoColumn;
    d.RowOpenedAt = d.GridRow;
  }
}

// No column is wanted: the sheet's records are read up to its EOF without
// output, and the section ends there as at every EOF.
int32_t PassOverUnwantedSheet(Window w, PadCellRecord* pad, XlProc* proc) {
  XlData& d = proc->Data;
  for (;;) {
    if (d.SheetReadMode == kReadExhausted) {
      return HandleEOF(w.first, w.last, d.GridColumn, d.GridRow, pad, proc);
    }
    if (d.SheetReadMode != kReadScan) PassOverPending(proc);
    int16_t result = 0;
    if (d.SheetReadMode == kReadScan && Xl5GetNewData(&w.first, &w.last, pad, &result, proc) != 0) {
      return result;
    }
  }
}

// The range of an OLESIZE sheet is exhausted: the open row ends and the
// file ends with it.
int32_t EndOfRange(Window w, PadCellRecord* pad, XlProc* proc) {
  const XlData& d = proc->Data;
  if (d.GridColumn > w.first) {
    SoSetAttribute(kSoAttrRowEnd, kSoRowEndKind,
                   GetRowHeight(d.GridRow, proc->Work.FileHandle, proc), 0, proc);
  }
  return HandleEOF(w.first, w.last, d.GridColumn, d.GridRow, pad, proc);
}

}  // namespace

int32_t StreamReadSheet(XlProc* proc) {
  PadCellRecord pad{kPadRecordSize, 0};
  if (EndOfFilePending(proc)) return ResumeEOF(&pad, proc);
  // A continued support-filter run that wants another run ends this read:
  // the host calls again.
  if (proc->Work.SupportFilterOpen != 0 && RunSupportFilter(&proc)) return 0;
  SendMergedCells(proc);

  XlData& d = proc->Data;
  Window w = WantedColumns(proc);
  // Columns 0 to 256 exist in every version; the column tables end there.
  const uint16_t last_column = std::min(d.LastColumn, kLastTableColumn);
  // A sheet none of whose columns is wanted ends as at its EOF: the next
  // sheet may well have cells in the wanted columns.
  if (w.first > w.last || w.first > last_column) return PassOverUnwantedSheet(w, &pad, proc);
  w.last = std::min(w.last, last_column);

  RowAtCursor row_at_cursor;
  for (;;) {
    DropPendingBehindCursor(proc);
    bool counted = false;
    if (d.GridColumn >= w.first && d.GridColumn <= w.last) {
      if (d.SheetReadMode == kReadExhausted) return EndOfRange(w, &pad, proc);
      if (d.SheetReadMode == kReadScan) {
        // The scan leaves a record pending (mode 2), or finds the range of
        // an OLESIZE sheet exhausted (mode 3): this position is still
        // produced, the loop ends at the next pass.
        int16_t result = 0;
        row_at_cursor.known = false;
        if (!PendBufferedCell(proc) && Xl5GetNewData(&w.first, &w.last, &pad, &result, proc) != 0) {
          return result;
        }
        if (d.SheetReadMode == kReadPending && PendingBehindCursor(d)) AlignMulToCursor(proc);
        if (d.SheetReadMode == kReadScan) continue;
      } else if (d.SheetReadMode == kReadPending && proc->Work.OleSizeRangeMode != 0) {
        // An OLESIZE sheet passes over what lies outside the wanted columns
        // at once. Elsewhere a pending record outside them stays pending: it
        // holds the cursor until the grid has walked up to it (or past it,
        // when the record is passed over), so the rows are the same
        // whatever the window.
        const uint16_t column = static_cast<uint16_t>(d.PendingCellColumn & 0xFFFF);
        if (column < w.first || column > w.last) {
          PassOverPending(proc);
          continue;
        }
      }
      // A record fresh from the scan behind the cursor (OLESIZE sheets, whose
      // scan does not compare the cursor): the cursor steps back to it.
      if (d.PendingCellRow == d.GridRow && d.GridColumn > d.PendingCellColumn &&
          d.PendingCellColumn != d.LastEmittedColumn) {
        d.GridColumn = d.PendingCellColumn;
      }
      if (d.PendingCellRow == d.GridRow && d.PendingCellColumn == d.GridColumn) {
        counted = DeliverPending(proc);
      } else {
        counted = SendEmptyPosition(&row_at_cursor, proc);
      }
    }
    Advance(w.last, last_column, proc);
    if (counted && SoCheckpoint(kCheckpointAfterCell, 0, proc) == kCheckpointStop) return 0;
  }
}

}  // namespace xl
