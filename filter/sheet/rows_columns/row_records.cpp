// Reading ROW records into the row cache: CacheBlockOfRows,
// CacheSheetRowsAhead, ReprocessROWRecords, and GetRowInfo with its
// look-ahead through INDEX and DBCELL records. The tables themselves are in row_cache.cpp.
//
// Records read:
//   ROW         0x0008 (BIFF2), 0x0208 (BIFF3 to BIFF8)
//   INDEX       0x000B (BIFF2), 0x020B (BIFF3 to BIFF8), for the look-ahead
//   DBCELL      0x00D7 (BIFF5, BIFF8), for the look-ahead
//   BOUNDSHEET  0x0085 (BIFF5, BIFF8), for the look-ahead and the sheet's BOF
//   BOF, EOF    the sheet's own and embedded substreams, walking ahead of
//               the cells
// Output routines called: none.
//
// XlProc fields read: SheetNumber, DefaultRowHeight, LastRow, BiffVersion,
// BoundSheetOffset, CurrentBoundSheet, FirstSpanOffset, FirstSpanRow,
// SavedPosition. Written: RowCacheSheet, RowReprocess, RowSpanOpen,
// SpanLastHiddenRow, span 0 of RowSpanTable (CacheSheetRowsAhead empties
// the table); through AddToRowCache the tables and the other span words.
//
// Invariants:
//   1. Every read is bounded by its record's length (RecCursor); a record
//      that is too short for its fixed part is passed over whole.
//   2. CacheBlockOfRows leaves the reader at the header of the first record
//      that is not a ROW record; while it adds a row, the reader stands right
//      behind that row's record (the span words record that place).
//   3. GetRowInfo leaves the reader where it found it, and looks ahead at
//      most once per sheet.
#include <algorithm>
#include <cstdint>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"
#include "filter/tables/record_table.h"

