// DoCats.
//
// Records read, from the first series' SERIES record to the first END:
//   AI 0x1051  u8 link id (2: categories), u8 reference type, u16 flags
//              (bit 0: the link has its own number format), u16 number
//              format index, then the link formula (link_formula.h)
//
// X values of a scatter chart: one item per referenced cell,
//   own format:  SoSetAttribute(92, 0, format | 0x01000000, 0), then
//                SoCellReference(ref, 0, 0, 6) (4 | 2: the format just given)
//   otherwise:   SoCellReference(ref, 0, 0, 12) (8 | 4: the cell's own format)
// Category numbers: one item per category, SoCellValue(14, 0, {i, 0, 0, 13}).
#include "filter/chart/categories.h"

#include <array>

#include "filter/chart/block_walk.h"
#include "filter/chart/category_labels.h"
#include "filter/chart/chart_calls.h"
#include "filter/chart/references/link_formula.h"
#include "filter/chart/series_offsets.h"
#include "filter/chart/series_type.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint8_t kCategoriesLink = 2;
constexpr uint16_t kOwnFormat = 0x0001;
constexpr uint32_t kFormatAttribute = 92;
constexpr uint32_t kFormatTag = 0x01000000;
constexpr uint32_t kRefFormatGiven = 6;
constexpr uint32_t kRefCellFormat = 12;
constexpr uint32_t kCategoryNumberType = 14;
constexpr uint32_t kCategoryNumberKind = 13;

// The X values named by the categories link of the series whose SERIES
// header is at `offset`; true when a cell was sent.
bool PutScatterXValues(uint32_t offset, XlProc* proc) {
  MySeek(nullptr, static_cast<int32_t>(offset), kBlockSeekSet, proc);
  BlockWalk walk{BlockStop::kFirstEnd};
  while (NextBlockRecord(&walk, proc)) {
    RecCursor* ai = &walk.record;
    uint8_t link = 0;
    if (ai->id != rec::kAi || GetRecU8(ai, &link, proc) != 0 || link != kCategoriesLink) continue;
    uint16_t flags = 0, format = 0;
    SkipRecBytes(ai, 1, proc);
    if (GetRecU16(ai, &flags, proc) != 0) return false;
    const bool own_format = (flags & kOwnFormat) != 0;
    if (own_format) {
      if (GetRecU16(ai, &format, proc) != 0) return false;
    } else {
      SkipRecBytes(ai, 2, proc);
    }
    ChartRefList list{};
    (void)NewChartRefList(&list);
    ChartRefRange range{};
    (void)ParseThing(ai, &range, &list, proc);
    for (uint32_t i = 0; i < list.count; ++i) {
      PutChartObject(ChartCode::kItemBegin, 0, nullptr, proc);
      if (own_format) SoSetAttribute(kFormatAttribute, 0, format | kFormatTag, 0, proc);
      SoCellReference(&list.refs[i], 0, 0, own_format ? kRefFormatGiven : kRefCellFormat, proc);
      PutChartObject(ChartCode::kItemEnd, 0, nullptr, proc);
    }
    const bool sent = list.count > 0;
    FreeChartRefList(&list);
    return sent;
  }
  return false;
}

void PutCategoryNumbers(XlProc* proc) {
  const uint32_t count = proc->Data.CategoryCount;
  for (uint32_t i = 0; i < count; ++i) {
    const std::array<uint32_t, 4> number{i, 0, 0, kCategoryNumberKind};
    PutChartObject(ChartCode::kItemBegin, 0, nullptr, proc);
    SoCellValue(kCategoryNumberType, 0, number.data(), proc);
    PutChartObject(ChartCode::kItemEnd, 0, nullptr, proc);
  }
}

}  // namespace

void DoCats(XlProc* proc) {
  PutChartObject(ChartCode::kCategoriesBegin, 0, nullptr, proc);
  PutChartObject(ChartCode::kCategoryValuesBegin, 0, nullptr, proc);
  bool x_values = false;
  uint32_t first_series = 0;
  // A chart without series has no X values; its categories are numbered.
  if (proc->SectionData.ChartTypeCode == kGroupScatter && SeriesOffsetAt(0, &first_series, proc)) {
    const ReaderMark back = MarkReader(proc);
    x_values = PutScatterXValues(first_series, proc);
    ReturnToMark(back, proc);
  }
  if (!x_values) PutCategoryNumbers(proc);
  PutChartObject(ChartCode::kCategoryValuesEnd, 0, nullptr, proc);
  PutChartObject(ChartCode::kCategoryLabelsBegin, 0, nullptr, proc);
  PutCatLabels(kNoLabelFont, kNoLabelStyle, proc);
  PutChartObject(ChartCode::kCategoryLabelsEnd, 0, nullptr, proc);
  PutChartObject(ChartCode::kCategoriesEnd, 0, nullptr, proc);
}

}  // namespace xl
