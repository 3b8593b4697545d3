// The sheet pre-scan of the globals pass.
//
// A worksheet becomes a section when it has something to show: a value
// cell, a shown OBJ of a supported type, a drawing anchored within the grid
// whose OBJ is supported, or an embedded chart substream (a nested BOF of
// type 0x0020, which ends the scan at once). Blank cells are not content.
// Its largest row and column are noted for the end-of-data verdict of the
// pass.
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

#include "core/common/block_file.h"
#include "core/common/host_types.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/sheet_kinds.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/walker/drawing_anchor.h"
#include "filter/frame/walker/extent_scan.h"
#include "filter/frame/walker/object_support.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kFirstInvalidId = 0x8000;

struct Prescan {
  bool content = false;
  bool unsupported = false;
  uint32_t largest_row = 0;
  uint16_t largest_column = 0;
};

void RaiseExtent(Prescan* scan, uint32_t row, uint16_t column) {
  scan->largest_row = std::max(scan->largest_row, row);
  scan->largest_column = std::max(scan->largest_column, column);
}

void ScanCell(RecCursor* cursor, Prescan* scan, XlProc* proc) {
  uint16_t row = 0, column = 0;
  if (GetRecU16(cursor, &row, proc) != 0 || GetRecU16(cursor, &column, proc) != 0) return;
  scan->content = true;
  RaiseExtent(scan, row, column);
}

// MULRK: row, first column, the RK entries, and the last column in the
// record's last word.
void ScanMulRk(RecCursor* cursor, Prescan* scan, XlProc* proc) {
  uint16_t row = 0, first = 0, last = 0;
  if (GetRecU16(cursor, &row, proc) != 0 || GetRecU16(cursor, &first, proc) != 0) return;
  scan->content = true;
  RaiseExtent(scan, row, first);
  if (cursor->left < 2) return;
  SkipRecBytes(cursor, cursor->left - 2, proc);
  if (GetRecU16(cursor, &last, proc) == 0) RaiseExtent(scan, row, last);
}

void ScanObj(RecCursor* cursor, Prescan* scan, XlProc* proc) {
  uint16_t type = 0, flags = 0;
  if (!ReadObjHeader(cursor, &type, &flags, proc) || (flags & kObjFlagHidden) != 0) return;
  if (XlCheckIfSupportedObjectType(type, proc) != 0) {
    scan->content = true;
  } else {
    scan->unsupported = true;
  }
}

void ScanDrawing(RecCursor* cursor, Prescan* scan, XlProc* proc) {
  DrawingAnchor anchor{};
  if (!FindClientAnchor(cursor, &anchor, proc)) return;
  if (anchor.second_column > kMaxCountedColumn) return;
  SkipRecRest(cursor, proc);
  if (NextObjIsSupported(proc)) scan->content = true;
}

void SetKind(uint16_t ordinal, uint8_t kind, XlProc* proc) { SetSheetKind(ordinal, kind, proc); }

// Records a sheet that becomes a section, or leaves it unshown when the
// directory is full.
void SetSectionKind(uint16_t ordinal, uint8_t kind, XlProc* proc) {
  SetKind(ordinal, CountSection(proc) ? kind : uint8_t{kSheetNotShown}, proc);
}

}  // namespace

bool CountSection(XlProc* proc) {
  if (proc->Data.SectionCount >= kMaxSections) return false;
  proc->Data.SectionCount += 1;
  return true;
}

int32_t PrescanSheet(uint16_t ordinal, uint32_t bof_offset, bool hidden, XlProc* proc) {
  XlData& d = proc->Data;
  const uint32_t back = MyTell(nullptr, proc);
  MySeek(nullptr, static_cast<int32_t>(bof_offset), kBlockSeekSet, proc);
  Prescan scan;
  bool own_bof_seen = false;
  int32_t result = 0;
  for (bool done = false; !done;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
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
      if (own_bof_seen && GetRecU16(&cursor, &version, proc) == 0 &&
          GetRecU16(&cursor, &type, proc) == 0 && type == rec::kBofChart) {
        SetSectionKind(ordinal, hidden ? kSheetHidden : kSheetEmbeddedChart, proc);
        break;
      }
      own_bof_seen = true;
    } else if (rec::IsValueCell(cursor.id)) {
      ScanCell(&cursor, &scan, proc);
    } else if (cursor.id == rec::kMulRk) {
      ScanMulRk(&cursor, &scan, proc);
    } else if (cursor.id == rec::kObj) {
      ScanObj(&cursor, &scan, proc);
    } else if (cursor.id == rec::kMsoDrawing) {
      ScanDrawing(&cursor, &scan, proc);
    } else if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) {
      if (scan.content) {
        SetSectionKind(ordinal, hidden ? kSheetHidden : kSheetWorksheet, proc);
      } else {
        SetKind(ordinal, scan.unsupported ? kSheetUnsupported : kSheetEmpty, proc);
      }
      if (scan.largest_row >= d.DimFirstRow) d.LastRow = scan.largest_row;
      if (scan.largest_column >= d.DimFirstColumn) d.LastColumn = scan.largest_column;
      done = true;
    }
    SkipRecRest(&cursor, proc);
  }
  MySeek(nullptr, static_cast<int32_t>(back), kBlockSeekSet, proc);
  return result;
}

}  // namespace xl
