// PutSeriesData.
//
// Records, from ChartDataSheetOffset to the chart's EOF:
//   DIMENSIONS 0x0000, 0x0200  BIFF8: u32 first row, u32 row after the last;
//                              older: u16 first row, u16 row after the last
//   SIINDEX    0x1065  u16 which cache follows: 1 values, 2 categories, 3 bubble sizes
//   NUMBER     0x0003 (BIFF2), 0x0203  u16 row, u16 column, the cell's format
//                      (3 bytes BIFF2, 2 bytes later), 8-byte IEEE double
//   LABEL      0x0004, 0x0204  u16 row, u16 column, ...
// A cell counts when it lies in the series' column at or below the first
// row: the row the DIMENSIONS names (halved for an older chart, whose data
// sheet puts the categories above the values) until SIINDEX 1 sets it to 0.
#include "filter/chart/series_values.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_codes.h"
#include "filter/chart/chart_list.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kCacheValues = 1;
constexpr uint32_t kValueDouble = 4;

void PutItemBegin(XlProc* proc) {
  SoChartObject(static_cast<uint32_t>(ChartCode::kItemBegin), 0, nullptr, proc);
}
void PutItemEnd(XlProc* proc) {
  SoChartObject(static_cast<uint32_t>(ChartCode::kItemEnd), 0, nullptr, proc);
}

void ReadFirstRow(RecCursor* cursor, uint32_t* first_row, XlProc* proc) {
  if (proc->Work.BiffVersion == kVersionBiff8) {
    uint32_t row = 0;
    SkipRecBytes(cursor, 4, proc);
    if (GetRecU32(cursor, &row, proc) == 0) *first_row = row;
    return;
  }
  uint16_t row = 0;
  SkipRecBytes(cursor, 2, proc);
  if (GetRecU16(cursor, &row, proc) == 0) *first_row = row >> 1;
}

// The cell's column when it lies at or below `first_row`.
bool CellColumn(RecCursor* cursor, uint32_t first_row, uint16_t* column, XlProc* proc) {
  uint16_t row = 0;
  return GetRecU16(cursor, &row, proc) == 0 && GetRecU16(cursor, column, proc) == 0 &&
         row >= first_row;
}

// A NUMBER whose value the record holds goes out as an item.
bool PutNumber(RecCursor* cursor, XlProc* proc) {
  SkipRecBytes(cursor, cursor->id == rec::kNumber2 ? 3 : 2, proc);
  std::array<uint8_t, 12> value{};  // the double in file order, then u32 0
  if (GetRecBytes(cursor, std::span<uint8_t>(value.data(), 8), proc) != 0) return false;
  PutItemBegin(proc);
  SoCellValue(kValueDouble, 0, value.data(), proc);
  PutItemEnd(proc);
  return true;
}

// The cell the cursor stands on, its row and column read: a number or an
// empty item for a label. True when an item went out.
bool PutCell(RecCursor* cursor, XlProc* proc) {
  if (cursor->id == rec::kNumber2 || cursor->id == rec::kNumber) return PutNumber(cursor, proc);
  PutItemBegin(proc);
  PutItemEnd(proc);
  return true;
}

bool IsCell(uint16_t id) {
  return id == rec::kNumber2 || id == rec::kNumber || id == rec::kLabel2 || id == rec::kLabel;
}

// One pass over the cache from `from` to the chart's EOF: every cell that
// counts, in file order. Writes the first `room` to `out` and sends those
// of column `series` when `send`; returns how many cells count and sets
// `*sent` when an item went out.
uint32_t WalkCache(uint32_t from, CacheCellEntry* out, uint32_t room, bool send, uint32_t series,
                   bool* sent, XlProc* proc) {
  const ReaderMark back = MarkReader(proc);
  MySeek(nullptr, static_cast<int32_t>(from), kBlockSeekSet, proc);
  uint32_t first_row = 0, count = 0;
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) break;
    uint16_t cache = 0, column = 0;
    if (cursor.id == rec::kDimensions2 || cursor.id == rec::kDimensions) {
      ReadFirstRow(&cursor, &first_row, proc);
    } else if (cursor.id == rec::kSiIndex) {
      if (GetRecU16(&cursor, &cache, proc) == 0 && cache == kCacheValues) first_row = 0;
    } else if (IsCell(cursor.id) && CellColumn(&cursor, first_row, &column, proc)) {
      if (count < room) out[count] = CacheCellEntry{cursor.start, column, 0};
      if (count != UINT32_MAX) ++count;
      if (send && column == series && PutCell(&cursor, proc)) *sent = true;
    }
    SkipRecRest(&cursor, proc);
  }
  ReturnToMark(back, proc);
  return count;
}

// The cells of the chart's cache that count, ordered by column (file order
// within a column), listed once per chart: every series asks, and each walk
// would read the whole cache. False when there was no room for the list.
bool ListCache(uint32_t from, XlProc* proc) {
  XlWorkState& w = proc->Work;
  const auto walk = [from, proc](CacheCellEntry* out, uint32_t room) {
    bool sent = false;
    return WalkCache(from, out, room, false, 0, &sent, proc);
  };
  const auto by_column = [](const CacheCellEntry& a, const CacheCellEntry& b) {
    return a.Column < b.Column;
  };
  return ListOncePerChart(&w.CacheCells, &w.CacheCellList, from, walk, by_column, proc);
}

}  // namespace

uint32_t PutSeriesData(uint32_t series, XlProc* proc) {
  const uint32_t from = proc->Data.ChartDataSheetOffset;
  if (from == 0) return 0;
  bool sent = false;
  if (!ListCache(from, proc)) {
    WalkCache(from, nullptr, 0, true, series, &sent, proc);
    return sent ? 1 : 0;
  }
  const XlWorkState& w = proc->Work;
  const CacheCellEntry* first = w.CacheCellList;
  const CacheCellEntry* end = first + w.CacheCells.Count;
  const CacheCellEntry* at = std::lower_bound(
      first, end, series,
      [](const CacheCellEntry& entry, uint32_t column) { return entry.Column < column; });
  const ReaderMark back = MarkReader(proc);
  for (; at != end && at->Column == series; ++at) {
    MySeek(nullptr, static_cast<int32_t>(at->Offset), kBlockSeekSet, proc);
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    SkipRecBytes(&cursor, 4, proc);
    if (PutCell(&cursor, proc)) sent = true;
  }
  ReturnToMark(back, proc);
  return sent ? 1 : 0;
}

}  // namespace xl
