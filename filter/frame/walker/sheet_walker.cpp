// The sheet walker, GotoNextXL5Sheet, and its companions FindStandardWidth,
// BypassChart and CheckForAnotherChart.
//
// A BIFF5/BIFF8 workbook is read as one section per worksheet with content
// and per chart sheet. The globals pass (globals_pass.cpp, sheet_prescan.cpp)
// fixed each BOUNDSHEET's kind; the walker goes through the BOUNDSHEET
// records in order and, for each one of a section kind (1, 2, 7, 8), runs
// the section-start scan over the sheet's substream. The scan notes what the
// section start sends before the content (page setup, margins, header and
// footer, page breaks, column and row defaults, extent) and stops where the
// content begins: the first value cell, the first shown supported drawing
// object, or the first chart record of a chart sheet. A sheet whose scan
// finds no start is passed by (see Decide).
//
// Records of the section-start scan (BIFF5, BIFF8 sheet substreams):
//   BOF 0x0809                the sheet's type; a nested chart BOF ahead of
//                             the content is queued (AddChtObj) and passed over
//   EOF 0x000A, end of data   no start
//   DIMENSIONS 0x0200         declared extent, when the extent scan found none
//   BLANK 0x0201, MULBLANK 0x00BE   the content's first record; the scan goes on
//   BLANK 0x0001, IXFE 0x0044 (BIFF2 records some BIFF5/BIFF8 streams carry) likewise
//   value cells, MULRK 0x00BD       the content starts here
//   ROW 0x0208                the run of ROW records goes to the row cache
//   INDEX 0x020B              row count; STANDARDWIDTH after the last DBCELL
//   REFMODE 0x000F, HEADER 0x0014, FOOTER 0x0015, VERTICALPAGEBREAKS 0x001A,
//   HORIZONTALPAGEBREAKS 0x001B, COLWIDTH 0x0024, COLINFO 0x007D,
//   DEFAULTROWHEIGHT 0x0025/0x0225, MERGEDCELLS 0x00E5   offsets and values
//   margins 0x0026-0x0029, PRINTHEADERS 0x002A, PRINTGRIDLINES 0x002B,
//   WSBOOL 0x0081, SETUP 0x00A1   page setup (sheet_setup.cpp)
//   OBJ 0x005D, MSODRAWING 0x00EC   a shown supported object starts the content
//   EXTERNCOUNT 0x0016, EXTERNSHEET 0x0017, 0x0030, FONT 0x0031/0x0231,
//   0x0032, PALETTE 0x0092, UNITS 0x1001, CHART 0x1002, SERIESLIST 0x1016,
//   BEGIN 0x1033              a chart sheet's content starts here
// and, once the section is chosen, HLINK 0x01B8 (listed) and MERGEDCELLS
// (sheet_lookahead.cpp).
//
// Fields written: CurrentBoundSheet, SheetNumber, RescanSheet,
// SheetChartsDone, SectionBofType, SectionDataOffset, ChartStreamOffset,
// SheetReadMode, SheetHasObjects, MergedCellsOffset, ColumnRecordsOffset,
// HeaderRecordOffset, FooterRecordOffset, HeaderFooterPending,
// DefaultRowHeight, DimFirstRow, LastRow, DimFirstColumn, LastColumn,
// GridRow, GridColumn, LastEmittedColumn, RowOpenedAt, RecordLength,
// CellOrder, CellIndexNext, CellIndexFrom (Data);
// the page-setup fields (SectionData); RefMode, SheetName, SheetNameLength,
// HyperlinkList (Work). No output routine is called.
//
// Invariants:
//   1. Every sheet the walker looks at starts from the same state: the
//      per-section reset, and the values a section inherits from the one
//      before it (paper, page order, row height, reference mode, DIMENSIONS
//      firsts) as they stood when the call began. A sheet the walker passes
//      by leaves nothing behind.
//   2. Every walk ends at its own end record, at the end of the data (record
//      id 0xFFFF) or, for the BOUNDSHEET walk, at the globals' EOF.
//   3. SheetNumber counts each BOUNDSHEET of a section kind once, in order,
//      whether the walker makes it a section or passes it by: it is the
//      numbering chart link formulas use.
//   4. An embedded chart is queued once: by the walker when it stands ahead
//      of the content's first record, otherwise by the worksheet read loop,
//      which starts at that record.
#include "filter/frame/walker/sheet_walker.h"

