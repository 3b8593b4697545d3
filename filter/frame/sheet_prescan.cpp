// The sheet pre-scan of the globals pass.
//
// A worksheet becomes a section when it has something to show: a value
// cell, a shown OBJ of a supported type, a drawing anchored within the grid
// whose OBJ is supported, or an embedded chart substream (a nested BOF of
// type 0x0020, which ends the scan at once). Blank cells are not content.
// Its largest row and column are noted for the end-of-data verdict of the
// pass. A chart sheet is a section whatever it holds.
//
// Either becomes a section only when the sheet walker will take it: the scan
// gathers the facts the walker's section-start scan decides by (the own BOF's
// type, the content's first record, an INDEX ahead of it, shown objects,
// embedded charts) and asks the same rule (sheet_verdict.h), so that the
// sections counted here, and the numbering of references built on them, are
// the sections the host sees.
//
// What the scan does with a substream that is not whole:
//   - a BOUNDSHEET offset that does not lead to a BOF (or lies past the
//     data): the sheet cannot be found and is not shown, as the section
//     start passes it by; the other sheets are scanned as usual;
//   - the end of the data before the sheet's EOF (a file cut short): the
//     sheet is judged by the records it has, as if its EOF came there;
//   - a record id of 0x8000 or above (no record has one): passed over as an
//     unknown record when its length stays within the stream; one that runs
//     past the end of the stream is damage, and the file is refused.
#include "filter/frame/sheet_prescan.h"

#include <algorithm>
#include <span>

#include "core/common/block_file.h"
#include "core/common/host_types.h"
#include "filter/frame/base/le_load.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/sheet_kinds.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/walker/drawing_anchor.h"
#include "filter/frame/walker/extent_scan.h"
#include "filter/frame/walker/object_support.h"
#include "filter/frame/walker/sheet_verdict.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kFirstInvalidId = 0x8000;

struct Prescan {
  SheetStartFacts walker;  // what the walker's section-start scan will see
  bool content = false;
  bool unsupported = false;
  uint32_t largest_row = 0;
  uint16_t largest_column = 0;
};

void RaiseExtent(Prescan* scan, uint32_t row, uint16_t column) {
  scan->largest_row = std::max(scan->largest_row, row);
  scan->largest_column = std::max(scan->largest_column, column);
}

void NoteCell(Prescan* scan, uint16_t row, uint16_t column) {
  scan->content = true;
  RaiseExtent(scan, row, column);
}

void ScanCell(RecCursor* cursor, Prescan* scan, XlProc* proc) {
  uint16_t row = 0, column = 0;
  if (GetRecU16(cursor, &row, proc) != 0 || GetRecU16(cursor, &column, proc) != 0) return;
  NoteCell(scan, row, column);
}

// A MULRK record's row and first column, and its last column when the
// record holds one (`has_last`).
void NoteMulRk(Prescan* scan, uint16_t row, uint16_t first, bool has_last, uint16_t last) {
  scan->content = true;
  RaiseExtent(scan, row, first);
  if (has_last) RaiseExtent(scan, row, last);
}

// MULRK: row, first column, the RK entries, and the last column in the
// record's last word.
void ScanMulRk(RecCursor* cursor, Prescan* scan, XlProc* proc) {
  uint16_t row = 0, first = 0, last = 0;
  if (GetRecU16(cursor, &row, proc) != 0 || GetRecU16(cursor, &first, proc) != 0) return;
  bool has_last = false;
  if (cursor->left >= 2) {
    SkipRecBytes(cursor, cursor->left - 2, proc);
    has_last = GetRecU16(cursor, &last, proc) == 0;
  }
  NoteMulRk(scan, row, first, has_last, last);
}

// A record where the walker's scan stops: the facts it decides by are
// complete from here on.
void NoteStart(Prescan* scan, bool at_cell) {
  if (scan->walker.start_found) return;
  scan->walker.start_found = true;
  scan->walker.starts_at_cell = at_cell;
}

