// The globals pass, OpenSheet.
//
// One forward walk over the records from the start of the stream. It notes
// where each family of global records begins (the header offset of its first
// record; later records of the family do not move it) and how many there
// are, reads a few workbook settings, classifies every BOUNDSHEET's sheet and
// stops on the first section: at the first value cell of a single-section
// file (BIFF2 to BIFF4, or a BIFF5/BIFF8 file that is one worksheet), or at
// the EOF of a workbook's globals, where the sheet walker picks the first
// section. It sends nothing to the host.
//
// Records of the pass and what it takes from them:
//   BOF 0x0009/0x0209/0x0409/0x0809  version and type; a BIFF2-4 file must be
//                                    a worksheet; an unversioned 6-byte
//                                    0x0809 worksheet BOF is read as BIFF4
//   FILEPASS 0x002F                  the file is refused; nothing is decrypted
//   CODEPAGE 0x0042, COUNTRY 0x008C  double-byte character sets
//   SUPBOOK 0x01AE, EXTERNSHEET 0x0017
//                                    the BIFF8 XTI map and which of its
//                                    entries point into this workbook
//   BOUNDSHEET 0x0085                the sheet table (see sheet_prescan.cpp)
//   DIMENSIONS 0x0000/0x0200         the extent of a single-section file
//   SST 0x00FC                       the shared string table
//   BLANK 0x0001/0x0201, MULBLANK 0x00BE, IXFE 0x0044
//                                    the first of them begins the content
//   a later BOF of type 0x0020 in a BIFF2-4 sheet
//                                    an embedded chart: passed over, and
//                                    queued when ahead of the content
//   and the first offsets of FONT, FORMAT, XF, STYLE, NAME, COLWIDTH/COLINFO,
//   MERGEDCELLS, MSODRAWINGGROUP and the last PALETTE.
// Every record is read through a bounded cursor: a record shorter than its
// fields gives what it holds and never makes the pass read into the next.
#include "filter/frame/globals_pass.h"

#include <algorithm>

#include "core/common/block_file.h"
#include "core/common/host_types.h"
#include "filter/format/charsets.h"
#include "filter/frame/base/open_state.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/shared_strings.h"
#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/sheet_kinds.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/sheet_position.h"
#include "filter/frame/sheet_prescan.h"
#include "filter/frame/walker/chart_queue.h"
#include "filter/frame/walker/extent_scan.h"
#include "filter/frame/walker/sheet_walker.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kReadModeRunning = 0;
constexpr uint16_t kReadModeSection = 1;
constexpr uint16_t kReadModeFilePass = 4;
constexpr uint32_t kDefaultColumnWidthTwips = 1012;

// The last extent scan of a BIFF2 to BIFF4 pass: what the cells from `from`
// to the record at `end` (an EOF or the end of the data) gave. The pass stops
// at the first value cell, so a DIMENSIONS record that lies between them
// sees the same cells from where it stands and takes this result instead of
// scanning again: the stream is scanned once however many DIMENSIONS it has.
struct CellExtent {
  bool scanned = false;
  uint32_t from = 0;
  uint32_t end = 0;
  uint16_t found = 0;
  uint16_t column = 0;
  uint32_t row = 0;
};

// The outcome of one dispatched record.
enum class Step { kGoOn, kCell, kEof, kEndOfData, kFail };

struct Outcome {
  Step step = Step::kGoOn;
  int32_t result = 0;
};

// The BOF's own size in a BIFF3 or BIFF4 file; a BIFF5 BOF has 8 bytes and
// a BIFF8 one 16.
constexpr uint16_t kShortBofLength = 6;

uint16_t BiffVersionOf(uint16_t bof_id, uint16_t version_word) {
  switch (bof_id) {
    case rec::kBof2:
      return version_word == rec::kBofVersion2Word7 ? kVersionBiff2Word7 : kVersionBiff2;
    case rec::kBof3:
      return kVersionBiff3;
    case rec::kBof4:
      return kVersionBiff4;
    default:
      return version_word == rec::kBofVersion5 ? kVersionBiff5 : kVersionBiff8;
  }
}

