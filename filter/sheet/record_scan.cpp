// Record ids read here besides the cells:
//   ROW 0x0008, 0x0208; BOF 0x0009, 0x0209, 0x0409, 0x0809; EOF 0x000A;
//   IXFE 0x0044; OBJ 0x005D; MSODRAWING 0x00EC.
// Output routines called: SoSetAttribute(145, ...) at the EOF or the end of
// the data, and the padding and checkpoints of the section's end; OBJ and
// MSODRAWING records go to the drawing readers (filter/drawing/), which
// send the objects.
#include "filter/sheet/record_scan.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/common/host_records.h"
#include "core/common/host_types.h"
#include "core/common/so_attributes.h"
#include "core/common/so_checkpoints.h"
#include "filter/drawing/drawing_continue.h"
#include "filter/drawing/obj_records.h"
#include "filter/drawing/office_drawing_objects.h"
#include "filter/frame/base/le_load.h"
#include "filter/frame/base/open_state.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/section_end.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/walker/chart_queue.h"
#include "filter/frame/walker/extent_scan.h"
#include "filter/frame/walker/sheet_walker.h"
#include "filter/sheet/cell_index.h"
#include "filter/sheet/cell_record.h"
#include "filter/sheet/rows_columns/column_widths.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kObjTypeComment = 0x19;

// Bytes a cell record must hold behind its row and column for what its
// handler reads: the style reference (an XF index, or 3 attribute bytes in
// the BIFF2 forms) and the value or the text's length; a MULRK or MULBLANK
// one whole entry and its last-column field. FORMULA 0x0006 as in BIFF5 and
// later; its BIFF2 form holds one byte more (CellDataNeeded).
constexpr uint16_t CellDataNeededOf(uint16_t id) {
  switch (id) {
    case rec::kBlank2:
      return 3;
    case rec::kBlank:
      return 2;
    case rec::kInteger2:
    case rec::kBoolErr2:
      return 3 + 2;
    case rec::kNumber2:
      return 3 + 8;
    case rec::kLabel2:
      return 3 + 1;
    case rec::kNumber:
    case rec::kFormula3:
    case rec::kFormula:
    case rec::kFormula2:
      return 2 + 8;
    case rec::kLabel:
    case rec::kBoolErr:
    case rec::kRString:
      return 2 + 2;
    case rec::kRk:
    case rec::kLabelSst:
      return 2 + 4;
    case rec::kMulRk:
      return 6 + 2;
    case rec::kMulBlank:
      return 2 + 2;
    default:
      return 0;
  }
}

// CellDataNeededOf as a table by id up to the largest cell id: the grid asks
// it for nearly every record it reads.
constexpr auto kCellDataNeeded = [] {
  std::array<uint8_t, rec::kFormula + 1> needed{};
  for (std::size_t id = 0; id < needed.size(); ++id) {
    needed[id] = static_cast<uint8_t>(CellDataNeededOf(static_cast<uint16_t>(id)));
  }
  return needed;
}();

uint16_t CellDataNeeded(uint16_t id, const XlProc* proc) {
  if (id >= kCellDataNeeded.size()) return 0;
  if (id == rec::kFormula2 && IsBiff2CellForm(id, proc->Work.BiffVersion)) return 3 + 8;
  return kCellDataNeeded[id];
}

// Records that end the search for the next record after dropped blanks. A
// BOF among them begins a substream the scan must see: an embedded chart
// is queued there, and no substream's records are read as the sheet's.
bool StopsBlankSearch(uint16_t id) {
  switch (id) {
    case rec::kEof:
    case rec::kEndOfData:
    case rec::kBof2:
    case rec::kBof3:
    case rec::kBof4:
    case rec::kBof:
    case rec::kObj:
    case rec::kMsoDrawing:
    case rec::kRString:
    case rec::kLabelSst:
    case rec::kFormula2:
    case rec::kFormula3:
    case rec::kFormula:
    case rec::kNumber2:
    case rec::kNumber:
    case rec::kInteger2:
    case rec::kRk:
    case rec::kBoolErr2:
    case rec::kBoolErr:
    case rec::kLabel2:
    case rec::kLabel:
    case rec::kMulRk:
      return true;
    default:
      return false;
  }
}