namespace xl {
namespace {

constexpr uint32_t kRowsPerBlock = 32;

bool IsRowRecord(uint16_t id) { return id == rec::kRow2 || id == rec::kRow; }

bool IsWorkbook(const XlProc* proc) { return IsWorkbookVersion(proc->Work.BiffVersion); }

// The entry every reader of ROW records starts from.
RowCacheEntry RowTemplate(const XlProc* proc) {
  RowCacheEntry entry{};
  entry.Sheet = proc->Data.SheetNumber;
  entry.Height = proc->Data.DefaultRowHeight;
  entry.Xf = kNoRowXf;
  return entry;
}

// ROW, BIFF3 to BIFF8 (0x0208), 16 bytes:
//   offset  size  field
//   0       2     row index
//   2       2     first column
//   4       2     last column + 1
//   6       2     height in twips; bit 15 set: the default height
//   8       4     reserved, unused
//   12      2     options (kRow...)
//   14      2     XF index in bits 0 to 11; bits 12 to 15 border flags
constexpr uint32_t kRow3Size = rec::NeededLength(rec::kRow, rec::kBiff3);
constexpr uint16_t kRowHeightMask = 0x7FFF;
constexpr uint16_t kRowHidden = 0x0020;  // zero height
constexpr uint16_t kRowHasXf = 0x0080;
constexpr uint16_t kRowXfMask = 0x0FFF;

bool ReadRow3(RecCursor* cursor, RowCacheEntry* entry, XlProc* proc) {
  if (cursor->left < kRow3Size) return false;
  uint16_t row = 0, height = 0, options = 0, xf = 0;
  if (GetRecU16(cursor, &row, proc) != 0) return false;
  SkipRecBytes(cursor, 4, proc);
  if (GetRecU16(cursor, &height, proc) != 0) return false;
  SkipRecBytes(cursor, 4, proc);
  if (GetRecU16(cursor, &options, proc) != 0 || GetRecU16(cursor, &xf, proc) != 0) return false;
  entry->Row = row;
  entry->Height = (options & kRowHidden) != 0 ? 0u : uint32_t{height} & kRowHeightMask;
  entry->Xf = (options & kRowHasXf) != 0 ? static_cast<uint16_t>(xf & kRowXfMask) : kNoRowXf;
  return true;
}

// ROW, BIFF2 (0x0008), 13, 16 or 18 bytes:
//   offset  size  field
//   0       2     row index
//   2       2     first column
//   4       2     last column + 1
//   6       2     height in twips; bit 15 set: the default height
//   8       2     unused
//   10      1     1: the row has default cell attributes, 0: it has none
//   11      2     offset of the row's first cell record
//   13      3     cell attributes, when byte 10 is 1: byte 0 holds the XF
//                 index in bits 0 to 5 (63: none given here), bit 6 locked,
//                 bit 7 hidden; bytes 1 and 2 font, format, alignment,
//                 borders and shading
//   16      2     XF index, in the 18-byte form only
//
// The XF index is read from offset 16 whenever the record is long enough to
// hold it, whatever the BOF's version word said (BiffVersion 0 or 2), and
// from the first attribute byte otherwise. Taking a u16 straight behind the
// first attribute byte (offset 14) when BiffVersion is 2 would read
// attribute bytes 1 and 2 (font, format and alignment bits) as an XF index.
constexpr uint32_t kRow2Size = rec::NeededLength(rec::kRow2, rec::kBiff2);
constexpr uint32_t kRow2AttrSize = 3;
constexpr uint8_t kAttrHidden = 0x80;
constexpr uint8_t kAttrLocked = 0x40;
constexpr uint8_t kAttrXfMask = 0x3F;
constexpr uint8_t kAttrXfElsewhere = 0x3F;
constexpr uint32_t kRowFlagHidden = 1;  // the row cache's BIFF2 row flags
constexpr uint32_t kRowFlagLocked = 2;

bool ReadRow2(RecCursor* cursor, RowCacheEntry* entry, XlProc* proc) {
  if (cursor->left < kRow2Size) return false;
  uint16_t row = 0, height = 0;
  uint8_t has_attributes = 0;
  if (GetRecU16(cursor, &row, proc) != 0) return false;
  SkipRecBytes(cursor, 4, proc);
  if (GetRecU16(cursor, &height, proc) != 0) return false;
  SkipRecBytes(cursor, 2, proc);
  if (GetRecU8(cursor, &has_attributes, proc) != 0) return false;
  SkipRecBytes(cursor, 2, proc);
  entry->Row = row;
  entry->Height = uint32_t{height} & kRowHeightMask;
  // A flag without the three attribute bytes behind it gives no attributes.
  if (has_attributes == 0 || cursor->left < kRow2AttrSize) return true;
  uint8_t attr = 0;
  if (GetRecU8(cursor, &attr, proc) != 0) return true;
  SkipRecBytes(cursor, 2, proc);
  entry->RowFlags = ((attr & kAttrHidden) != 0 ? kRowFlagHidden : 0u) |
                    ((attr & kAttrLocked) != 0 ? kRowFlagLocked : 0u);
  const uint8_t xf = attr & kAttrXfMask;
  entry->Xf = xf == kAttrXfElsewhere ? kNoRowXf : xf;
  uint16_t xf_word = 0;
  if (GetRecU16(cursor, &xf_word, proc) == 0) entry->Xf = xf_word;
  return true;
}

// ---- The look-ahead ----

// INDEX, by layout:
//   id      files   first row (at 4)  header  then
//   0x000B  BIFF2   u16               8       u32 per block: its first ROW record
//                   (some BIFF2 writers stamp 0x020B on this layout: a BIFF2
//                   sheet's INDEX is read so whatever its id)
//   0x020B  BIFF3-4 u16               12      u32 per block: its first ROW record
//   0x020B  BIFF5   u16               12      u32 per block: its DBCELL record
//   0x020B  BIFF8   u32               16      u32 per block: its DBCELL record
// Blocks hold 32 rows each, aligned on multiples of 32 from row 0: entry 0
// is the block that holds the index's first row, so row r is in entry
// r / 32 - first / 32.
struct IndexLayout {
  uint32_t header;
  bool wide_rows;
};
constexpr IndexLayout kIndexBiff2{rec::NeededLength(rec::kIndex2, rec::kBiff2), false};
constexpr IndexLayout kIndexBiff3To5{rec::NeededLength(rec::kIndex, rec::kBiff3), false};
constexpr IndexLayout kIndexBiff8{rec::NeededLength(rec::kIndex, rec::kBiff8), true};
static_assert(rec::NeededLength(rec::kIndex, rec::kBiff5) == kIndexBiff3To5.header);

// The block position that the INDEX record in `cursor` gives for `row`, or
// false when it gives none: the row lies beyond the positions the record
// holds. A row in front of the index's first block has no ROW record; it
// gets the first block, whose rows the grid comes to next.
bool BlockFromIndex(RecCursor* cursor, IndexLayout layout, uint32_t row, uint32_t* position,
                    XlProc* proc) {
  if (cursor->left < layout.header) return false;
  SkipRecBytes(cursor, 4, proc);
  uint32_t first_row = 0;
  uint16_t narrow = 0;
  if (layout.wide_rows) {
    if (GetRecU32(cursor, &first_row, proc) != 0) return false;
  } else {
    if (GetRecU16(cursor, &narrow, proc) != 0) return false;
    first_row = narrow;
  }
  SkipRecBytes(cursor, layout.header - 4 - (layout.wide_rows ? 4 : 2), proc);
  const uint32_t first_block = first_row / kRowsPerBlock;
  const uint32_t row_block = row / kRowsPerBlock;
  const uint32_t block = row_block > first_block ? row_block - first_block : 0;
  if (block >= cursor->left / 4) return false;
  SkipRecBytes(cursor, block * 4, proc);
  return GetRecU32(cursor, position, proc) == 0;
}

// Seeks to the first ROW record of the block that a DBCELL record at
// `position` describes: DBCELL begins with the distance from its own header
// back to that record.
bool BlockFromDbCell(uint32_t position, XlProc* proc) {
  MySeek(nullptr, static_cast<int32_t>(position), kBlockSeekSet, proc);
  RecCursor cursor{};
  OpenRecord(&cursor, proc);
  uint32_t back = 0;
  if (cursor.id != rec::kDbCell || GetRecU32(&cursor, &back, proc) != 0) return false;
  if (back > position) return false;
  MySeek(nullptr, static_cast<int32_t>(position - back), kBlockSeekSet, proc);
  return true;
}

// The header offset of the current sheet's BOF: in a workbook through the
// sheet's BOUNDSHEET record, in a sheet file the start of the data. False
// when the workbook names none.
bool FindCurrentSheetBof(uint32_t* bof, XlProc* proc) {
  *bof = 0;
  if (!IsWorkbook(proc)) return true;
  return FindSheetBof(proc->Data.CurrentBoundSheet, bof, proc);
}

// BIFF5 and BIFF8: finds the sheet's BOF through its BOUNDSHEET record, then
// walks the sheet to INDEX or to the first ROW record. Leaves the reader at
// the header of a ROW block's first record; false when there is none.
// `indexed` tells whether INDEX named the block of `row` (else the reader is
// at the sheet's first ROW record).
bool FindBlockInWorkbook(uint32_t row, bool* indexed, XlProc* proc) {
  *indexed = false;
  uint32_t bof = 0;
  if (!FindSheetBof(proc->Data.CurrentBoundSheet, &bof, proc)) return false;
  RecCursor cursor{};
  // The extent walk of the sheet has passed the records up to the first one
  // that ends this walk and noted where that one lies: the walk starts there.
  const XlWorkState& w = proc->Work;
  const bool stop_known = w.RowStopKnown != 0 && w.RowStopSheetBof == bof;
  MySeek(nullptr, static_cast<int32_t>(stop_known ? w.RowStopOffset : bof), kBlockSeekSet, proc);
  const IndexLayout layout = proc->Work.BiffVersion == kVersionBiff8 ? kIndexBiff8 : kIndexBiff3To5;
  for (;;) {
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) return false;
    if (IsRowRecord(cursor.id)) {
      MySeek(nullptr, static_cast<int32_t>(cursor.start), kBlockSeekSet, proc);
      return true;
    }
    if (cursor.id == rec::kIndex || cursor.id == rec::kIndex2) {
      uint32_t dbcell = 0;
      *indexed = true;
      return BlockFromIndex(&cursor, layout, row, &dbcell, proc) && BlockFromDbCell(dbcell, proc);
    }
    SkipRecRest(&cursor, proc);
  }
}

// BIFF2 to BIFF4: one sheet from the start of the data; its INDEX points at
// the blocks' first ROW records directly.
bool FindBlockInSheetFile(uint32_t row, bool* indexed, XlProc* proc) {
  *indexed = true;
  MySeek(nullptr, 0, kBlockSeekSet, proc);
  RecCursor cursor{};
  for (;;) {
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) return false;
    if (cursor.id == rec::kIndex || cursor.id == rec::kIndex2) {
      const bool biff2_layout = cursor.id == rec::kIndex2 || IsBiff2Version(proc->Work.BiffVersion);
      const IndexLayout layout = biff2_layout ? kIndexBiff2 : kIndexBiff3To5;
      uint32_t block = 0;
      if (!BlockFromIndex(&cursor, layout, row, &block, proc)) return false;
      MySeek(nullptr, static_cast<int32_t>(block), kBlockSeekSet, proc);
      return true;
    }
    SkipRecRest(&cursor, proc);
  }
}