// INDEX ahead of the start: u32 reserved, then first row and row limit (u32
// each in BIFF8, u16 each before); a limit not above the first row declares
// no rows. A short record says nothing.
void ScanIndex(RecCursor* cursor, Prescan* scan, XlProc* proc) {
  if (scan->walker.start_found) return;
  SkipRecBytes(cursor, 4, proc);
  uint32_t first = 0, limit = 0;
  if (proc->Work.BiffVersion == kVersionBiff8) {
    if (GetRecU32(cursor, &first, proc) != 0 || GetRecU32(cursor, &limit, proc) != 0) return;
  } else {
    uint16_t first16 = 0, limit16 = 0;
    if (GetRecU16(cursor, &first16, proc) != 0 || GetRecU16(cursor, &limit16, proc) != 0) return;
    first = first16;
    limit = limit16;
  }
  scan->walker.has_rows = limit > first;
}

void ScanObj(RecCursor* cursor, Prescan* scan, XlProc* proc) {
  uint16_t type = 0, flags = 0;
  if (!ReadObjHeader(cursor, &type, &flags, proc) || (flags & kObjFlagHidden) != 0) return;
  if (XlCheckIfSupportedObjectType(type, proc) != 0) {
    scan->content = true;
    scan->walker.has_objects = true;
    NoteStart(scan, false);
  } else {
    scan->unsupported = true;
  }
}

void ScanDrawing(RecCursor* cursor, Prescan* scan, XlProc* proc) {
  DrawingAnchor anchor{};
  if (!FindClientAnchor(cursor, &anchor, proc)) return;
  if (anchor.second_column > kMaxCountedColumn) return;
  SkipRecRest(cursor, proc);
  if (!NextObjIsSupported(proc)) return;
  scan->content = true;
  scan->walker.has_objects = true;
  NoteStart(scan, false);
}

// Takes the run of cell records that lies whole in the reader's buffer
// from its position on, as the record loop below takes each of them (both
// walks from the row and column of one view), without a return to the
// reader per record: a sheet's cells are nearly all of its records. Value
// cells, MULRK, MULBLANK and BLANK records are taken so, and between them
// the records neither walk reads (DBCELL, and ROW once the walk has noted
// the first row look-ahead stop). Stops at the first record that is
// something else, lies partly beyond the buffer, is too short for a row and
// column or runs past the stream; the reader is then at that record's
// header. Only while the extent walk goes on, after the sheet's own BOF and
// the walk's first record.
//
// What TakeInnerRecord does for each record is done once for the run: a run
// holds no BOF or EOF, so the depth (and with it whether the records are the
// sheet's own) stays the same through it, and the walk's resume point is
// the last record taken. The pre-scan's own facts (a cell found, the
// largest row and column) are read by nothing in the run either: they are
// gathered in locals and noted once after it.
void TakeCellRun(Prescan* scan, ExtentWalk* walk, XlProc* proc) {
  if (walk->first) return;
  XlData& d = proc->Data;
  const uint8_t* buffer = proc->Work.IoBufferData;
  const uint32_t count = d.IoBufferCount;
  // A buffer that ends within the stream holds only records that do.
  const uint32_t size = proc->Work.FileSize;
  const bool buffer_in_stream = size == 0 || uint64_t{d.IoBufferFileOffset} + count <= size;
  uint32_t at = d.IoBufferPosition;
  const uint32_t from = at;
  uint32_t last_taken = at;
  const bool was_in_sheet = walk->extent.in_sheet;
  walk->extent.in_sheet = walk->depth == 1;
  bool cells = false;
  uint32_t largest_row = scan->largest_row;
  uint16_t largest_column = scan->largest_column;
  const auto raise = [&](uint16_t row, uint16_t column) {
    largest_row = std::max<uint32_t>(largest_row, row);
    largest_column = std::max(largest_column, column);
  };
  while (at + 8 <= count) {
    const RecCursor cursor{LoadLe16(buffer + at), LoadLe16(buffer + at + 2),
                           LoadLe16(buffer + at + 2), d.IoBufferFileOffset + at};
    if (cursor.length < 4 || cursor.length > count - at - 4 ||
        (!buffer_in_stream && !RecordEndsInStream(cursor, proc))) {
      break;
    }
    const uint16_t id = cursor.id;
    const uint16_t row = LoadLe16(buffer + at + 4);
    const uint16_t column = LoadLe16(buffer + at + 6);
    if (rec::IsValueCell(id)) {
      NoteCountedCell(row, column, true, &walk->extent);
      cells = true;
      raise(row, column);
    } else if (id == rec::kMulRk || id == rec::kMulBlank) {
      const uint32_t left = cursor.length - 4u;
      const bool has_last = left >= 2;
      const uint16_t last = has_last ? LoadLe16(buffer + at + 4 + cursor.length - 2) : 0;
      const bool mul_rk = id == rec::kMulRk;
      NoteCountedRange(row, column, left, has_last, last, mul_rk ? kMulRkEntry : kMulBlankEntry,
                       mul_rk || walk->count_blanks, &walk->extent);
      if (mul_rk) {
        cells = true;
        raise(row, column);
        if (has_last) raise(row, last);
      }
    } else if (id == rec::kBlank || id == rec::kBlank2) {
      NoteCountedCell(row, column, walk->count_blanks, &walk->extent);
    } else if (id != rec::kDbCell &&
               !((id == rec::kRow || id == rec::kRow2) && walk->row_stop_known)) {
      break;
    }
    last_taken = at;
    at += 4u + cursor.length;
  }
  if (at != from) {
    TakeInnerRecord(d.IoBufferFileOffset + last_taken, walk);
  } else {
    walk->extent.in_sheet = was_in_sheet;
  }
  if (cells) {
    NoteStart(scan, true);
    scan->content = true;
    scan->largest_row = largest_row;
    scan->largest_column = largest_column;
  }
  d.IoBufferPosition = static_cast<uint16_t>(at);
}