// Once the grid has started a row beyond LastRow, blank records carry no
// content that can still show: this one and every record up to the next one
// that can (a value or text cell, a drawing object, a nested substream's
// BOF, the EOF) are dropped, and
// the reader is left at that record's header.
void DropBlanks(XlProc* proc) {
  SkipCellRest(proc);
  for (;;) {
    RecCursor next{};
    OpenRecord(&next, proc);
    if (StopsBlankSearch(next.id)) {
      SeekToOffset(next.start, proc);
      return;
    }
    SkipRecRest(&next, proc);
  }
}

void CacheRows(XlProc* proc) {
  XlData& d = proc->Data;
  RowCacheEntry templ{};
  templ.Sheet = d.SheetNumber;
  templ.Height = d.DefaultRowHeight;
  templ.Xf = 0xFFFF;
  CacheBlockOfRows(proc->Work.FileHandle, d.RecordId, d.RecordLength, &templ, proc);
  d.RecordLength = 0;
  d.RowCacheSheet = d.SheetNumber;
}

// A BOF inside the sheet: an embedded chart is queued as a later section,
// unless it stands right behind the OBJ of a chart that is not shown
// (`after_hidden_chart`); whatever the substream is, its records are
// passed over up to its EOF.
void PassOverSubstream(bool after_hidden_chart, XlProc* proc) {
  // A BOF cut short before its type is no chart's: it is passed over with
  // its substream.
  uint16_t version = 0;
  uint16_t type = 0;
  if (GetCellU16(&version, proc) == kRecShort || GetCellU16(&type, proc) == kRecShort) type = 0;
  if (type == rec::kBofChart && !after_hidden_chart) AddChtObj(proc);
  SkipCellRest(proc);
  (void)BypassChart(proc);
}

// OBJ: the object type is the third u16. A comment (type 0x19) is passed
// over here; any other object goes, from the start of the record's data,
// to the drawing reader of the file's version, which consumes the record.
// A record too short for the three words is passed over whole.
void ReadObjRecord(ObjFrame* frame, uint16_t* skipped_chart, uint32_t drawing_word, XlProc* proc) {
  XlData& d = proc->Data;
  const uint16_t length = d.RecordLength;
  uint16_t words[3] = {};
  for (uint16_t& word : words) {
    if (GetCellU16(&word, proc) == kRecShort) {
      SkipCellRest(proc);
      return;
    }
  }
  if (words[2] == kObjTypeComment) {
    SkipCellRest(proc);
    return;
  }
  MySeek(nullptr, -static_cast<int32_t>(sizeof words), kBlockSeekCur, proc);
  d.RecordLength = length;
  if (proc->Work.BiffVersion == kVersionBiff8) {
    XlGetDataForExcel8Graphic(frame, skipped_chart, drawing_word, proc);
  } else {
    XlGetDataForPreExcel8Graphic(skipped_chart, proc);
  }
}

// The frame an MSODRAWING record fills for the OBJ behind it, cleared only
// when a drawing record first needs it: the scan is entered once per cell,
// and clearing its 188 bytes on every entry costs more than the rest of
// the entry.
struct HeldFrame {
  bool ready = false;
  ObjFrame frame;
};

ObjFrame* FrameOf(HeldFrame* held) {
  if (!held->ready) {
    held->frame = ObjFrame{};
    held->ready = true;
  }
  return &held->frame;
}

// The next cell of an out-of-order sheet, from its index. Blanks of rows
// past LastRow are dropped, as in file order.
void TakeIndexedCell(const uint16_t* first, const uint16_t* last, XlProc* proc) {
  XlData& d = proc->Data;
  uint16_t entry = 0;
  if (!OpenIndexedCell(&entry, proc)) return;  // the rest of the sheet is read in file order
  if ((entry & kCellIndexBlank) != 0 &&
      static_cast<int32_t>(d.RowOpenedAt) > static_cast<int32_t>(d.LastRow)) {
    SkipCellRest(proc);
    return;
  }
  Xl5GetACell(first, last, proc);
  if (d.SheetReadMode == kReadPending) PendIndexedEntry(entry, proc);
}

}  // namespace