// Caches the ROW block that holds `row`, or the sheet's first one, when the
// file says where it is.
bool FindRowBlock(uint32_t row, bool* indexed, XlProc* proc) {
  return IsWorkbook(proc) ? FindBlockInWorkbook(row, indexed, proc)
                          : FindBlockInSheetFile(row, indexed, proc);
}

void LookAhead(BlockFile* file, uint32_t row, XlProc* proc) {
  bool indexed = false;
  const bool found = FindRowBlock(row, &indexed, proc);
  if (!found) return;
  RecCursor cursor{};
  OpenRecord(&cursor, proc);
  if (!IsRowRecord(cursor.id)) return;  // a position that leads elsewhere gives nothing
  const RowCacheEntry templ = RowTemplate(proc);
  CacheBlockOfRows(file, cursor.id, cursor.length, &templ, proc);
}

// Whether the cache answered `row` with the default row: no row entry of its
// own (those are stored only when they differ from it) and no span.
bool DefaultAnswer(uint32_t row, BlockFile* file, XlProc* proc) {
  const RowCacheEntry info = GetRowInfo(file, row, proc);
  return info.Xf == kNoRowXf && info.Height == proc->Data.DefaultRowHeight;
}

// Reads the run of ROW records at the reader and gives the default height
// back for each row of [*settled, end) that its record hides but the cache
// answered with the default row; rows are taken in ascending order only, so
// a repeated record counts once. Stops at the first record of another kind,
// at a row at or past `end` and after `most` records.
uint64_t HiddenRowsInRun(BlockFile* file, uint32_t* settled, uint32_t end, uint32_t most,
                         XlProc* proc) {
  const RowCacheEntry templ = RowTemplate(proc);
  uint64_t hidden = 0;
  RecCursor cursor{};
  OpenRecord(&cursor, proc);
  for (uint32_t read = 0; read < most && IsRowRecord(cursor.id); ++read) {
    RowCacheEntry entry = templ;
    const bool ok =
        cursor.id == rec::kRow2 ? ReadRow2(&cursor, &entry, proc) : ReadRow3(&cursor, &entry, proc);
    SkipRecRest(&cursor, proc);
    if (ok && entry.Row >= end) break;
    if (ok && entry.Row >= *settled && entry.Row <= proc->Data.LastRow) {
      *settled = entry.Row + 1;
      if (entry.Height == 0 && DefaultAnswer(entry.Row, file, proc))
        hidden += proc->Data.DefaultRowHeight;
    }
    OpenRecord(&cursor, proc);
  }
  return hidden;
}

}  // namespace