void SetKind(uint16_t ordinal, uint8_t kind, XlProc* proc) { SetSheetKind(ordinal, kind, proc); }

// Hands the record to the worksheet's extent walk while that goes on, then
// brings the reader back to the record's first field for the pre-scan's own
// reading. False once the walk has ended.
bool FeedExtentWalk(RecCursor* cursor, ExtentWalk* walk, XlProc* proc) {
  const bool going = ExtentWalkRecord(cursor, walk, proc);
  const uint32_t read = cursor->length - cursor->left;
  if (read > 0) {
    MySeek(nullptr, -static_cast<int32_t>(read), kBlockSeekCur, proc);
    cursor->left = cursor->length;
  }
  return going;
}

// Keeps the walk that has just ended for the section start; true.
bool KeepEndedWalk(uint16_t ordinal, const ExtentWalk& walk, XlProc* proc) {
  KeepSheetExtent(ordinal, walk, proc);
  return true;
}

// Records a sheet that becomes a section, or leaves it unshown when the
// walker will pass it by or the directory is full. A chart sheet's section
// is marked as one.
void SetSectionKind(uint16_t ordinal, uint8_t kind, const Prescan& scan, XlProc* proc) {
  const uint16_t section = proc->Data.SectionCount;
  if (!SheetIsTaken(scan.walker) || !CountSection(proc)) {
    SetKind(ordinal, kSheetNotShown, proc);
    return;
  }
  SetKind(ordinal, kind, proc);
  if (kind == kSheetChart) MarkChartSection(section, proc);
}

}  // namespace

bool CountSection(XlProc* proc) {
  if (proc->Data.SectionCount >= kMaxSections) return false;
  proc->Data.SectionCount += 1;
  return true;
}