// A worksheet BOF of id 0x0809 whose version word names neither BIFF5 nor
// BIFF8 (some writers leave it 0) says nothing of the layout by its id. Cut
// to the 6 bytes of a BIFF3/BIFF4 BOF, it heads a stream of the older
// records (a corpus file has BIFF4 XF and FORMAT records, BIFF2 and BIFF3
// cells and a 10-byte DIMENSIONS behind one): those are read in the BIFF4
// layout, whose cell records are BIFF3's, until a record that parses only
// in the BIFF8 layout says otherwise (DoDimensions).
bool IsShortUnversionedBof(const RecCursor& cursor, uint16_t version, uint16_t type) {
  return cursor.id == rec::kBof && cursor.length <= kShortBofLength &&
         version != rec::kBofVersion5 && version != rec::kBofVersion8 && type == rec::kBofWorksheet;
}

// Character sets of the double-byte code pages, by code page and by country.
uint32_t DoubleByteCharset(uint16_t code_page, uint16_t country) {
  if (code_page == 932 || country == 81) return 0x13A40000;
  if (code_page == 949 || country == 82) return 0x13B50000;
  if (code_page == 950 || country == 886) return 0x13B60000;
  return 0;
}

Outcome DoBof(RecCursor* cursor, XlProc* proc) {
  uint16_t version = 0, type = 0;
  // A BOF cut short: a missing version or type reads as 0, and the record
  // is judged by its id and what it has.
  if (GetRecU16(cursor, &version, proc) == kRecShort) version = 0;
  if (GetRecU16(cursor, &type, proc) == kRecShort) type = 0;
  proc->Work.BiffVersion = BiffVersionOf(cursor->id, version);
  proc->Work.BofLayoutGuessed = 0;
  if (IsShortUnversionedBof(*cursor, version, type)) {
    proc->Work.BiffVersion = kVersionBiff4;
    proc->Work.BofLayoutGuessed = 1;
  }
  if (type != rec::kBofWorksheet && !IsWorkbookVersion(proc->Work.BiffVersion)) {
    return {Step::kFail, kVwDamaged};
  }
  return {};
}

// SUPBOOK (BIFF8): the workbooks that EXTERNSHEET entries point into, in
// record order. The workbook's own is the 4-byte form: its sheet count,
// then the bytes 0x01 0x04; every other form (a file path, add-in
// functions, DDE and OLE links) names something outside this file.
void DoSupBook(RecCursor* cursor, XlProc* proc) {
  XlWorkState& w = proc->Work;
  const uint16_t place = w.SupBookCount;
  if (w.SupBookCount != 0xFFFF) w.SupBookCount += 1;
  uint16_t sheets = 0, marker = 0;
  if (cursor->length != 4 || GetRecU16(cursor, &sheets, proc) != 0 ||
      GetRecU16(cursor, &marker, proc) != 0) {
    return;
  }
  constexpr uint16_t kOwnWorkbookMarker = 0x0401;
  if (marker == kOwnWorkbookMarker && w.OwnSupBook == 0xFFFF) w.OwnSupBook = place;
}

// EXTERNSHEET: the BIFF8 form is a u16 count and that many entries of three
// words (the SUPBOOK's place, first and last sheet), the third being the
// XTI's last sheet; the BIFF5 form is a sheet name (a length byte, a type
// byte 1 to 4, the characters), which is passed over. The BIFF8 form is
// the one whose entries all fit in the record, or, cut short, one whose
// count is below 256 (its second byte 0): a workbook linking many other
// files holds more than 255 entries (a corpus file has 574). The map keeps
// the first kExternSheetMapSize entries (a reference through a later one
// names no sheet); entries beyond the record's length are not read.
void DoExternSheet(RecCursor* cursor, XlProc* proc) {
  XlData& d = proc->Data;
  uint16_t count = 0;
  if (GetRecU16(cursor, &count, proc) != 0) return;
  const bool whole = uint32_t{count} * 6 <= cursor->left;
  if (!whole && (count >> 8) != 0) return;
  const uint16_t kept = static_cast<uint16_t>(std::min<uint32_t>(count, kExternSheetMapSize));
  uint16_t entries = 0;
  for (uint16_t i = 0; i < kept; ++i) {
    uint16_t words[3] = {};
    if (GetRecU16(cursor, &words[0], proc) != 0 || GetRecU16(cursor, &words[1], proc) != 0 ||
        GetRecU16(cursor, &words[2], proc) != 0) {
      break;
    }
    d.ExternSheetMap[i] = words[2];
    // Without a SUPBOOK of this workbook no entry points into it: the book
    // word 0xFFFF must not match OwnSupBook's "none seen".
    const uint16_t own = proc->Work.OwnSupBook;
    d.ExternSheetOwnBook[i] = own != 0xFFFF && words[0] == own ? 1 : 0;
    entries = static_cast<uint16_t>(i + 1);
  }
  d.ExternSheetPresent = 1;
  d.ExternSheetCount = entries;
}