// A ROW record too short for its fixed part is passed over and does not
// count as a row: the span that is open stays open until a row that does not
// continue it. Rows beyond LastRow are read but not added.
void CacheBlockOfRows(BlockFile*, uint16_t id, uint16_t length, const RowCacheEntry* templ,
                      XlProc* proc) {
  const uint32_t behind = MyTell(nullptr, proc);
  RecCursor cursor{id, length, length, behind >= 4 ? behind - 4 : 0};
  const RowCacheEntry base = templ != nullptr ? *templ : RowTemplate(proc);
  while (IsRowRecord(cursor.id)) {
    RowCacheEntry entry = base;
    const bool read =
        cursor.id == rec::kRow2 ? ReadRow2(&cursor, &entry, proc) : ReadRow3(&cursor, &entry, proc);
    SkipRecRest(&cursor, proc);
    if (read && entry.Row <= proc->Data.LastRow) AddToRowCache(&entry, 0, proc);
    OpenRecord(&cursor, proc);
  }
  // Back to the header just read; at the end of the data this is the end.
  MySeek(nullptr, static_cast<int32_t>(cursor.start), kBlockSeekSet, proc);
}

uint32_t CacheSheetRowsAhead(BlockFile* file, uint32_t until, XlProc* proc) {
  XlData& d = proc->Data;
  proc->Work.RowSpanTable.Count = 0;
  d.RowSpanOpen = 0;
  d.RowCacheSheet = d.SheetNumber;
  uint32_t bof = 0;
  if (!FindCurrentSheetBof(&bof, proc) || bof >= until) return until;
  MySeek(nullptr, static_cast<int32_t>(bof), kBlockSeekSet, proc);
  const RowCacheEntry templ = RowTemplate(proc);
  uint32_t depth = 0;  // 1 in the sheet's own substream, above 1 in an embedded one
  bool after_run = false;
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEndOfData) return until;
    if (cursor.start >= until) return after_run ? cursor.start : until;
    after_run = false;
    if (rec::IsBof(cursor.id)) {
      ++depth;
    } else if (depth == 0 || (cursor.id == rec::kEof && depth == 1)) {
      return until;  // not a substream, or the sheet ended ahead of `until`
    } else if (cursor.id == rec::kEof) {
      --depth;
    } else if (depth == 1 && IsRowRecord(cursor.id)) {
      CacheBlockOfRows(file, cursor.id, cursor.length, &templ, proc);
      after_run = true;
      continue;  // the reader is at the header behind the run
    }
    SkipRecRest(&cursor, proc);
  }
}