#include <algorithm>

#include "core/common/block_file.h"
#include "filter/format/charsets.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/sheet_kinds.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/base/xllm_list.h"
#include "filter/frame/walker/chart_queue.h"
#include "filter/frame/walker/drawing_anchor.h"
#include "filter/frame/walker/extent_scan.h"
#include "filter/frame/walker/object_support.h"
#include "filter/frame/walker/sheet_setup.h"
#include "filter/frame/walker/sheet_verdict.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint32_t kNoColumn = 0xFFFFFFFF;

// What a section takes over from the section before it when its own sheet
// does not set it, as it stood when the call began.
struct Inherited {
  uint32_t paper_width;
  uint32_t paper_height;
  uint32_t page_order;
  uint16_t default_row_height;
  uint16_t ref_mode;
  uint32_t dim_first_row;
  uint16_t dim_first_column;
};

Inherited Remember(const XlProc* proc) {
  return {proc->SectionData.PaperWidth, proc->SectionData.PaperHeight,
          proc->SectionData.PageOrder,  proc->Data.DefaultRowHeight,
          proc->Work.RefMode,           proc->Data.DimFirstRow,
          proc->Data.DimFirstColumn};
}

// The per-section reset, run for every sheet the walker looks at: a sheet
// it passes by must not hand its header, footer, merged cells, columns,
// page breaks, margins, print flags or extent to the next one.
void ResetSection(const Inherited& inherited, XlProc* proc) {
  XlData& d = proc->Data;
  XlSectionData& s = proc->SectionData;
  XlWorkState& w = proc->Work;
  d.LastEmittedColumn = d.RowOpenedAt = d.PendingCellRow = kNoColumn;
  d.LastColumn = 0;
  d.LastRow = 0;
  d.MergedCellsOffset = 0;
  d.GridRow = d.GridColumn = 0;
  d.RecordLength = 0;
  d.ColumnRecordsOffset = 0;
  d.SectionDataOffset = 0;
  d.HeaderRecordOffset = d.FooterRecordOffset = 0;
  d.HeaderFooterPending = 0;
  d.SheetHasObjects = 0;
  d.CellOrder = kCellsInOrder;
  d.CellIndexNext = d.CellIndexFrom = 0;
  ResetPageSetup(proc);
  w.SheetName[0] = 0;
  w.SheetNameLength = 0;
  w.WalkedBoundSheet = 0;

  s.PaperWidth = inherited.paper_width;
  s.PaperHeight = inherited.paper_height;
  s.PageOrder = inherited.page_order;
  d.DefaultRowHeight = inherited.default_row_height;
  w.RefMode = inherited.ref_mode;
  d.DimFirstRow = inherited.dim_first_row;
  d.DimFirstColumn = inherited.dim_first_column;

  // Links listed for a section that was never started (a second call
  // without a section start between, as the OLESIZE positioning makes)
  // belong to no section any more.
  if (w.HyperlinkList != nullptr) XLLMRemoveAllItems(w.HyperlinkList);
}

// Walks the BOUNDSHEET records from BoundSheetOffset to the one of ordinal
// CurrentBoundSheet, or the first after it whose kind is a section kind
// (CurrentBoundSheet follows). True with `cursor` open on that record, its
// header read; false at the globals' EOF, the end of the data, or past the
// last BOUNDSHEET. A rescan chooses the same sheet without counting it again.
// The walk resumes at the BOUNDSHEET chosen last (StartBoundSheetWalk).
bool ChooseSheet(bool rescan, RecCursor* cursor, XlProc* proc) {
  XlData& d = proc->Data;
  uint16_t ordinal = StartBoundSheetWalk(d.CurrentBoundSheet, proc);
  for (;;) {
    if (d.CurrentBoundSheet == 0 || d.CurrentBoundSheet > d.BoundSheetCount) return false;
    OpenRecord(cursor, proc);
    if (cursor->id == rec::kEof || cursor->id == rec::kEndOfData) return false;
    if (cursor->id == rec::kBoundSheet && ++ordinal == d.CurrentBoundSheet) {
      if (IsSection(SheetKindOf(ordinal, proc))) {
        d.ChosenBoundSheet = ordinal;
        d.ChosenBoundSheetOffset = cursor->start;
        if (!rescan) d.SheetNumber = static_cast<uint16_t>(d.SheetNumber + 1);
        return true;
      }
      d.CurrentBoundSheet = static_cast<uint16_t>(d.CurrentBoundSheet + 1);
    }
    SkipRecRest(cursor, proc);
  }
}