void Xl5GetACell(const uint16_t* first, const uint16_t* last, XlProc* proc) {
  XlData& d = proc->Data;
  const XlWorkState& w = proc->Work;
  if (d.RecordLength < 4 + CellDataNeeded(d.RecordId, proc)) {
    SkipCellRest(proc);
    return;
  }
  // The length was checked above: row and column are in the record, and
  // from a record in the buffer both come from its view.
  uint16_t row = 0;
  uint16_t column = 0;
  if (PendingHolds(4, proc)) {
    const uint8_t* at = PendingRecordView(proc).data();
    row = LoadLe16(at);
    column = LoadLe16(at + 2);
    TakePendingBytes(4, proc);
  } else if (GetCellU16(&row, proc) == kRecShort || GetCellU16(&column, proc) == kRecShort) {
    SkipCellRest(proc);
    return;
  }
  // A record beyond the sheet's last column is not part of the grid.
  if (w.OleSizeRangeMode == 0 && column > std::min(d.LastColumn, kLastTableColumn)) {
    SkipCellRest(proc);
    return;
  }
  // A record beyond the cut of a very long sheet to its print area: the rows
  // beyond the cut are not part of the grid, so the sheet reads as the same
  // sheet with those rows removed (its last kept row padded at the EOF).
  if (d.SheetCutToPrintArea != 0 && row > d.LastRow) {
    SkipCellRest(proc);
    return;
  }
  d.PendingCellRow = row;
  d.PendingCellColumn = column;
  uint32_t covered_last = d.PendingCellColumn;
  const uint16_t entry = MulEntrySize(d.RecordId);
  if (entry != 0) {
    d.MulCount = static_cast<uint16_t>((d.RecordLength - 2) / entry);
    d.MulIndex = 0;
    covered_last = d.PendingCellColumn + d.MulCount - 1u;
  }
  if (w.OleSizeRangeMode != 0) {
    if (covered_last < *first || d.PendingCellColumn > *last ||
        d.PendingCellRow < w.OleSizeRange[0]) {
      SkipCellRest(proc);
    } else {
      d.SheetReadMode = d.PendingCellRow <= w.OleSizeRange[1] ? kReadPending : kReadExhausted;
    }
    return;
  }
  // A record ahead of the cursor is pending even when none of its columns is
  // wanted: the grid walks up to it, so the rows the host sees are the same
  // whatever its window. A MULRK or MULBLANK record in the cursor's row that
  // reaches the cursor is pending even when it begins behind it: the grid
  // passes over its entries up to the cursor and delivers the rest.
  (void)first;
  (void)last;
  const bool ahead = d.PendingCellRow > d.GridRow ||
                     (d.PendingCellRow == d.GridRow &&
                      (d.PendingCellColumn >= d.GridColumn || covered_last >= d.GridColumn));
  if (ahead) {
    d.SheetReadMode = kReadPending;
  } else {
    SkipCellRest(proc);
  }
}