void ReprocessROWRecords(BlockFile* file, XlProc* proc) {
  XlData& d = proc->Data;
  RowTable& spans = proc->Work.RowSpanTable;
  // The read step rebuilt the span that held the cursor as the open span 0,
  // first row FirstSpanRow; FirstSpanOffset lies right behind the ROW
  // record that opened it, so its hidden rows so far end at that row.
  d.RowSpanOpen = 0;
  if (spans.Base != nullptr && spans.Count > 0 &&
      spans.Base[spans.Count - 1].RangeLastRow == 0xFFFFFFFF) {
    RowCacheEntry& span = spans.Base[spans.Count - 1];
    if (spans.Count == 1) span.RangeFirstColumn = d.FirstSpanOffset;
    d.RowSpanOpen = 1;
    d.SpanLastHiddenRow = span.RangeFirstRow;
  }
  const RowCacheEntry templ = RowTemplate(proc);
  MySeek(nullptr, static_cast<int32_t>(d.FirstSpanOffset), kBlockSeekSet, proc);
  while (MyTell(nullptr, proc) < d.SavedPosition) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEndOfData) break;
    if (IsRowRecord(cursor.id)) {
      CacheBlockOfRows(file, cursor.id, cursor.length, &templ, proc);
      d.RowCacheSheet = d.SheetNumber;
    } else {
      SkipRecRest(&cursor, proc);
    }
  }
  d.RowReprocess = 0;
}

