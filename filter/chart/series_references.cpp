#include "filter/chart/series_references.h"

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_calls.h"
#include "filter/chart/references/link_formula.h"
#include "filter/chart/series_values.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint32_t kOwnFormatTag = 0x01000000;
// SoCellReference flags: the number format comes from the referenced cell,
// no font.
constexpr uint32_t kCellFormatNoFont = 12;
constexpr uint8_t kLayoutRow = 1;
constexpr uint8_t kLayoutColumn = 2;

void PutReferenceItem(const ChartCellRef& ref, XlProc* proc) {
  PutChartObject(ChartCode::kItemBegin, 0, nullptr, proc);
  SoCellReference(&ref, 0, 0, kCellFormatNoFont, proc);
  PutChartObject(ChartCode::kItemEnd, 0, nullptr, proc);
}

// Which way the references run: all in the first one's row, else all in
// its column; any other shape leaves the layout as it was.
void NoteLayout(const ChartRefList& list, XlProc* proc) {
  if (list.count == 0) return;
  const ChartCellRef& first = list.refs[0];
  bool one_row = true, one_column = true;
  for (uint32_t i = 1; i < list.count; ++i) {
    one_row = one_row && list.refs[i].row == first.row;
    one_column = one_column && list.refs[i].column == first.column;
  }
  if (one_row) {
    proc->Data.SeriesValuesLayout = kLayoutRow;
  } else if (one_column) {
    proc->Data.SeriesValuesLayout = kLayoutColumn;
  }
}

// One values AI from its reference type on: the format (first AI of the
// series only) and the referenced cells. Returns how many references it sent.
uint32_t PutOneValuesLink(RecCursor* ai, SeriesValueState* state, XlProc* proc) {
  SkipRecBytes(ai, 3, proc);  // reference type, flags
  uint16_t format = 0;
  const bool have_format = GetRecU16(ai, &format, proc) == 0;
  if (!state->format_sent && have_format) {
    PutChartWord(ChartCode::kSeriesNumberFormat, format | kOwnFormatTag, proc);
    state->format_sent = true;
  }
  ChartRefList list{};
  (void)NewChartRefList(&list);
  ChartRefRange range{};
  (void)ParseThing(ai, &range, &list, proc);
  for (uint32_t i = 0; i < list.count; ++i) PutReferenceItem(list.refs[i], proc);
  NoteLayout(list, proc);
  const uint32_t sent = list.count;
  FreeChartRefList(&list);
  SkipRecRest(ai, proc);
  return sent;
}

// The next record when it is a values AI, its link id read; otherwise the
// reader is put back on its header and false is returned.
bool NextValuesLink(RecCursor* next, XlProc* proc) {
  OpenRecord(next, proc);
  uint8_t link = 0;
  if (next->id == rec::kAi && GetRecU8(next, &link, proc) == 0 && link == kLinkValues) return true;
  MySeek(nullptr, static_cast<int32_t>(next->start), kBlockSeekSet, proc);
  return false;
}

}  // namespace

void PutValueReferences(RecCursor* ai, SeriesValueState* state, XlProc* proc) {
  PutChartObject(ChartCode::kValuesBegin, 0, nullptr, proc);
  // The series' own count, not the chart's largest: a series shorter than
  // an earlier one must not be filled up with cached values of its column.
  uint32_t to_place = state->value_count;
  if (to_place != 0) {
    RecCursor* current = ai;
    RecCursor next{};
    for (;;) {
      const uint32_t sent = PutOneValuesLink(current, state, proc);
      to_place = sent >= to_place ? 0 : to_place - sent;
      if (to_place == 0) break;
      // Values are left: further values links of the series go on; at any
      // other record the chart's own data give the values, and that record
      // is the read loop's.
      if (!NextValuesLink(&next, proc)) {
        (void)PutSeriesData(proc->Data.SeriesIndex, proc);
        break;
      }
      current = &next;
    }
  }
  PutChartObject(ChartCode::kValuesEnd, 0, nullptr, proc);
}

void PutChartFileValues(RecCursor* link, XlProc* proc) {
  PutChartObject(ChartCode::kValuesBegin, 0, nullptr, proc);
  uint8_t sheet = 0, flag = 0, name_length = 0;
  uint16_t records = 0;
  SkipRecBytes(link, 2, proc);
  if (GetRecU8(link, &sheet, proc) != 0 || GetRecU8(link, &flag, proc) != 0 ||
      GetRecU16(link, &records, proc) != 0 || GetRecU8(link, &name_length, proc) != 0) {
    records = 0;
  }
  SkipRecBytes(link, name_length, proc);
  uint16_t first_row = 0, last_row = 0;
  uint8_t first_column = 0, last_column = 0;
  if (GetRecU16(link, &first_row, proc) != 0 || GetRecU16(link, &last_row, proc) != 0 ||
      GetRecU8(link, &first_column, proc) != 0 || GetRecU8(link, &last_column, proc) != 0) {
    first_row = last_row = 0;
    first_column = last_column = 0;
  }
  if (PutSeriesData(proc->Data.SeriesIndex, proc) == 0) {
    // As many cells as one link formula may name at most: a damaged area
    // of a few bytes must not make millions of calls.
    uint32_t room = kMaxRefsPerFormula;
    for (uint32_t column = first_column; column <= last_column && room > 0; ++column) {
      for (uint32_t row = first_row; row <= last_row && room > 0; ++row, --room)
        PutReferenceItem(ChartCellRef{sheet, column, row}, proc);
    }
  }
  SkipRecRest(link, proc);
  for (uint32_t i = 1; i < records; ++i) {
    RecCursor next{};
    OpenRecord(&next, proc);
    if (next.id != rec::kLinkContinue) {
      MySeek(nullptr, static_cast<int32_t>(next.start), kBlockSeekSet, proc);
      break;
    }
    SkipRecRest(&next, proc);
  }
  PutChartObject(ChartCode::kValuesEnd, 0, nullptr, proc);
}

}  // namespace xl