Outcome DoBoundSheet(RecCursor* cursor, XlProc* proc) {
  XlData& d = proc->Data;
  NoteFirst(&d.BoundSheetOffset, cursor->start);
  // Sheets beyond what the saved positions can number are never shown.
  if (d.BoundSheetCount == kMaxSheets) return {};
  d.BoundSheetCount += 1;
  const uint16_t ordinal = d.BoundSheetCount;
  uint32_t bof_offset = 0;
  uint16_t type = 0;
  if (GetRecU32(cursor, &bof_offset, proc) != 0 || GetRecU16(cursor, &type, proc) != 0) return {};
  // A sheet the directory cannot make room for is never shown.
  if (!ReserveSheet(ordinal, proc)) return {};
  const uint32_t found = ResolveSheetBof(ordinal, bof_offset, cursor->start, proc);
  if (found != bof_offset) {
    SetSheetBof(ordinal, found, proc);
    bof_offset = found;
  }
  switch (type) {
    case rec::kSheetTypeWorksheet:
    case rec::kSheetTypeWorksheet | rec::kVisibilityHidden: {
      const SheetRole role =
          type == rec::kSheetTypeWorksheet ? SheetRole::kWorksheet : SheetRole::kHiddenWorksheet;
      if (PrescanSheet(ordinal, bof_offset, role, proc) != 0) return {Step::kFail, kVwDamaged};
      break;
    }
    case rec::kSheetTypeChart:
      if (PrescanSheet(ordinal, bof_offset, SheetRole::kChartSheet, proc) != 0) {
        return {Step::kFail, kVwDamaged};
      }
      break;
    case rec::kSheetTypeMacro | rec::kVisibilityHidden:
    case rec::kSheetTypeMacro | rec::kVisibilityVeryHidden:
      SetSheetKind(ordinal, kSheetHiddenMacro, proc);
      break;
    case rec::kSheetTypeModule:
    case rec::kSheetTypeModule | rec::kVisibilityHidden:
      SetSheetKind(ordinal, kSheetModule, proc);
      break;
    default:
      break;
  }
  return {};
}

// Measures the value cells from `at` to the sheet's EOF, unless the last
// scan already covered them: the pass stops at the first value cell, so a
// scan from any earlier point up to where the last one ended sees the same
// cells.
void MeasureCellsFrom(uint32_t at, CellExtent* extent, XlProc* proc) {
  if (extent->scanned && at >= extent->from && at <= extent->end) return;
  extent->scanned = true;
  extent->from = at;
  extent->found = Xl2GetLastColumnAndRow(&extent->column, &extent->row, &extent->end, proc);
}

// DIMENSIONS of a single-section file: BIFF8 rows are 32-bit. For BIFF2 and
// BIFF4 the used extent is measured from the cell records that follow.
void DoDimensions(RecCursor* cursor, CellExtent* extent, XlProc* proc) {
  XlData& d = proc->Data;
  // 14 bytes are BIFF8's layout (32-bit rows); BIFF2 to BIFF5 have 8 or 10.
  constexpr uint16_t kBiff8DimensionsLength = 14;
  if (proc->Work.BofLayoutGuessed != 0 && cursor->length >= kBiff8DimensionsLength) {
    proc->Work.BiffVersion = kVersionBiff8;
  }
  uint32_t first_row = 0, row_limit = 0;
  if (proc->Work.BiffVersion == kVersionBiff8) {
    if (GetRecU32(cursor, &first_row, proc) != 0 || GetRecU32(cursor, &row_limit, proc) != 0)
      return;
  } else {
    uint16_t first = 0, limit = 0;
    if (GetRecU16(cursor, &first, proc) != 0 || GetRecU16(cursor, &limit, proc) != 0) return;
    first_row = first;
    row_limit = limit;
  }
  uint16_t first_column = 0, column_limit = 0;
  if (GetRecU16(cursor, &first_column, proc) != 0 || GetRecU16(cursor, &column_limit, proc) != 0) {
    return;
  }
  d.DimFirstRow = first_row;
  if (d.LastRow == 0 && row_limit != 0) d.LastRow = row_limit;
  d.DimFirstColumn = first_column;
  if (d.LastColumn == 0 && column_limit != 0) d.LastColumn = column_limit;

  const uint16_t version = proc->Work.BiffVersion;
  if (IsBiff2Version(version) || version == kVersionBiff4) {
    if (version == kVersionBiff4) SkipRecBytes(cursor, 2, proc);
    SkipRecRest(cursor, proc);
    MeasureCellsFrom(MyTell(nullptr, proc), extent, proc);
    if (extent->found != 0) {
      d.LastColumn = extent->column;
      d.LastRow = extent->row;
    }
  }
}