namespace {

// The look-ahead for `row`, once per sheet; the reader back where it was.
// A look-ahead that finds nothing (no BOUNDSHEET offset, no INDEX, an index
// that does not cover the row) still marks the sheet as looked at: every
// later lookup is answered from the cache, which the sheet's ROW blocks fill
// as the scan meets them, instead of walking the file again at each empty
// grid position.
void LookAheadOnce(BlockFile* file, uint32_t row, XlProc* proc) {
  XlData& d = proc->Data;
  if (d.RowCacheSheet != d.SheetNumber) {
    const uint32_t back = MyTell(nullptr, proc);
    LookAhead(file, row, proc);
    d.RowCacheSheet = d.SheetNumber;
    MySeek(nullptr, static_cast<int32_t>(back), kBlockSeekSet, proc);
  }
}

}  // namespace

RowCacheEntry GetRowInfo(BlockFile* file, uint32_t row, XlProc* proc) {
  LookAheadOnce(file, row, proc);
  RowCacheEntry probe{};
  probe.Row = row;
  (void)CheckRowCache(&probe, proc);
  return probe;
}

uint32_t GetRowHeight(uint32_t row, BlockFile* file, XlProc* proc) {
  return GetRowInfo(file, row, proc).Height;
}

// The spans of hidden rows describe the rows at and after the grid's
// cursor: a read step rebuilds them from the resume words, so once the
// cursor has passed a hidden row (objects come after all cells) the cache
// may answer it with the default row, and how tall an object is would
// depend on where the host stopped. The ROW records say it whatever the
// cursor: each block the rows fall in is found through INDEX and its run
// read once (without INDEX only the sheet's first run, which then holds
// the rows in order); the walk ends at the first block the sheet does not
// describe, so its cost follows the sheet's ROW records, not end - first.
// A hidden row answered with a height of its own or 0 keeps that answer,
// so a run that never stopped counts as before. Without any hidden row on
// the sheet so far there is nothing to correct.
uint64_t GetRowHeightTotal(uint32_t first, uint32_t end, BlockFile* file, XlProc* proc) {
  if (first >= end) return 0;
  LookAheadOnce(file, first, proc);
  uint64_t total = CachedRowHeightTotal(first, end, proc);
  if (proc->Data.SpanRecorded == 0) return total;
  const uint32_t back = MyTell(nullptr, proc);
  uint32_t settled = first;
  uint64_t block = first / kRowsPerBlock;
  while (block * kRowsPerBlock < end) {
    const uint32_t from = std::max(settled, static_cast<uint32_t>(block * kRowsPerBlock));
    bool indexed = false;
    if (!FindRowBlock(from, &indexed, proc)) break;
    // A block holds 32 rows; a run without INDEX may hold every row up to `end`.
    const uint32_t most = indexed ? 2 * kRowsPerBlock : std::max(end, end + kRowsPerBlock);
    settled = from;
    total -= std::min(total, HiddenRowsInRun(file, &settled, end, most, proc));
    if (!indexed) break;
    // A row in front of the index's first block gets that block: go on
    // behind the rows it held instead of reading it again for each block.
    block = std::max<uint64_t>(block + 1, settled / kRowsPerBlock);
  }
  MySeek(nullptr, static_cast<int32_t>(back), kBlockSeekSet, proc);
  return total;
}

}  // namespace xl
