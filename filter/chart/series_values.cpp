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

#include <array>

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_codes.h"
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

// Whether the cell the cursor stands on lies in `column` at or below `first_row`.
bool CellCounts(RecCursor* cursor, uint32_t series, uint32_t first_row, XlProc* proc) {
  uint16_t row = 0;
  uint16_t column = 0;
  return GetRecU16(cursor, &row, proc) == 0 && GetRecU16(cursor, &column, proc) == 0 &&
         column == series && row >= first_row;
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

}  // namespace

uint32_t PutSeriesData(uint32_t series, XlProc* proc) {
  const uint32_t from = proc->Data.ChartDataSheetOffset;
  if (from == 0) return 0;
  const ReaderMark back = MarkReader(proc);
  MySeek(nullptr, static_cast<int32_t>(from), kBlockSeekSet, proc);
  uint32_t first_row = 0;
  uint32_t found = 0;
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) break;
    uint16_t cache = 0;
    switch (cursor.id) {
      case rec::kDimensions2:
      case rec::kDimensions:
        ReadFirstRow(&cursor, &first_row, proc);
        break;
      case rec::kSiIndex:
        if (GetRecU16(&cursor, &cache, proc) == 0 && cache == kCacheValues) first_row = 0;
        break;
      case rec::kNumber2:
      case rec::kNumber:
        if (CellCounts(&cursor, series, first_row, proc) && PutNumber(&cursor, proc)) found = 1;
        break;
      case rec::kLabel2:
      case rec::kLabel:
        if (CellCounts(&cursor, series, first_row, proc)) {
          PutItemBegin(proc);
          PutItemEnd(proc);
          found = 1;
        }
        break;
      default:
        break;
    }
    SkipRecRest(&cursor, proc);
  }
  ReturnToMark(back, proc);
  return found;
}

}  // namespace xl