// A BIFF2 to BIFF4 sheet file, at its first cell: the extent covers every
// value cell behind it, whatever a DIMENSIONS record declared (or when there
// is none), so that no cell lies outside the grid.
void WidenExtentToCells(CellExtent* extent, XlProc* proc) {
  XlData& d = proc->Data;
  MeasureCellsFrom(MyTell(nullptr, proc), extent, proc);
  if (extent->found == 0) return;
  d.LastColumn = std::max(d.LastColumn, extent->column);
  d.LastRow = std::max(d.LastRow, extent->row);
}

void DoSst(RecCursor* cursor, XlProc* proc) {
  XlWorkState& w = proc->Work;
  uint32_t total = 0, unique = 0;
  if (GetRecU32(cursor, &total, proc) != 0 || GetRecU32(cursor, &unique, proc) != 0) return;
  w.SstDataOffset = cursor->start + 4 + 8;
  w.SstCount = unique;
  w.SstBufferLength = cursor->left;
  XlBufferSharedStringTable(proc);
}

void DoOleSize(RecCursor* cursor, XlProc* proc) {
  XlWorkState& w = proc->Work;
  uint16_t first_row = 0, last_row = 0;
  uint8_t first_column = 0, last_column = 0;
  SkipRecBytes(cursor, 2, proc);
  if (GetRecU16(cursor, &first_row, proc) != 0 || GetRecU16(cursor, &last_row, proc) != 0 ||
      GetRecU8(cursor, &first_column, proc) != 0 || GetRecU8(cursor, &last_column, proc) != 0) {
    return;
  }
  w.OleSizeRange[0] = first_row;
  w.OleSizeRange[1] = last_row;
  w.OleSizeRange[2] = first_column;
  w.OleSizeRange[3] = last_column;
  w.OleSizePresent = (first_row | last_row | first_column | last_column) != 0 ? 1 : 0;
}

