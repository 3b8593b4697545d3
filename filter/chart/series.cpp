#include "filter/chart/series.h"

#include <algorithm>

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_calls.h"
#include "filter/chart/chart_read_result.h"
#include "filter/chart/chart_version.h"
#include "filter/chart/data_formats.h"
#include "filter/chart/next_group.h"
#include "filter/chart/series_references.h"
#include "filter/chart/series_type.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kWholeSeries = 0xFFFF;
constexpr uint32_t kPenNoLine = 5;
constexpr uint32_t kPrimaryAxes = 2;
constexpr uint32_t kSecondaryAxes = 3;
constexpr uint32_t kEverySeries = 0xFFFFFFFF;

struct SeriesRead {
  bool type_sent = false;
  bool group_seen = false;    // a SERTOCRT was met
  bool looked_ahead = false;  // the block after the first DATAFORMAT was searched for it
  bool format_sent = false;
  SeriesValueState values{};
};

void PutAxisGroupAndType(XlProc* proc) {
  const XlData& d = proc->Data;
  const bool secondary = (d.SeriesGroupFlags & kChartFlag3d) == 0 && d.SeriesOnSecondaryAxis != 0;
  PutChartWord(ChartCode::kSeriesAxisGroup, secondary ? kSecondaryAxes : kPrimaryAxes, proc);
  PutChartWord(ChartCode::kSeriesZero, 0, proc);
  PutChartWord(ChartCode::kSeriesType, d.SeriesGroupType, proc);
  PutChartWord(ChartCode::kSeriesFlags, d.SeriesGroupFlags, proc);
}

void PutSeriesType(uint16_t group, SeriesRead* s, XlProc* proc) {
  FindSeriesType(group, proc);
  if (proc->Data.SeriesGroupType == kGroupScatter) {
    ChartPen& pen = proc->Work.SeriesPen;
    pen.style = kPenNoLine;
    PutChartAttribute(ChartCode::kSeriesPen, sizeof pen, &pen, proc);
  }
  PutAxisGroupAndType(proc);
  s->type_sent = true;
}

// SERTOCRT at `cursor`: the series' group, once.
void ReadGroupLink(RecCursor* cursor, SeriesRead* s, XlProc* proc) {
  if (s->group_seen) return;
  s->group_seen = true;
  uint16_t group = 0;
  if (GetRecU16(cursor, &group, proc) != 0) group = 0;
  PutSeriesType(group, s, proc);
}

// The series' SERTOCRT usually follows its formats: looks for it after the
// record at `from`, within the series' own block (`depth` the walk's depth
// there), and puts the reader back. A series without one (a trend line)
// must not take the next series' group. Once per series: a later DATAFORMAT
// of the same block would search the same block end again and cannot find
// what the first search missed.
void LookAheadForGroup(const RecCursor& from, int32_t depth, SeriesRead* s, XlProc* proc) {
  if (s->looked_ahead) return;
  s->looked_ahead = true;
  const ReaderMark back = MarkReader(proc);
  MySeek(nullptr, static_cast<int32_t>(from.start + 4 + from.length), kBlockSeekSet, proc);
  for (;;) {
    RecCursor next{};
    OpenRecord(&next, proc);
    if (next.id == rec::kEof || next.id == rec::kEndOfData) break;
    if (next.id == rec::kBegin) ++depth;
    if (next.id == rec::kEnd && --depth <= 0) break;
    if (next.id == rec::kSerToCrt) {
      ReadGroupLink(&next, s, proc);
      break;
    }
    SkipRecRest(&next, proc);
  }
  ReturnToMark(back, proc);
}

// The points a data-label font is sent for: the chart's categories so far,
// but no more than the series' own values. A point beyond them has no value
// to label, and a chart of many short series after one long one would
// otherwise send the long one's count for every series.
uint32_t LabelPointCount(const SeriesRead& s, const XlProc* proc) {
  return std::min<uint32_t>(proc->Data.CategoryCount, s.values.value_count);
}