bool PendBufferedCell(XlProc* proc) {
  XlData& d = proc->Data;
  const XlWorkState& w = proc->Work;
  if (d.CellOrder != kCellsInOrder || d.DrawingShapeHeld != 0 || w.OleSizeRangeMode != 0) {
    return false;
  }
  const uint32_t at = d.IoBufferPosition;
  const uint32_t count = d.IoBufferCount;
  if (at + 8 > count) return false;
  const uint8_t* header = w.IoBufferData + at;
  const uint16_t id = LoadLe16(header);
  const uint16_t length = LoadLe16(header + 2);
  // The whole record in the buffer; CellDataNeeded is 0 for every record
  // that is no cell, and the header and row and column take 8 bytes.
  const uint16_t needed = CellDataNeeded(id, proc);
  if (needed == 0 || length > count - at - 4 || length < 4 + needed) return false;
  if (static_cast<int32_t>(d.RowOpenedAt) > static_cast<int32_t>(d.LastRow) &&
      rec::IsBlankCell(id)) {
    return false;  // dropped with the blanks behind it (DropBlanks)
  }
  const uint16_t row = LoadLe16(header + 4);
  const uint16_t column = LoadLe16(header + 6);
  if (column > std::min(d.LastColumn, kLastTableColumn)) return false;
  if (d.SheetCutToPrintArea != 0 && row > d.LastRow) return false;
  const uint16_t entry = MulEntrySize(id);
  const uint16_t mul_count = entry != 0 ? static_cast<uint16_t>((length - 4 - 2) / entry) : 0;
  const uint32_t covered_last = entry != 0 ? uint32_t{column} + mul_count - 1u : column;
  const bool ahead = row > d.GridRow ||
                     (row == d.GridRow && (column >= d.GridColumn || covered_last >= d.GridColumn));
  if (!ahead) return false;
  d.IoBufferPosition = static_cast<uint16_t>(at + 8);
  d.RecordId = id;
  d.RecordLength = static_cast<uint16_t>(length - 4);
  d.PendingCellRow = row;
  d.PendingCellColumn = column;
  if (entry != 0) {
    d.MulCount = mul_count;
    d.MulIndex = 0;
  }
  d.DrawingCarry = 0;  // as behind every record but an MSODRAWING or CONTINUE
  d.SheetReadMode = kReadPending;
  return true;
}

void Xl5GetEOFData(const uint16_t* first, const uint16_t* last, PadCellRecord* pad, int16_t* result,
                   XlProc* proc) {
  XlData& d = proc->Data;
  SkipCellRest(proc);
  ReleaseCellIndex(proc);
  // The open row ends here and its wanted columns from the cursor on are
  // padded. A row is open when a position of it was produced, or, with a
  // window that starts right of column 0, when a cell record of the row was
  // read, wanted or not: the rows the host sees are then the same whatever
  // its window.
  const bool row_open =
      d.GridColumn > *first || (d.GridColumn != 0 && d.PendingCellRow == d.GridRow);
  if (row_open) {
    SoSetAttribute(kSoAttrRowEnd, kSoRowEndKind,
                   GetRowHeight(d.GridRow, proc->Work.FileHandle, proc), 0, proc);
  }
  // Noted before the walker moves the cursor on to the next section.
  const uint32_t pad_from = row_open ? d.GridColumn : uint32_t{*last} + 1;
  if (proc->Work.OleSizeRangeMode != 0) {
    *result = static_cast<int16_t>(EndOfFilePaddedFrom(pad_from, *last, pad, proc));
    return;
  }
  if (IsWorkbookVersion(proc->Work.BiffVersion) && GotoNextXL5Sheet(proc) != 0) {
    d.SheetReadMode = kReadScan;
    *result = static_cast<int16_t>(EndOfSectionPaddedFrom(pad_from, *last, pad, proc));
    return;
  }
  if (!QueuedChartLeft(proc)) {
    d.EmbeddedChartActive = 0;
    d.SheetReadMode = kReadExhausted;
    *result = static_cast<int16_t>(EndOfFilePaddedFrom(pad_from, *last, pad, proc));
    return;
  }
  d.EmbeddedChartActive = 1;
  d.SheetReadMode = kReadScan;
  (void)TakeQueuedChart(proc);
  EndOfSectionPaddedFrom(pad_from, *last, pad, proc);
  *result = kVwEnd;
}