// A BOUNDSHEET type word whose sheet has its name read: a worksheet or a
// chart sheet that is not very hidden.
bool IsNamedSheet(uint16_t type_word) {
  const uint16_t sheet_type = type_word & rec::kSheetTypeMask;
  return (sheet_type == rec::kSheetTypeWorksheet || sheet_type == rec::kSheetTypeChart) &&
         (type_word & rec::kVisibilityMask) != rec::kVisibilityVeryHidden;
}

// The BOUNDSHEET's name after its offset and type word. BIFF8: u8 count, u8
// options (bit 0: 16-bit characters), characters; BIFF5: u8 count, 8-bit
// characters in the workbook's code page, where a lead byte of a double-byte
// set and its trail byte are one character, kept as (lead << 8) | trail. At
// most 31 characters are kept; a name that the record's length cuts short
// keeps what it holds.
void ReadSheetName(RecCursor* cursor, XlProc* proc) {
  XlWorkState& w = proc->Work;
  const bool biff8 = w.BiffVersion == kVersionBiff8;
  uint8_t count = 0, options = 0;
  if (GetRecU8(cursor, &count, proc) != 0) return;
  if (biff8 && GetRecU8(cursor, &options, proc) != 0) return;
  const bool wide = biff8 && (options & 0x01) != 0;
  uint32_t n = 0;
  for (uint32_t read = 0; read < count && n < kSheetNameMax; ++n) {
    uint16_t unit = 0;
    if (wide) {
      if (GetRecU16(cursor, &unit, proc) != 0) break;
      read += 1;
    } else {
      uint8_t byte = 0;
      if (GetRecU8(cursor, &byte, proc) != 0) break;
      read += 1;
      unit = byte;
      uint8_t trail = 0;
      if (!biff8 && read < count && XLIsLeadByte(w.WorkbookCharset, byte) == 1 &&
          GetRecU8(cursor, &trail, proc) == 0) {
        unit = static_cast<uint16_t>(byte << 8 | trail);
        read += 1;
      }
    }
    w.SheetName[n] = unit;
  }
  w.SheetName[n] = 0;
  w.SheetNameLength = static_cast<uint16_t>(n);
}

// The section-start scan of one sheet.
struct SheetScan {
  uint16_t type = 0;  // type word of the sheet's own BOF
  bool own_bof_seen = false;
  bool has_rows = true;         // an INDEX may say the sheet has no rows
  bool starts_at_cell = false;  // the content starts at a value cell
  uint16_t charts_ahead = 0;    // embedded charts met before the content's first record
  uint16_t charts_seen = 0;     // embedded charts met at all
  bool ended_at_eof = false;
  uint32_t end_offset = 0;  // header offset of the EOF that ended the scan
};

// A start found at the record `cursor` is on: the reader goes back to
// `reader_at`.
void StartHere(const RecCursor& cursor, uint32_t reader_at, XlProc* proc) {
  XlData& d = proc->Data;
  d.SheetReadMode = kSheetScanFound;
  SeekToOffset(reader_at, proc);
  NoteFirst(&d.SectionDataOffset, cursor.start);
}

// First row and row limit: u32 each in BIFF8, u16 each before.
bool ReadRowPair(RecCursor* cursor, uint32_t* first, uint32_t* limit, XlProc* proc) {
  if (proc->Work.BiffVersion == kVersionBiff8) {
    return GetRecU32(cursor, first, proc) == 0 && GetRecU32(cursor, limit, proc) == 0;
  }
  uint16_t first16 = 0, limit16 = 0;
  if (GetRecU16(cursor, &first16, proc) != 0 || GetRecU16(cursor, &limit16, proc) != 0)
    return false;
  *first = first16;
  *limit = limit16;
  return true;
}

