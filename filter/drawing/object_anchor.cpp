// AdjustPos and CalculateObjectSize: anchor offsets and object sizes in
// twips.
//
// Records read, from ColumnRecordsOffset on, while they follow each other:
//   COLWIDTH 0x0024 (BIFF2)          u8 first column, u8 last column, u16 width
//   COLINFO 0x007D (BIFF3 to BIFF8)  u16 first column, u16 last column, u16 width
// (widths in 1/256 of a character; the rest of each record is passed over).
// The walk stops at the first record that covers the column or starts past
// it (the records come in column order), at the first record of another
// kind, at the end of the data and after 257 records (kMaxColumnRecordsWalked). A record's last
// column may lie beyond the sheet's LastColumn: it still gives the column it covers its width (a
// COLINFO for columns 5 to 255 on a sheet whose cells end in column 4 gives column 8 its width). A
// record too short for its columns, or for its width when a first font is known, covers no column
// and is passed over.
//
// Both COLINFO and COLWIDTH widths are converted with the first font's
// height (FontColumnWidth), not the coldx / 2.32 the column announcement
// uses for COLINFO: the two differ by about 5 %, and objects are placed
// with the font formula.
//
// Fields read: ColumnRecordsOffset, LastColumn (Data); DefaultColumnWidth,
// ColumnWidths (SectionData); FirstFontSeen, FirstFontHeight (Work); row
// heights through GetRowHeightTotal. Nothing is written but the caller's values.
//
// Invariants:
//   1. The reader is back where it was on return.
//   2. Every product and sum is taken in 64 bits and held to
//      kMaxObjectExtent, so no offset or size wraps, whatever the file's
//      offsets (dx past 1023, dy past 255, reversed corners).
//   3. ColumnWidths is read only below kColumnTableSize and only for the
//      columns GetColumnInfo wrote for this section (0 to LastColumn).
#include "filter/drawing/object_anchor.h"

#include <algorithm>
#include <array>
#include <span>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/rows_columns/column_widths.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

uint32_t HoldExtent(int64_t twips) {
  return static_cast<uint32_t>(std::clamp<int64_t>(twips, 0, kMaxObjectExtent));
}

// The most column records a walk reads. The records list the columns in
// column order, each record at least one column, so the one that covers
// or passes any column of the tables (0 to 256) is among the first 257: a
// record beyond them describes nothing a sheet can show, and the bound
// keeps a file of many column records and many objects from making every
// object walk all of them.
constexpr uint32_t kMaxColumnRecordsWalked = kColumnTableSize;

uint32_t DefaultWidth(const XlProc* proc) {
  return std::min(proc->SectionData.DefaultColumnWidth, kMaxColumnWidth);
}

// The first and last column of a COLWIDTH or COLINFO record; false when the
// record is too short for them.
bool ReadColumnRange(RecCursor* cursor, uint32_t* first, uint32_t* last, XlProc* proc) {
  if (cursor->id == rec::kColWidth) {
    uint8_t f = 0, l = 0;
    if (GetRecU8(cursor, &f, proc) != 0 || GetRecU8(cursor, &l, proc) != 0) return false;
    *first = f;
    *last = l;
    return true;
  }
  uint16_t f = 0, l = 0;
  if (GetRecU16(cursor, &f, proc) != 0 || GetRecU16(cursor, &l, proc) != 0) return false;
  *first = f;
  *last = l;
  return true;
}

// The widths of columns first to first + widths.size() - 1 from one pass
// over the column records, with the reader at the first of them. For each
// column it is what a walk for that column alone finds: the first record
// that covers it gives its width, a record that starts past it first, or
// the end of the records, the default. Every column below `next` is
// settled, so each column is settled once whatever the records hold.
// widths.size() is at most kColumnTableSize.
void WalkColumnRecords(uint32_t first_wanted, std::span<uint32_t> widths, XlProc* proc) {
  const uint32_t end = first_wanted + static_cast<uint32_t>(widths.size());
  std::array<bool, kColumnTableSize> settled{};
  uint32_t next = first_wanted;
  auto settle = [&](uint32_t column, uint32_t width) {
    widths[column - first_wanted] = width;
    settled[column - first_wanted] = true;
  };
  for (uint32_t read = 0; read < kMaxColumnRecordsWalked && next < end; ++read) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id != rec::kColWidth && cursor.id != rec::kColInfo) break;
    uint32_t first = 0, last = 0;
    if (ReadColumnRange(&cursor, &first, &last, proc)) {
      // Columns before this record's first one meet a record past them.
      for (; next < end && next < first; ++next)
        if (!settled[next - first_wanted]) settle(next, DefaultWidth(proc));
      uint16_t width = 0;
      const bool no_font = proc->Work.FirstFontSeen == 0;
      if (last >= next && next < end && (no_font || GetRecU16(&cursor, &width, proc) == 0)) {
        const uint32_t twips = no_font ? DefaultWidth(proc) : FontColumnWidth(width, proc);
        for (; next < end && next <= last; ++next) settle(next, twips);
      }
    }
    SkipRecRest(&cursor, proc);
  }
  for (uint32_t c = first_wanted; c < end; ++c)
    if (!settled[c - first_wanted]) settle(c, DefaultWidth(proc));
}

