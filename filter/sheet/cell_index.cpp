// Records read here besides the cells: BOF and EOF (an embedded chart's
// substream is passed over, the sheet's own EOF ends the index), ROW
// 0x0008/0x0208 (into the row cache), IXFE 0x0044 (the XF of the BIFF2 cells
// behind it).
#include "filter/sheet/cell_index.h"

#include <algorithm>
#include <cstdlib>

#include "filter/frame/base/open_state.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/walker/extent_scan.h"
#include "filter/sheet/cell_record.h"
#include "filter/sheet/rows_columns/column_widths.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint32_t kFirstCapacity = 256;

// Appends an entry, growing the block by half when it is full. False when
// the limit is reached or the block cannot grow.
bool Append(const CellIndexEntry& entry, XlWorkState* w) {
  if (w->CellIndexCount == w->CellIndexCapacity) {
    if (w->CellIndexCapacity >= kCellIndexLimit) return false;
    const uint32_t next =
        std::min(kCellIndexLimit, std::max(kFirstCapacity, w->CellIndexCapacity / 2 * 3));
    void* block = std::realloc(w->CellIndexBlock, std::size_t{next} * sizeof(CellIndexEntry));
    if (block == nullptr) return false;
    w->CellIndexBlock = static_cast<CellIndexEntry*>(block);
    w->CellIndexCapacity = next;
  }
  w->CellIndexBlock[w->CellIndexCount++] = entry;
  return true;
}

// One cell record, its header read: an entry per cell it gives, with the
// cell XF `xf` in effect at it. Columns past the column tables are never
// delivered and get none. A record too short for its row and column gives
// none.
bool IndexRecord(RecCursor* cursor, uint16_t xf, XlProc* proc) {
  uint16_t row = 0, column = 0;
  if (GetRecU16(cursor, &row, proc) != 0 || GetRecU16(cursor, &column, proc) != 0) return true;
  const uint16_t flags = rec::IsBlankCell(cursor->id) ? kCellIndexBlank : 0;
  const uint16_t size = MulEntrySize(cursor->id);
  if (size == 0) return Append({cursor->start, row, column, flags, xf}, &proc->Work);
  // As the grid counts them: the entries the record holds whole ahead of
  // its last-column field.
  const uint32_t entries = cursor->left >= 2 ? (cursor->left - 2) / size : 0;
  for (uint32_t k = 0; k < entries && column + k <= kLastTableColumn; ++k) {
    const CellIndexEntry entry{cursor->start, row, static_cast<uint16_t>(column + k),
                               static_cast<uint16_t>(k | flags), xf};
    if (!Append(entry, &proc->Work)) return false;
  }
  return true;
}

void CacheRowRun(const RecCursor& cursor, XlProc* proc) {
  XlData& d = proc->Data;
  RowCacheEntry templ{};
  templ.Sheet = d.SheetNumber;
  templ.Height = d.DefaultRowHeight;
  templ.Xf = kNoRowXf;
  CacheBlockOfRows(proc->Work.FileHandle, cursor.id, static_cast<uint16_t>(cursor.left), &templ,
                   proc);
  d.RowCacheSheet = d.SheetNumber;
}

bool Before(const CellIndexEntry& x, const CellIndexEntry& y) {
  if (x.Row != y.Row) return x.Row < y.Row;
  if (x.Column != y.Column) return x.Column < y.Column;
  if (x.Offset != y.Offset) return x.Offset < y.Offset;
  return (x.Entry & kCellIndexEntryMask) < (y.Entry & kCellIndexEntryMask);
}

// Sorts the entries by (row, column, file order) and keeps one per cell:
// the last value, or the last blank when the cell has no value.
void SortAndKeepOnePerCell(XlWorkState* w) {
  CellIndexEntry* entries = w->CellIndexBlock;
  const uint32_t count = w->CellIndexCount;
  if (count == 0) return;
  std::sort(entries, entries + count, Before);
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count;) {
    uint32_t pick = i;
    bool value_seen = false;
    uint32_t j = i;
    for (; j < count && entries[j].Row == entries[i].Row && entries[j].Column == entries[i].Column;
         ++j) {
      const bool blank = (entries[j].Entry & kCellIndexBlank) != 0;
      if (!blank || !value_seen) pick = j;
      value_seen = value_seen || !blank;
    }
    entries[kept++] = entries[pick];
    i = j;
  }
  w->CellIndexCount = kept;
}