// An embedded chart's BOF ahead of the content's first cell, the version and
// type words read.
//
// The chart is queued and passed over, and the scan goes on to the sheet's
// first cell in this same call, so such a worksheet still delivers its cells
// and stays one section, counted once in SheetNumber. (Stopping the scan at
// the chart instead would leave the section at the chart's records, whose
// EOF ends the sheet before its cells, and would make the worksheet a section
// once per chart.) A chart behind a blank cell that already began the
// content is not queued here: the read loop starts at that blank and queues
// it when it meets it. On a rescan the first SheetChartsDone charts were
// queued by the call before.
void MeetEmbeddedChart(RecCursor* cursor, SheetScan* scan, XlProc* proc) {
  XlData& d = proc->Data;
  scan->charts_seen = static_cast<uint16_t>(scan->charts_seen + 1);
  if (d.SectionDataOffset == 0) {
    if (scan->charts_ahead >= d.SheetChartsDone) AddChtObj(proc);
    scan->charts_ahead = static_cast<uint16_t>(scan->charts_ahead + 1);
  }
  SkipRecRest(cursor, proc);
  if (BypassChart(proc) == 0) d.SheetReadMode = kSheetScanEnded;
}

// BOF: u16 version, u16 type. A BOF too short for its type is no chart.
// Returns false when the reader was moved past the record.
bool ScanBof(RecCursor* cursor, SheetScan* scan, XlProc* proc) {
  uint16_t version = 0, type = 0;
  const bool whole = GetRecU16(cursor, &version, proc) == 0 && GetRecU16(cursor, &type, proc) == 0;
  if (!scan->own_bof_seen) {
    scan->own_bof_seen = true;
    scan->type = type;
    return true;
  }
  if (!whole || type != rec::kBofChart) return true;
  MeetEmbeddedChart(cursor, scan, proc);
  return false;
}

// DIMENSIONS: first row, row limit (BIFF8 u32, else u16), first column,
// column limit (u16). Only an extent the extent scan did not find is taken;
// the last column is cut to 256, as the column tables end there. A short
// record is passed over.
void ScanDimensions(RecCursor* cursor, XlProc* proc) {
  XlData& d = proc->Data;
  uint32_t first_row = 0, row_limit = 0;
  uint16_t first_column = 0, column_limit = 0;
  if (!ReadRowPair(cursor, &first_row, &row_limit, proc) ||
      GetRecU16(cursor, &first_column, proc) != 0 || GetRecU16(cursor, &column_limit, proc) != 0) {
    return;
  }
  d.DimFirstRow = first_row;
  if (d.LastRow == 0) d.LastRow = row_limit;
  d.DimFirstColumn = first_column;
  if (d.LastColumn == 0 && column_limit != 0) {
    d.LastColumn = std::min<uint16_t>(static_cast<uint16_t>(column_limit - 1), kMaxCountedColumn);
  }
}

// INDEX:
//   BIFF5: u32 reserved, u16 first row, u16 row limit, u32 reserved, u32 DBCELL offsets...
//   BIFF8: u32 reserved, u32 first row, u32 row limit, u32 DEFCOLWIDTH offset, u32 DBCELL
//   offsets...
// A row limit not above the first row means the sheet has no rows. Otherwise
// STANDARDWIDTH is looked for from the offset in the record's last word (the
// last DBCELL). A short record is passed over.
void ScanIndex(RecCursor* cursor, SheetScan* scan, XlProc* proc) {
  SkipRecBytes(cursor, 4, proc);
  uint32_t first = 0, limit = 0;
  if (!ReadRowPair(cursor, &first, &limit, proc)) return;
  scan->has_rows = limit > first;
  if (!scan->has_rows || cursor->left < 4) return;
  SkipRecBytes(cursor, cursor->left - 4, proc);
  uint32_t last_dbcell = 0;
  if (GetRecU32(cursor, &last_dbcell, proc) != 0) return;
  const uint32_t next = MyTell(nullptr, proc);
  FindStandardWidth(last_dbcell, proc);
  SeekToOffset(next, proc);
}