uint16_t Xl5GetNewData(const uint16_t* first, const uint16_t* last, PadCellRecord* pad,
                       int16_t* result, XlProc* proc) {
  XlData& d = proc->Data;
  // Shared with the drawing-object readers of this call: set by a chart
  // object that was passed over, so that its BOF is not queued; and the
  // frame and drawing word an MSODRAWING record fills for the OBJ behind it.
  uint16_t skipped_chart = 0;
  HeldFrame frame;
  uint32_t drawing_word = 0;
  // Whether a CONTINUE here carries drawing data (BIFF8).
  DrawingFollow follow{};
  const bool biff8 = proc->Work.BiffVersion == kVersionBiff8;
  // A shape the support filter returned after the host interrupted it.
  if (d.DrawingShapeHeld != 0) {
    frame.frame = d.DrawingShapeFrame;
    frame.ready = true;
    drawing_word = d.DrawingShapeBlip;
    d.DrawingShapeHeld = 0;
  }
  while (d.SheetReadMode == kReadScan) {
    if (d.CellOrder == kCellsOutOfOrder) {
      const CellIndexState state = PrepareCellIndex(proc);
      if (state == CellIndexState::kFailed) {
        MyCloseFile(proc);
        SoAbort(kAbortFileClosed, proc);
        *result = kVwNoMemory;
        return 1;
      }
      if (state == CellIndexState::kReady) {
        TakeIndexedCell(first, last, proc);
        continue;
      }
    }
    OpenCellRecord(proc);
    // A hidden chart's substream is the record right behind its OBJ: the
    // flag that OBJ set covers that one record and no later chart BOF (a
    // hidden chart without a substream must not cost the next chart its
    // section).
    const bool after_hidden_chart = skipped_chart != 0;
    skipped_chart = 0;
    if (d.CellOrder == kCellsIndexDone &&
        (IsGridCellRecord(d.RecordId) || d.RecordId == rec::kRow2 || d.RecordId == rec::kRow)) {
      // Delivered through the index, or cached when it was built.
      SkipCellRest(proc);
      continue;
    }
    if (d.RecordId != rec::kContinue) {
      NoteOtherRecord(&follow, rec::IsBof(d.RecordId));
      if (d.RecordId != rec::kMsoDrawing) d.DrawingCarry = 0;
    }
    switch (d.RecordId) {
      case rec::kEndOfData:
        // A file cut short inside its sheet: the cells it holds went out,
        // and the sheet ends here as at its EOF.
      case rec::kEof:
        Xl5GetEOFData(first, last, pad, result, proc);
        return 1;
      case rec::kBlank2:
      case rec::kBlank:
      case rec::kMulBlank:
        if (static_cast<int32_t>(d.RowOpenedAt) <= static_cast<int32_t>(d.LastRow)) {
          Xl5GetACell(first, last, proc);
        } else {
          DropBlanks(proc);
        }
        break;
      case rec::kInteger2:
      case rec::kNumber2:
      case rec::kNumber:
      case rec::kLabel2:
      case rec::kLabel:
      case rec::kBoolErr2:
      case rec::kBoolErr:
      case rec::kFormula2:
      case rec::kFormula3:
      case rec::kFormula:
      case rec::kRk:
      case rec::kRString:
      case rec::kLabelSst:
      case rec::kMulRk:
        Xl5GetACell(first, last, proc);
        break;
      case rec::kRow2:
      case rec::kRow:
        CacheRows(proc);
        break;
      case rec::kBof2:
      case rec::kBof3:
      case rec::kBof4:
      case rec::kBof:
        PassOverSubstream(after_hidden_chart, proc);
        break;
      case rec::kIxfe: {
        // An IXFE cut short sets XF 0 for the cell behind it.
        uint16_t xf = 0;
        if (GetCellU16(&xf, proc) == kRecShort) xf = 0;
        d.CellXfIndex = xf;
        SkipCellRest(proc);
        break;
      }
      case rec::kObj:
        ReadObjRecord(FrameOf(&frame), &skipped_chart, drawing_word, proc);
        // The shape was this object's: the next one starts without it.
        frame.ready = false;
        drawing_word = 0;
        if (biff8) NoteObjRecord(&follow);
        break;
      case rec::kTxo:
        if (biff8) {
          NoteTxo(&follow, proc);
        } else {
          SkipCellRest(proc);
        }
        break;
      case rec::kContinue:
        if (!biff8 || !ContinueCarriesDrawing(&follow, proc)) {
          SkipCellRest(proc);
          break;
        }
        [[fallthrough]];
      case rec::kMsoDrawing:
        if (biff8) NoteDrawingRecord(&follow);
        if (Xl5GetMSDrawingObject(FrameOf(&frame), &drawing_word, *first, *last, proc) != 0) {
          *result = 0;
          return 1;
        }
        break;
      default:
        SkipCellRest(proc);
        break;
    }
  }
  return 0;
}

}  // namespace xl