Outcome Dispatch(RecCursor* cursor, CellExtent* extent, XlProc* proc) {
  XlData& d = proc->Data;
  XlSectionData& s = proc->SectionData;
  XlWorkState& w = proc->Work;
  uint16_t word = 0;
  switch (cursor->id) {
    case rec::kBof2:
    case rec::kBof3:
    case rec::kBof4:
    case rec::kBof:
      return DoBof(cursor, proc);
    case rec::kEof:
      return {Step::kEof, 0};
    case rec::kRefMode:
      if (GetRecU16(cursor, &word, proc) == 0) w.RefMode = word;
      return {};
    case rec::kSupBook:
      DoSupBook(cursor, proc);
      return {};
    case rec::kExternSheet:
      DoExternSheet(cursor, proc);
      return {};
    case rec::kName2:
    case rec::kName3:
      NoteFirst(&d.NameRecordsOffset, cursor->start);
      return {};
    case rec::kFormat2:
    case rec::kFormat:
      NoteFirst(&d.FormatRecordsOffset, cursor->start);
      w.FormatCount += 1;
      return {};
    case rec::kDateMode:
      if (cursor->length == 2 && GetRecU16(cursor, &word, proc) == 0 && word != 0) w.Date1904 = 1;
      return {};
    case rec::kColWidth:
    case rec::kColInfo:
      NoteFirst(&d.ColumnRecordsOffset, cursor->start);
      return {};
    case rec::kDefaultRowHeight2:
      if (GetRecU16(cursor, &word, proc) == 0) d.DefaultRowHeight = word & 0x7FFF;
      return {};
    case rec::kDefaultRowHeight:
      SkipRecBytes(cursor, 2, proc);
      if (GetRecU16(cursor, &word, proc) == 0) d.DefaultRowHeight = word & 0x7FFF;
      return {};
    case rec::kFilePass:
      d.SheetReadMode = kReadModeFilePass;
      return {Step::kFail, kVwPassword};
    case rec::kFont:
    case rec::kFont3:
      NoteFirst(&d.FontRecordsOffset, cursor->start);
      w.FontCount += 1;
      if (w.FirstFontSeen == 0 && GetRecU16(cursor, &word, proc) == 0) {
        w.FirstFontHeight = word;
        w.FirstFontSeen = 1;
      }
      return {};
    case rec::kWindow1:
      if (w.OleSizePresent == 1) {
        SkipRecBytes(cursor, 10, proc);
        if (GetRecU16(cursor, &word, proc) == 0) w.ActiveSheetTab = static_cast<uint16_t>(word + 1);
      }
      return {};
    case rec::kCodePage:
      // The 8-bit text of a BIFF2-5 file is in its code page; BIFF8 keeps
      // its 8-bit text in UTF-16 low bytes, and only a double-byte code page
      // changes how it is read.
      if (GetRecU16(cursor, &word, proc) == 0) {
        const uint32_t charset = w.BiffVersion == kVersionBiff8 ? DoubleByteCharset(word, 0)
                                                                : EightBitCharsetOfCodePage(word);
        if (charset != 0) w.WorkbookCharset = charset;
      }
      return {};
    case rec::kCountry:
      if (GetRecU16(cursor, &word, proc) == 0) {
        if (const uint32_t charset = DoubleByteCharset(0, word)) w.WorkbookCharset = charset;
      }
      return {};
    case rec::kXf2:
    case rec::kXf:
    case rec::kXf3:
    case rec::kXf4:
      NoteFirst(&d.XfRecordsOffset, cursor->start);
      NoteFirst(&d.FirstXfRecordOffset, cursor->start);
      w.XfRecordCount += 1;
      return {};
    case rec::kDefColWidth:
      // Characters of the first font's height; the product needs 64 bits
      // for absurd values, and the result always fits 32.
      if (w.FirstFontSeen == 1 && GetRecU16(cursor, &word, proc) == 0) {
        s.DefaultColumnWidth = static_cast<uint32_t>(uint64_t{word} * w.FirstFontHeight * 58 / 100);
      }
      return {};
    case rec::kBoundSheet:
      return DoBoundSheet(cursor, proc);
    case rec::kPalette:
      d.PaletteMarker = cursor->start;
      if (GetRecU16(cursor, &word, proc) == 0) w.PaletteCount = word;
      return {};
    case rec::kOleSize:
      DoOleSize(cursor, proc);
      return {};
    case rec::kMergedCells:
      NoteFirst(&d.MergedCellsOffset, cursor->start);
      return {};
    case rec::kMsoDrawingGroup:
      if (w.DrawingGroupOffset == 0) w.DrawingGroupOffset = cursor->start;
      return {};
    case rec::kSst:
      DoSst(cursor, proc);
      return {};
    case rec::kStyle:
      NoteFirst(&d.StyleRecordsOffset, cursor->start);
      w.StyleCount += 1;
      return {};
    case rec::kDimensions2:
    case rec::kDimensions:
      DoDimensions(cursor, extent, proc);
      return {};
    case rec::kBlank2:
    case rec::kBlank:
    case rec::kMulBlank:
    // A BIFF2 IXFE names the XF of the next cell whose attributes say 63:
    // one in front of the first cell begins the content as a blank does, so
    // that the read loop takes it.
    case rec::kIxfe:
      NoteFirst(&d.SectionDataOffset, cursor->start);
      return {};
    case rec::kEndOfData:
      return {Step::kEndOfData, 0};
    default:
      if (rec::IsValueCell(cursor->id) || cursor->id == rec::kMulRk) return {Step::kCell, 0};
      return {};
  }
}

void Reset(XlProc* proc) {
  XlData& d = proc->Data;
  XlWorkState& w = proc->Work;
  d.SectionDataOffset = 0;
  w.Date1904 = 0;
  d.SheetReadMode = kReadModeRunning;
  d.GridRow = d.GridColumn = 0;
  d.RecordLength = 0;
  d.MergedCellsOffset = 0;
  w.FirstFontSeen = 0;
  d.FontRecordsOffset = d.FormatRecordsOffset = d.XfRecordsOffset = d.StyleRecordsOffset = 0;
  d.NameRecordsOffset = d.ColumnRecordsOffset = d.BoundSheetOffset = 0;
  w.FontCount = w.FormatCount = w.XfRecordCount = w.StyleCount = 0;
  d.BoundSheetCount = d.SectionCount = d.SheetNumber = 0;
  w.DrawingGroupOffset = 0;
  d.ExternSheetPresent = d.ExternSheetCount = 0;
  d.FirstXfRecordOffset = 0;
  w.SupBookCount = 0;
  w.OwnSupBook = 0xFFFF;
  d.RowCacheHasLinks = 0;
  w.RefMode = 1;
  d.LastEmittedColumn = d.RowOpenedAt = d.PendingCellRow = 0xFFFFFFFF;
  proc->SectionData.DefaultColumnWidth = kDefaultColumnWidthTwips;
}