// The flags word at 6 of a BIFF5+ DATAFORMAT, `read` bytes already read.
bool Excel4Colors(RecCursor* format, uint32_t read, XlProc* proc) {
  if (!IsBiff5PlusChart(proc)) return false;
  SkipRecBytes(format, 6 - read, proc);
  uint16_t flags = 0;
  return GetRecU16(format, &flags, proc) == 0 && (flags & 1) != 0;
}

int32_t ReadDataFormat(RecCursor* format, int32_t depth, SeriesRead* s, XlProc* proc) {
  if (!s->group_seen) LookAheadForGroup(*format, depth, s, proc);
  uint16_t point = 0;
  if (GetRecU16(format, &point, proc) != 0 || point != kWholeSeries) return kChartReadOn;
  const bool excel4 = Excel4Colors(format, 2, proc);
  s->format_sent = true;
  return DoDataFormat(0, excel4, LabelPointCount(*s, proc), format, proc);
}

// No series-wide format: the first DATAFORMAT of the next chart group's
// block stands for it, else the default formats.
int32_t PutGroupFormat(SeriesRead* s, XlProc* proc) {
  const ReaderMark back = MarkReader(proc);
  int32_t status = kChartReadOn;
  if (SkipPastNextChartGroup(proc)) {
    BlockWalk walk{BlockStop::kMatchingEnd};
    while (NextBlockRecord(&walk, proc)) {
      if (walk.record.id != rec::kDataFormat) continue;
      const bool excel4 = Excel4Colors(&walk.record, 0, proc);
      s->format_sent = true;
      status = DoDataFormat(1, excel4, LabelPointCount(*s, proc), &walk.record, proc);
      break;
    }
  }
  ReturnToMark(back, proc);
  if (status == kChartReadOn && !s->format_sent)
    DoDefaultDataFormat(1, false, LabelPointCount(*s, proc), proc);
  return status;
}

}  // namespace

int32_t DoSeries(RecCursor* series, XlProc* proc) {
  XlData& d = proc->Data;
  const uint32_t id = d.SeriesIndex;
  PutChartObject(ChartCode::kSeriesBegin, sizeof id, &id, proc);
  SeriesRead s;
  SkipRecBytes(series, 6, proc);
  if (GetRecU16(series, &s.values.value_count, proc) != 0) s.values.value_count = 0;
  SkipRecRest(series, proc);
  if (s.values.value_count > d.CategoryCount) d.CategoryCount = s.values.value_count;
  ChartPen& pen = proc->Work.SeriesPen;
  pen.width = pen.width_again = 1;
  pen.color = 0x02000000;

  BlockWalk walk{BlockStop::kFirstEnd};
  while (NextBlockRecord(&walk, proc)) {
    RecCursor* record = &walk.record;
    uint8_t link = 0;
    switch (record->id) {
      case rec::kSerToCrt:
        ReadGroupLink(record, &s, proc);
        break;
      case rec::kAi:
        if (GetRecU8(record, &link, proc) == 0 && link == kLinkValues)
          PutValueReferences(record, &s.values, proc);
        break;
      case rec::kChartLink:
        if (GetRecU8(record, &link, proc) == 0 && link == kLinkValues)
          PutChartFileValues(record, proc);
        break;
      case rec::kDataFormat:
        if (ReadDataFormat(record, walk.depth, &s, proc) == kChartReadAborted)
          return kChartReadAborted;
        break;
      default:
        break;
    }
  }

  if (!s.format_sent && PutGroupFormat(&s, proc) == kChartReadAborted) return kChartReadAborted;
  if (!s.type_sent) {
    d.SeriesGroupFlags = proc->SectionData.ChartFlags;
    if (d.BarSeriesCount == 0) d.BarSeriesCount = kEverySeries;
    PutAxisGroupAndType(proc);
  }
  PutChartObject(ChartCode::kSeriesEnd, 0, nullptr, proc);
  return kChartReadOn;
}

}  // namespace xl