// WalkColumnRecords from ColumnRecordsOffset, the reader back where it was.
void ColumnRecordWidths(uint32_t first_wanted, std::span<uint32_t> widths, XlProc* proc) {
  // Without column records there is nothing to seek to.
  if (proc->Data.ColumnRecordsOffset == 0) {
    for (uint32_t& width : widths) width = DefaultWidth(proc);
    return;
  }
  const uint32_t back = MyTell(nullptr, proc);
  SeekToOffset(proc->Data.ColumnRecordsOffset, proc);
  WalkColumnRecords(first_wanted, widths, proc);
  SeekToOffset(back, proc);
}

// The width a column of the object's span counts with: its ColumnWidths
// entry when the section start recorded one, else what its column records
// say (`from_records`). Columns right of LastColumn are common (the sheet's
// extent does not grow for objects), and their entries may still hold
// another section's widths; an entry without its known bit gives no width
// of 0 either: a width of 0 comes only from the file.
uint32_t SpanColumnWidth(uint32_t column, uint32_t from_records, const XlProc* proc) {
  const uint32_t recorded_last = std::min<uint32_t>(proc->Data.LastColumn, kLastTableColumn);
  if (column <= recorded_last) {
    const uint32_t entry = ColumnWidthEntry(column, proc);
    if ((entry & kColumnWidthKnown) != 0) return entry & ~kColumnWidthKnown;
  }
  return from_records;
}

}  // namespace

uint32_t ObjectRowHeight(uint32_t row, BlockFile* file, XlProc* proc) {
  if (row == UINT32_MAX) return GetRowHeight(row, file, proc);
  return static_cast<uint32_t>(GetRowHeightTotal(row, row + 1, file, proc));
}

uint32_t AnchorColumnWidth(uint32_t column, XlProc* proc) {
  uint32_t width = 0;
  ColumnRecordWidths(column, std::span<uint32_t>(&width, 1), proc);
  return width;
}

void AdjustPos(ObjPos* pos, BlockFile* file, XlProc* proc) {
  const uint64_t width = AnchorColumnWidth(pos->column, proc);
  pos->dx = HoldExtent(static_cast<int64_t>((pos->dx * width) >> 10));
  const uint64_t height = ObjectRowHeight(pos->row, file, proc);
  pos->dy = HoldExtent(static_cast<int64_t>((pos->dy * height) >> 8));
}

void CalculateObjectSize(const ObjFrame& frame, uint32_t* width, uint32_t* height, BlockFile* file,
                         XlProc* proc) {
  const ObjPos& a = frame.top_left;
  const ObjPos& b = frame.bottom_right;
  // Within one column or row the size is the distance of the two offsets;
  // reversed offsets give 0.
  if (a.column == b.column) {
    *width = b.dx > a.dx ? b.dx - a.dx : 0;
  } else {
    int64_t total =
        int64_t{SpanColumnWidth(a.column, AnchorColumnWidth(a.column, proc), proc)} - a.dx;
    // The columns between, from one pass over the records; the column
    // tables end at column 256.
    const uint32_t from = a.column + 1;
    const uint32_t to = std::min<uint32_t>(b.column, kColumnTableSize);
    if (from < to) {
      std::array<uint32_t, kColumnTableSize> widths{};
      const std::span<uint32_t> between(widths.data(), to - from);
      ColumnRecordWidths(from, between, proc);
      for (uint32_t c = from; c < to; ++c) total += SpanColumnWidth(c, between[c - from], proc);
    }
    *width = HoldExtent(total + b.dx);
  }
  if (a.row == b.row) {
    *height = b.dy > a.dy ? b.dy - a.dy : 0;
  } else {
    // The top row and the rows between; reversed rows count the top row only.
    const uint32_t end = std::max(b.row, a.row + 1);
    const int64_t total = static_cast<int64_t>(
        std::min<uint64_t>(GetRowHeightTotal(a.row, end, file, proc), kMaxObjectExtent));
    *height = HoldExtent(total - a.dy + b.dy);
  }
}

}  // namespace xl