// A BOF after the file's own one in a BIFF2 to BIFF4 worksheet, an
// embedded chart ahead of the first cell: its substream is no part of the
// sheet's records, so it is passed over whole, up to its EOF. Ahead of the
// record that begins the content it is queued as a later section, as the
// walker queues the charts ahead of a workbook sheet's content; behind a
// blank or IXFE that began it, the read loop starts there and queues it.
// A BOF of another type is left to the dispatch. True when the record was
// a chart's BOF; *ended when the data ended inside the substream.
bool PassOverEmbeddedChart(RecCursor* cursor, bool* ended, XlProc* proc) {
  uint16_t version = 0, type = 0;
  if (GetRecU16(cursor, &version, proc) != 0 || GetRecU16(cursor, &type, proc) != 0 ||
      type != rec::kBofChart) {
    // The dispatch reads the record from its start again.
    SeekToOffset(cursor->start, proc);
    OpenRecord(cursor, proc);
    return false;
  }
  if (proc->Data.SectionDataOffset == 0) AddChtObj(proc);
  SkipRecRest(cursor, proc);
  *ended = BypassChart(proc) == 0;
  return true;
}

int32_t Refuse(int32_t result, XlProc* proc) {
  MyCloseFile(proc);
  return result;
}

}  // namespace

int32_t OpenSheet(XlProc* proc) {
  XlData& d = proc->Data;
  XlWorkState& w = proc->Work;
  Reset(proc);

  Outcome outcome;
  CellExtent extent;
  RecCursor cursor{};
  bool own_bof_seen = false;
  while (d.SheetReadMode == kReadModeRunning) {
    OpenRecord(&cursor, proc);
    d.RecordId = cursor.id;
    d.RecordLength = cursor.length;
    // A BIFF4 record of length 0 is passed over whatever its id: BIFF4 files
    // may carry zero-length records, an EOF among them, before their cells.
    if (w.BiffVersion == kVersionBiff4 && cursor.length == 0) continue;
    if (rec::IsBof(cursor.id)) {
      bool ended = false;
      if (own_bof_seen && !IsWorkbookVersion(w.BiffVersion) &&
          PassOverEmbeddedChart(&cursor, &ended, proc)) {
        if (!ended) continue;
        outcome = {Step::kEndOfData, 0};
        break;
      }
      own_bof_seen = true;
    }
    outcome = Dispatch(&cursor, &extent, proc);
    if (outcome.step != Step::kGoOn) break;
    SkipRecRest(&cursor, proc);
  }

  // The kinds are final: the section numbers of the BOUNDSHEET positions are
  // counted once for the references of every section.
  if (outcome.step == Step::kEof || outcome.step == Step::kCell) (void)NumberSections(proc);
  switch (outcome.step) {
    case Step::kFail:
      return Refuse(outcome.result, proc);
    case Step::kCell:
      d.SheetReadMode = kReadModeSection;
      MySeek(nullptr, static_cast<int32_t>(cursor.start), kBlockSeekSet, proc);
      if (d.SectionDataOffset == 0) d.SectionDataOffset = cursor.start;
      if (!IsWorkbookVersion(w.BiffVersion)) WidenExtentToCells(&extent, proc);
      break;
    case Step::kEof:
      if (!IsWorkbookVersion(w.BiffVersion)) return Refuse(kVwNothingToShow, proc);
      SkipRecRest(&cursor, proc);
      if (GotoNextXL5Sheet(proc) == 0) return Refuse(kVwNothingToShow, proc);
      break;
    case Step::kEndOfData:
      return Refuse(d.LastRow != 0 || d.LastColumn != 0 ? kVwDamaged : kVwNothingToShow, proc);
    case Step::kGoOn:
      break;
  }

  // A workbook embedded as an OLE object shows only its active sheet, over
  // the range OLESIZE names.
  if (w.OleSizePresent == 1) {
    while (static_cast<int16_t>(d.SheetNumber) != static_cast<int16_t>(w.ActiveSheetTab)) {
      if (GotoNextXL5Sheet(proc) == 0) return Refuse(kVwNothingToShow, proc);
    }
    w.OleSizeRangeMode = 1;
  }
  return 0;
}

}  // namespace xl
