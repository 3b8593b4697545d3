// Extent scans.
//
// Every cell record begins with its row and column (u16 each). A column above
// 256 is past the grid of every version and does not count.
//
// GetLastColumnAndRow (BIFF5, BIFF8 worksheets) reads, besides the cells:
//   MULRK 0x00BD, MULBLANK 0x00BE   row, first column, ..., last column (the
//                                   record's last word)
//   MERGEDCELLS 0x00E5              u16 count, then per range first row, last
//                                   row, first column, last column (u16 each)
//   OBJ 0x005D                      object type and flags (drawing_anchor.h)
//   MSODRAWING 0x00EC               the first client anchor (drawing_anchor.h)
// It writes LastRow, LastColumn, MergedCellsOffset, ColumnRecordsOffset and SheetHasObjects and
// reads SkipBlankExtents; for the row look-ahead it notes where the first
// ROW, INDEX or EOF record lies, and for the hyperlink listing whether an
// HLINK or a BOF that ends the listing lies before the place it stopped
// (RowStop* and LinkWalk* in XlWorkState). Invariant: the largest column it keeps
// never exceeds kMaxCountedColumn, so LastColumn indexes the 257-entry column tables.
#include "filter/frame/walker/extent_scan.h"

#include <algorithm>
#include <cstdlib>

#include "core/common/block_file.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/walker/drawing_anchor.h"
#include "filter/frame/walker/object_support.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// A cell record: row, column; a record too short for both is passed over.
void CountCell(RecCursor* cursor, bool counts, Extent* extent, XlProc* proc) {
  uint16_t row = 0, column = 0;
  if (GetRecU16(cursor, &row, proc) != 0 || GetRecU16(cursor, &column, proc) != 0) return;
  NoteCountedCell(row, column, counts, extent);
}

// MULRK and MULBLANK: row, first column, `entry_size` bytes per column, then
// the last column in the record's last word (NoteCountedRange).
void CountRange(RecCursor* cursor, uint16_t entry_size, bool counts, Extent* extent, XlProc* proc) {
  uint16_t row = 0, first = 0, last = 0;
  if (GetRecU16(cursor, &row, proc) != 0 || GetRecU16(cursor, &first, proc) != 0) return;
  const uint32_t left = cursor->left;
  bool has_last = false;
  if (left >= 2) {
    SkipRecBytes(cursor, left - 2, proc);
    has_last = GetRecU16(cursor, &last, proc) == 0;
  }
  NoteCountedRange(row, first, left, has_last, last, entry_size, counts, extent);
}

// MERGEDCELLS: the ranges' last rows and columns raise the maxima (the
// column cut to the grid: a range reaching past column 256 would otherwise
// make LastColumn index past the column tables). Ranges the record's length
// does not hold are not read.
void CountMerged(RecCursor* cursor, Extent* extent, XlProc* proc) {
  NoteFirst(&extent->merged_first, cursor->start);
  uint16_t count = 0;
  if (GetRecU16(cursor, &count, proc) != 0) return;
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t first_row = 0, last_row = 0, first_column = 0, last_column = 0;
    if (GetRecU16(cursor, &first_row, proc) != 0 || GetRecU16(cursor, &last_row, proc) != 0 ||
        GetRecU16(cursor, &first_column, proc) != 0 || GetRecU16(cursor, &last_column, proc) != 0) {
      return;
    }
    Raise(extent, last_row, last_column);
  }
}

void CountObj(RecCursor* cursor, Extent* extent, XlProc* proc) {
  uint16_t type = 0, flags = 0;
  if (ReadObjHeader(cursor, &type, &flags, proc) && (flags & kObjFlagHidden) == 0 &&
      XlCheckIfSupportedObjectType(type, proc) != 0) {
    extent->has_objects = true;
  }
}

// MSODRAWING: a drawing anchored within the grid whose OBJ is shown and
// supported reaches to its anchor's second corner.
void CountDrawing(RecCursor* cursor, Extent* extent, XlProc* proc) {
  DrawingAnchor anchor{};
  if (!FindClientAnchor(cursor, &anchor, proc) || anchor.second_column > kMaxCountedColumn) return;
  SkipRecRest(cursor, proc);
  if (!NextObjIsSupported(proc)) return;
  Raise(extent, anchor.second_row, anchor.second_column);
  extent->has_objects = true;
  extent->found = 1;
}