int32_t PrescanSheet(uint16_t ordinal, uint32_t bof_offset, SheetRole role, XlProc* proc) {
  XlData& d = proc->Data;
  const bool chart_sheet = role == SheetRole::kChartSheet;
  const bool hidden = role == SheetRole::kHiddenWorksheet;
  const uint32_t back = MyTell(nullptr, proc);
  MySeek(nullptr, static_cast<int32_t>(bof_offset), kBlockSeekSet, proc);
  Prescan scan;
  bool own_bof_seen = false;
  int32_t result = 0;
  // A worksheet's extent walk of the section start rides along (chart
  // sheets have none).
  ExtentWalk extent;
  BeginExtentWalk(bof_offset, &extent, proc);
  bool extent_going = !chart_sheet;
  for (bool done = false; !done;) {
    if (extent_going && own_bof_seen) TakeCellRun(&scan, &extent, proc);
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (extent_going && own_bof_seen && rec::IsValueCell(cursor.id)) {
      // The common record: both walks take the row and column from one view.
      const std::span<const uint8_t> view = RecordRestView(cursor, proc);
      if (view.size() >= 4) {
        const uint16_t row = LoadLe16(view.data());
        const uint16_t column = LoadLe16(view.data() + 2);
        extent_going = ExtentWalkValueCell(cursor, row, column, &extent, proc) ||
                       !KeepEndedWalk(ordinal, extent, proc);
        NoteStart(&scan, true);
        NoteCell(&scan, row, column);
        SkipRecRest(&cursor, proc);
        continue;
      }
    }
    if (extent_going) {
      extent_going =
          FeedExtentWalk(&cursor, &extent, proc) || !KeepEndedWalk(ordinal, extent, proc);
    }
    if (!own_bof_seen && !rec::IsBof(cursor.id)) {
      SetKind(ordinal, kSheetNotShown, proc);
      break;
    }
    if (cursor.id >= kFirstInvalidId && cursor.id != rec::kEndOfData &&
        !RecordEndsInStream(cursor, proc)) {
      result = kVwDamaged;
      break;
    }
    if (rec::IsBof(cursor.id)) {
      uint16_t version = 0, type = 0;
      const bool whole =
          GetRecU16(&cursor, &version, proc) == 0 && GetRecU16(&cursor, &type, proc) == 0;
      if (!own_bof_seen) {
        own_bof_seen = true;
        scan.walker.bof_type = type;
      } else if (whole && type == rec::kBofChart) {
        if (!scan.walker.start_found) scan.walker.charts_seen = 1;
        const uint8_t kind = chart_sheet ? kSheetChart
                             : hidden    ? kSheetHidden
                                         : kSheetEmbeddedChart;
        SetSectionKind(ordinal, kind, scan, proc);
        break;
      }
    } else if (rec::IsValueCell(cursor.id) || cursor.id == rec::kMulRk) {
      NoteStart(&scan, true);
      if (cursor.id == rec::kMulRk) {
        ScanMulRk(&cursor, &scan, proc);
      } else {
        ScanCell(&cursor, &scan, proc);
      }
    } else if (cursor.id == rec::kIndex || cursor.id == rec::kIndex2) {
      ScanIndex(&cursor, &scan, proc);
    } else if (cursor.id == rec::kObj) {
      ScanObj(&cursor, &scan, proc);
    } else if (cursor.id == rec::kMsoDrawing) {
      ScanDrawing(&cursor, &scan, proc);
    } else if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) {
      if (chart_sheet) {
        SetSectionKind(ordinal, kSheetChart, scan, proc);
      } else if (scan.content) {
        SetSectionKind(ordinal, hidden ? kSheetHidden : kSheetWorksheet, scan, proc);
      } else {
        SetKind(ordinal, scan.unsupported ? kSheetUnsupported : kSheetEmpty, proc);
      }
      if (!chart_sheet && scan.largest_row >= d.DimFirstRow) d.LastRow = scan.largest_row;
      if (!chart_sheet && scan.largest_column >= d.DimFirstColumn) {
        d.LastColumn = scan.largest_column;
      }
      done = true;
    } else if (scan.walker.bof_type == rec::kBofChart && IsChartStartRecord(cursor.id)) {
      NoteStart(&scan, false);
    }
    SkipRecRest(&cursor, proc);
  }
  MySeek(nullptr, static_cast<int32_t>(back), kBlockSeekSet, proc);
  return result;
}

}  // namespace xl