// OBJ: a shown object of a supported type starts the content; the reader
// goes back to the record's data.
bool ScanObj(RecCursor* cursor, XlProc* proc) {
  uint16_t type = 0, flags = 0;
  if (!ReadObjHeader(cursor, &type, &flags, proc) || (flags & kObjFlagHidden) != 0 ||
      XlCheckIfSupportedObjectType(type, proc) == 0) {
    return true;
  }
  StartHere(*cursor, cursor->start + 4, proc);
  return false;
}

// MSODRAWING: a drawing anchored within the grid whose OBJ is shown and
// supported starts the content; the reader stays at the record's end.
bool ScanDrawing(RecCursor* cursor, XlProc* proc) {
  DrawingAnchor anchor{};
  if (!FindClientAnchor(cursor, &anchor, proc) || anchor.second_column > kMaxCountedColumn) {
    return true;
  }
  SkipRecRest(cursor, proc);
  if (NextObjIsSupported(proc)) StartHere(*cursor, MyTell(nullptr, proc), proc);
  return false;
}

// The run of ROW records goes to the row cache, which leaves the reader at
// the header of the record after the run.
void ScanRows(const RecCursor& cursor, XlProc* proc) {
  RowCacheEntry templ{};
  templ.Sheet = proc->Data.SheetNumber;
  templ.Height = proc->Data.DefaultRowHeight;
  templ.Xf = kNoRowXf;
  CacheBlockOfRows(proc->Work.FileHandle, cursor.id, cursor.length, &templ, proc);
}

// One record of the scan. Returns true when the rest of the record is to be
// passed over, false when the handler left the reader where the scan goes on.
bool ScanRecord(RecCursor* cursor, SheetScan* scan, XlProc* proc) {
  XlData& d = proc->Data;
  uint16_t word = 0;
  switch (cursor->id) {
    case rec::kBof2:
    case rec::kBof3:
    case rec::kBof4:
    case rec::kBof:
      return ScanBof(cursor, scan, proc);
    case rec::kEof:
    case rec::kEndOfData:
      d.SheetReadMode = kSheetScanEnded;
      scan->ended_at_eof = cursor->id == rec::kEof;
      scan->end_offset = cursor->start;
      return true;
    case rec::kDimensions2:
    case rec::kDimensions:
      ScanDimensions(cursor, proc);
      return true;
    case rec::kBlank2:
    case rec::kBlank:
    case rec::kMulBlank:
    // A BIFF2 IXFE names the XF of the next cell whose attributes say 63:
    // one in front of the first cell begins the content as a blank does, so
    // that the read loop takes it.
    case rec::kIxfe:
      NoteFirst(&d.SectionDataOffset, cursor->start);
      return true;
    case rec::kRow2:
    case rec::kRow:
      ScanRows(*cursor, proc);
      return false;
    case rec::kIndex2:
    case rec::kIndex:
      ScanIndex(cursor, scan, proc);
      return true;
    case rec::kRefMode:
      if (GetRecU16(cursor, &word, proc) == 0) proc->Work.RefMode = word;
      return true;
    case rec::kHeader:
      d.HeaderRecordOffset = cursor->start;
      d.HeaderFooterPending |= kHeaderPending;
      return true;
    case rec::kFooter:
      d.FooterRecordOffset = cursor->start;
      d.HeaderFooterPending |= kFooterPending;
      return true;
    case rec::kVPageBreaks:
      NoteFirst(&proc->SectionData.VPageBreaksOffset, cursor->start + 4);
      return true;
    case rec::kHPageBreaks:
      NoteFirst(&proc->SectionData.HPageBreaksOffset, cursor->start + 4);
      return true;
    case rec::kColWidth:
    case rec::kColInfo:
      NoteFirst(&d.ColumnRecordsOffset, cursor->start);
      return true;
    case rec::kDefaultRowHeight2:
      if (GetRecU16(cursor, &word, proc) == 0) d.DefaultRowHeight = word;
      return true;
    case rec::kDefaultRowHeight:
      SkipRecBytes(cursor, 2, proc);
      if (GetRecU16(cursor, &word, proc) == 0) d.DefaultRowHeight = word;
      return true;
    case rec::kLeftMargin:
      DoMargin(cursor, kMarginLeft, proc);
      return true;
    case rec::kRightMargin:
      DoMargin(cursor, kMarginRight, proc);
      return true;
    case rec::kTopMargin:
      DoMargin(cursor, kMarginTop, proc);
      return true;
    case rec::kBottomMargin:
      DoMargin(cursor, kMarginBottom, proc);
      return true;
    case rec::kPrintHeaders:
      DoPrintOption(cursor, kPrintFlagHeadings, proc);
      return true;
    case rec::kPrintGridlines:
      DoPrintOption(cursor, kPrintFlagGridlines, proc);
      return true;
    case rec::kDefColWidth:
      // A BIFF5/BIFF8 sheet's default width comes from STANDARDWIDTH.
      return true;
    case rec::kObj:
      return ScanObj(cursor, proc);
    case rec::kWsBool:
      DoWsBool(cursor, proc);
      return true;
    case rec::kSetup:
      DoSetup(cursor, proc);
      return true;
    case rec::kMergedCells:
      NoteFirst(&d.MergedCellsOffset, cursor->start);
      return true;
    case rec::kMsoDrawing:
      return ScanDrawing(cursor, proc);
    default:
      if (rec::IsValueCell(cursor->id) || cursor->id == rec::kMulRk) {
        StartHere(*cursor, cursor->start, proc);
        scan->starts_at_cell = true;
        return false;
      }
      if (scan->type == rec::kBofChart && IsChartStartRecord(cursor->id)) {
        // A chart sheet's content is found from ChartStreamOffset; the
        // reader waits at the chart record.
        d.SheetReadMode = kSheetScanFound;
        SeekToOffset(cursor->start, proc);
        return false;
      }
      return true;
  }
}