// The records at which the row look-ahead's walk from the BOF stops
// (filter/sheet/rows_columns/row_records.cpp): this walk notes the first, as
// it passes every record that walk would read.
bool StopsRowLookAhead(uint16_t id) {
  return id == rec::kEof || id == rec::kEndOfData || id == rec::kRow2 || id == rec::kRow ||
         id == rec::kIndex2 || id == rec::kIndex;
}

// A BOF inside the sheet at which the hyperlink listing
// (sheet_lookahead.cpp) stops: one too short for its type, or of any type
// but an embedded chart's.
bool EndsLinkListing(RecCursor* cursor, XlProc* proc) {
  uint16_t version = 0, type = 0;
  return GetRecU16(cursor, &version, proc) != 0 || GetRecU16(cursor, &type, proc) != 0 ||
         type != rec::kBofChart;
}

}  // namespace

uint16_t Xl2GetLastColumnAndRow(uint16_t* column, uint32_t* row, uint32_t* end, XlProc* proc) {
  *column = 0;
  *row = 0;
  uint16_t found = 0;
  CellOrderCheck order;
  const uint32_t back = MyTell(nullptr, proc);
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) {
      *end = cursor.start;
      break;
    }
    if (cursor.id == rec::kBlank2 || cursor.id == rec::kBlank) {
      uint16_t cell_row = 0, cell_column = 0;
      if (GetRecU16(&cursor, &cell_row, proc) == 0 && GetRecU16(&cursor, &cell_column, proc) == 0) {
        NoteCellOrder(&order, cell_row, cell_column, cell_column);
      }
    } else if (rec::IsValueCell(cursor.id)) {
      uint16_t cell_row = 0, cell_column = 0;
      if (GetRecU16(&cursor, &cell_row, proc) == 0 && GetRecU16(&cursor, &cell_column, proc) == 0) {
        NoteCellOrder(&order, cell_row, cell_column, cell_column);
        found = 1;
        if (cell_column <= kMaxCountedColumn) {
          *column = std::max(*column, cell_column);
          *row = std::max<uint32_t>(*row, cell_row);
        }
      }
    }
    SkipRecRest(&cursor, proc);
  }
  if (order.out_of_order) proc->Data.CellOrder = kCellsOutOfOrder;
  MySeek(nullptr, static_cast<int32_t>(back), kBlockSeekSet, proc);
  return found;
}

void BeginExtentWalk(uint32_t bof_offset, ExtentWalk* walk, XlProc* proc) {
  *walk = ExtentWalk{};
  walk->bof_offset = bof_offset;
  walk->count_blanks = proc->Work.SkipBlankExtents == 0;
}

namespace {

// What every record does to the walk before its kind is looked at. False
// when the walk ends at it.
bool TakeRecordHeader(const RecCursor& cursor, ExtentWalk* walk, XlProc* proc) {
  const bool first = walk->first;
  walk->first = false;
  if (!walk->row_stop_known && StopsRowLookAhead(cursor.id)) {
    walk->row_stop_known = true;
    walk->row_stop_offset = cursor.start;
  }
  walk->link_resume = cursor.start;
  walk->walked = !first || rec::IsBof(cursor.id);
  if (cursor.id == rec::kEndOfData) return false;
  if (first && !rec::IsBof(cursor.id)) return false;
  // A record that runs past the end of the stream (a file cut inside it,
  // or a damaged length) ends the sheet: its fields are no cell's.
  if (!RecordEndsInStream(cursor, proc)) return false;
  // The sheet's own BOF opens depth 1; nested BOF/EOF pairs (embedded
  // charts, whose cells count too) go deeper. A BOUNDSHEET offset that does
  // not lead to a BOF would make the depth go below 0 at the first EOF, so
  // such a walk ends at once; the end of the data ends it at any depth.
  walk->extent.in_sheet = walk->depth == 1;
  return true;
}

}  // namespace

bool ExtentWalkAnyValueCell(const RecCursor& cursor, uint16_t row, uint16_t column,
                            ExtentWalk* walk, XlProc* proc) {
  if (!TakeRecordHeader(cursor, walk, proc)) return false;
  NoteCountedCell(row, column, true, &walk->extent);
  return true;
}