// Reads the sheet's records from `from` to its own EOF or the end of the
// data into the index; `start_xf` is the cell XF in effect at `from`. False
// when it could not hold them all.
//
// A BIFF2 cell whose attributes name XF 63 takes CellXfIndex, which an
// IXFE sets for the cells behind it in the file. Each entry keeps the value
// a read in file order holds at its record: the last IXFE's ahead of it, or
// `start_xf` where none is, so that a cell delivered after one behind an
// IXFE does not take that IXFE's XF.
bool BuildCellIndex(uint32_t from, uint16_t start_xf, XlProc* proc) {
  XlWorkState& w = proc->Work;
  w.CellIndexCount = 0;
  // The ROW records ahead of the first cell were read by the section
  // start, but the hidden rows it found are not in the resume words the
  // first read step rebuilds its spans from, and the index build marks the
  // rows as cached, so the look-ahead that finds them again for a sheet in
  // order never runs: the build reads them itself.
  SeekToOffset(CacheSheetRowsAhead(w.FileHandle, from, proc), proc);
  uint32_t depth = 0;  // inside an embedded chart's substream when above 0
  uint16_t xf = start_xf;
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEndOfData) break;
    if (rec::IsBof(cursor.id)) {
      ++depth;
    } else if (cursor.id == rec::kEof) {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && (cursor.id == rec::kRow2 || cursor.id == rec::kRow)) {
      CacheRowRun(cursor, proc);  // leaves the reader at the record behind the run
      continue;
    } else if (depth == 0 && cursor.id == rec::kIxfe) {
      // As the record scan takes it: one cut short gives XF 0.
      if (GetRecU16(&cursor, &xf, proc) != 0) xf = 0;
    } else if (depth == 0 && IsGridCellRecord(cursor.id)) {
      if (!IndexRecord(&cursor, xf, proc)) return false;
    }
    SkipRecRest(&cursor, proc);
  }
  SortAndKeepOnePerCell(&w);
  return true;
}

}  // namespace

bool CellIndexHeld(const XlProc* proc) {
  const XlData& d = proc->Data;
  const XlWorkState& w = proc->Work;
  return w.CellIndexBlock != nullptr && d.CellIndexFrom != 0 &&
         w.CellIndexBuiltFrom == d.CellIndexFrom && w.CellIndexSheet == d.SheetNumber;
}

CellIndexState PrepareCellIndex(XlProc* proc) {
  XlData& d = proc->Data;
  XlWorkState& w = proc->Work;
  if (d.CellOrder != kCellsOutOfOrder) return CellIndexState::kInOrder;
  if (CellIndexHeld(proc)) return CellIndexState::kReady;
  const bool first = d.CellIndexFrom == 0;
  const uint32_t back = MyTell(nullptr, proc);
  const uint32_t from = first ? back : d.CellIndexFrom;
  if (first) d.CellIndexStartXf = d.CellXfIndex;
  const bool built = BuildCellIndex(from, static_cast<uint16_t>(d.CellIndexStartXf), proc);
  SeekToOffset(back, proc);
  if (built && w.CellIndexBlock != nullptr) {
    d.CellIndexFrom = w.CellIndexBuiltFrom = from;
    w.CellIndexSheet = d.SheetNumber;
    if (first) d.CellIndexNext = 0;
    return CellIndexState::kReady;
  }
  ReleaseCellIndex(proc);
  if (!built && !first) return CellIndexState::kFailed;
  // No cell at all, or no room for them: the records are read as they come.
  d.CellOrder = kCellsInOrder;
  return CellIndexState::kInOrder;
}

bool OpenIndexedCell(uint16_t* entry, XlProc* proc) {
  XlData& d = proc->Data;
  const XlWorkState& w = proc->Work;
  if (d.CellIndexNext >= w.CellIndexCount) {
    d.CellOrder = kCellsIndexDone;
    SeekToOffset(d.CellIndexFrom, proc);
    return false;
  }
  const CellIndexEntry& next = w.CellIndexBlock[d.CellIndexNext++];
  SeekToOffset(next.Offset, proc);
  OpenCellRecord(proc);
  d.CellXfIndex = next.Xf;
  *entry = next.Entry;
  return true;
}

void PendIndexedEntry(uint16_t entry, XlProc* proc) {
  XlData& d = proc->Data;
  const uint16_t size = MulEntrySize(d.RecordId);
  const uint16_t k = entry & kCellIndexEntryMask;
  if (size == 0 || k >= d.MulCount) return;
  (void)OnPendingRecord(
      [&](RecCursor* c) {
        SkipRecBytes(c, uint32_t{k} * size, proc);
        return 0;
      },
      proc);
  d.MulIndex = k;
  d.MulCount = static_cast<uint16_t>(k + 1);
  d.PendingCellColumn += k;
  // Never met in sorted order, as the grid stops at every pending cell; an
  // entry behind the cursor would be passed over as Xl5GetACell passes such
  // records over.
  const bool behind = d.PendingCellRow < d.GridRow ||
                      (d.PendingCellRow == d.GridRow && d.PendingCellColumn < d.GridColumn);
  if (proc->Work.OleSizeRangeMode == 0 && behind) {
    SkipCellRest(proc);
    d.SheetReadMode = kReadScan;
  }
}

}  // namespace xl