// Reads the sheet's records from its BOF until the scan found the content's
// start or the substream ended.
void ScanSheet(uint32_t bof_offset, SheetScan* scan, XlProc* proc) {
  XlData& d = proc->Data;
  SeekToOffset(bof_offset, proc);
  d.SheetReadMode = kSheetScanRunning;
  d.SectionDataOffset = 0;
  while (d.SheetReadMode == kSheetScanRunning) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    // A BOUNDSHEET offset that does not lead to a BOF, and for which the
    // globals pass found no substream in the stream's order either
    // (sheet_position.h): what follows is not this sheet's substream, so
    // nothing of it is taken.
    if (!scan->own_bof_seen && !rec::IsBof(cursor.id)) {
      d.SheetReadMode = kSheetScanEnded;
      break;
    }
    if (ScanRecord(&cursor, scan, proc)) SkipRecRest(&cursor, proc);
  }
}

// Whether the scanned sheet is the next section, by the rule the globals
// pass's pre-scan also applies (sheet_verdict.h): a sheet it passes by here
// (a chart sheet whose substream holds no chart record, a worksheet whose own
// BOF is of another type, a BOUNDSHEET offset that misses its BOF) was never
// counted as a section, so the section numbering stays with the sections
// delivered. A worksheet whose embedded chart the pre-scan counted is never
// passed by: it stays a section (empty when it has no cells) and its charts
// follow the last sheet.
bool Decide(const SheetScan& scan, XlProc* proc) {
  XlData& d = proc->Data;
  SheetStartFacts facts;
  facts.bof_type = scan.type;
  facts.start_found = d.SheetReadMode == kSheetScanFound;
  facts.starts_at_cell = scan.starts_at_cell;
  facts.has_rows = scan.has_rows;
  facts.has_objects = d.SheetHasObjects == 1;
  facts.charts_seen = scan.charts_seen;
  if (StartIsTaken(facts)) return true;
  if (!SheetIsTaken(facts)) return false;
  // A section found without a start: when the scan read the sheet's EOF the
  // reader goes back to it, so that the read loop ends the sheet there
  // instead of reading the next substream as this sheet's content.
  if (d.SheetReadMode == kSheetScanEnded && scan.ended_at_eof) SeekToOffset(scan.end_offset, proc);
  d.SheetReadMode = kSheetScanFound;
  return true;
}