bool ExtentWalkRecord(RecCursor* cursor, ExtentWalk* walk, XlProc* proc) {
  const bool first = walk->first;
  if (!TakeRecordHeader(*cursor, walk, proc)) return false;
  Extent& extent = walk->extent;
  if (cursor->id == rec::kHlink) walk->links_clean = false;
  if (rec::IsBof(cursor->id)) {
    if (!first) walk->nested = true;
    if (!first && walk->links_clean) walk->links_clean = !EndsLinkListing(cursor, proc);
    ++walk->depth;
  } else if (cursor->id == rec::kEof) {
    if (--walk->depth == 0) return false;
  } else if (rec::IsValueCell(cursor->id)) {
    CountCell(cursor, true, &extent, proc);
  } else if (cursor->id == rec::kBlank2 || cursor->id == rec::kBlank) {
    CountCell(cursor, walk->count_blanks, &extent, proc);
  } else if (cursor->id == rec::kMulRk) {
    CountRange(cursor, kMulRkEntry, true, &extent, proc);
  } else if (cursor->id == rec::kMulBlank) {
    CountRange(cursor, kMulBlankEntry, walk->count_blanks, &extent, proc);
  } else if (cursor->id == rec::kObj) {
    CountObj(cursor, &extent, proc);
  } else if (cursor->id == rec::kMsoDrawing) {
    CountDrawing(cursor, &extent, proc);
  } else if (cursor->id == rec::kMergedCells) {
    CountMerged(cursor, &extent, proc);
  } else if ((cursor->id == rec::kColInfo || cursor->id == rec::kColWidth) && walk->depth == 1) {
    // Some writers put the column records after the cells, where the
    // section-start scan (which stops at the first cell) never looks:
    // note the sheet's first one here so its widths are not lost.
    NoteFirst(&extent.columns_first, cursor->start);
  }
  return true;
}

uint16_t FinishExtentWalk(const ExtentWalk& walk, XlProc* proc) {
  XlWorkState& w = proc->Work;
  XlData& d = proc->Data;
  const Extent& extent = walk.extent;
  w.RowStopSheetBof = walk.bof_offset;
  w.RowStopKnown = walk.row_stop_known ? 1 : 0;
  if (walk.row_stop_known) w.RowStopOffset = walk.row_stop_offset;
  w.LinkWalkResume = walk.link_resume;
  w.LinkWalkClean = walk.walked && walk.links_clean ? 1 : 0;
  NoteFirst(&d.MergedCellsOffset, extent.merged_first);
  NoteFirst(&d.ColumnRecordsOffset, extent.columns_first);
  if (extent.has_objects) d.SheetHasObjects = 1;
  if (extent.found != 0) {
    d.LastColumn = extent.largest_column;
    d.LastRow = extent.largest_row;
  }
  if (extent.order.out_of_order) d.CellOrder = kCellsOutOfOrder;
  return extent.found;
}

uint16_t GetLastColumnAndRow(uint32_t bof_offset, XlProc* proc) {
  const uint32_t back = MyTell(nullptr, proc);
  MySeek(nullptr, static_cast<int32_t>(bof_offset), kBlockSeekSet, proc);
  ExtentWalk walk;
  BeginExtentWalk(bof_offset, &walk, proc);
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (!ExtentWalkRecord(&cursor, &walk, proc)) break;
    SkipRecRest(&cursor, proc);
  }
  MySeek(nullptr, static_cast<int32_t>(back), kBlockSeekSet, proc);
  return FinishExtentWalk(walk, proc);
}

void KeepSheetExtent(uint32_t ordinal, const ExtentWalk& walk, XlProc* proc) {
  XlWorkState& w = proc->Work;
  if (walk.nested) return;  // an embedded chart's records: the walk is taken again
  if (ordinal >= w.SheetExtentCapacity) {
    const uint32_t capacity = std::max(ordinal + 1, w.SheetDirectoryCapacity);
    auto* table = static_cast<ExtentWalk*>(
        std::realloc(w.SheetExtentTable, std::size_t{capacity} * sizeof(ExtentWalk)));
    if (table == nullptr) return;
    for (uint32_t i = w.SheetExtentCapacity; i < capacity; ++i) table[i] = ExtentWalk{};
    w.SheetExtentTable = table;
    w.SheetExtentCapacity = capacity;
  }
  w.SheetExtentTable[ordinal] = walk;
  w.SheetExtentTable[ordinal].kept = true;
}

uint16_t SheetLastColumnAndRow(uint32_t ordinal, uint32_t bof_offset, XlProc* proc) {
  const XlWorkState& w = proc->Work;
  if (ordinal < w.SheetExtentCapacity) {
    const ExtentWalk& kept = w.SheetExtentTable[ordinal];
    if (kept.kept && kept.bof_offset == bof_offset &&
        kept.count_blanks == (w.SkipBlankExtents == 0)) {
      return FinishExtentWalk(kept, proc);
    }
  }
  return GetLastColumnAndRow(bof_offset, proc);
}

}  // namespace xl