// Looks at the sheet of the chosen BOUNDSHEET (`boundsheet` just after its
// header). True when it is the next section.
bool TrySheet(RecCursor* boundsheet, XlProc* proc) {
  XlData& d = proc->Data;
  uint32_t bof_offset = 0;
  uint16_t type_word = 0;
  if (GetRecU32(boundsheet, &bof_offset, proc) != 0 ||
      GetRecU16(boundsheet, &type_word, proc) != 0) {
    return false;
  }
  bof_offset = SheetBofOf(d.ChosenBoundSheet, bof_offset, proc);
  if (IsNamedSheet(type_word)) {
    if ((type_word & rec::kSheetTypeMask) == rec::kSheetTypeWorksheet) {
      (void)SheetLastColumnAndRow(d.ChosenBoundSheet, bof_offset, proc);
    }
    ReadSheetName(boundsheet, proc);
  }
  proc->Work.WalkedBoundSheet = d.ChosenBoundSheet;
  SheetScan scan;
  ScanSheet(bof_offset, &scan, proc);
  if (!Decide(scan, proc)) return false;
  if (scan.type == rec::kBofChart) d.ChartStreamOffset = bof_offset;
  // Every chart ahead of the content is queued now, those of a rescan included.
  d.SheetChartsDone = scan.charts_ahead;
  ListSheetHyperlinksOf(bof_offset, proc);
  d.SectionBofType = scan.type;
  return true;
}

}  // namespace

uint16_t GotoNextXL5Sheet(XlProc* proc) {
  XlData& d = proc->Data;
  const Inherited inherited = Remember(proc);
  // Each pass looks at one sheet; CurrentBoundSheet grows on every pass but
  // a rescan's first, so the loop ends after the last BOUNDSHEET.
  for (;;) {
    ResetSection(inherited, proc);
    if (d.BoundSheetOffset == 0) return 0;
    const bool rescan = d.RescanSheet == 1;
    if (rescan) {
      d.RescanSheet = 0;
    } else {
      d.SheetChartsDone = 0;
      if (d.CurrentBoundSheet <= d.BoundSheetCount) {
        d.CurrentBoundSheet = static_cast<uint16_t>(d.CurrentBoundSheet + 1);
      }
    }
    RecCursor boundsheet{};
    if (!ChooseSheet(rescan, &boundsheet, proc)) {
      ResetSection(inherited, proc);
      return 0;
    }
    if (TrySheet(&boundsheet, proc)) return 1;
  }
}

void HoldWalkedSheet(XlProc* proc) {
  const XlData& d = proc->Data;
  XlWorkState& w = proc->Work;
  if (!IsWorkbookVersion(w.BiffVersion)) return;
  // A queued chart follows the walker's last call, which found no sheet.
  const uint16_t wanted = d.EmbeddedChartActive != 0 ? 0 : d.ChosenBoundSheet;
  if (w.WalkedBoundSheet == wanted) return;
  w.WalkedBoundSheet = wanted;
  w.SheetName[0] = 0;
  w.SheetNameLength = 0;
  if (w.HyperlinkList != nullptr) XLLMRemoveAllItems(w.HyperlinkList);
  if (wanted == 0 || d.ChosenBoundSheetOffset == 0) return;
  const uint32_t back = MyTell(nullptr, proc);
  SeekToOffset(d.ChosenBoundSheetOffset, proc);
  RecCursor boundsheet{};
  OpenRecord(&boundsheet, proc);
  uint32_t bof_offset = 0;
  uint16_t type_word = 0;
  if (boundsheet.id == rec::kBoundSheet && GetRecU32(&boundsheet, &bof_offset, proc) == 0 &&
      GetRecU16(&boundsheet, &type_word, proc) == 0) {
    if (IsNamedSheet(type_word)) ReadSheetName(&boundsheet, proc);
    ListSheetHyperlinksOf(SheetBofOf(wanted, bof_offset, proc), proc);
  }
  SeekToOffset(back, proc);
}

}  // namespace xl
