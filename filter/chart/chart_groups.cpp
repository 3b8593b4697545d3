/*
 * Turns the records that describe a chart group into chart objects or chart flags. The record
 * handlers read their fields from the open record, combine them with what XlProc already holds
 * (plot area, series counts, chart type) and return kChartReadOn even when the record is short, so
 * those values must be set before the handler runs. The pie handler also uses up series numbers
 * and sends its slices before its own object. GetExplode differs: it seeks to a data format by
 * offset and leaves the reader there.
 */
#include "filter/chart/chart_groups.h"

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_calls.h"
#include "filter/chart/pie_slices.h"
#include "filter/chart/reader_stand_ins.h"
#include "filter/chart/series_type.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kPerspective = 0x0001;
constexpr int32_t kMaxGapDepth = 100;
constexpr int32_t kWideGapDepth = 50;
constexpr uint16_t kAreaStacked = 0x0001;
constexpr uint16_t kAreaPercent = 0x0002;
constexpr uint32_t kPieAngleOffset = 900;  // the host counts from 12 o'clock

// The fields in order while the record has them; a short record leaves the
// ones it lacks 0.
void ReadI16s(RecCursor* record, int32_t* fields, int count, XlProc* proc) {
  for (int i = 0; i < count; ++i) {
    uint16_t word = 0;
    if (GetRecU16(record, &word, proc) != 0) return;
    // The cast through int16_t keeps the sign: 0xFFFF becomes -1, not 65535.
    fields[i] = static_cast<int16_t>(word);
  }
}

}  // namespace

int32_t Get3DInfo(RecCursor* record, XlProc* proc) {
  enum { kRotation, kElevation, kDistance, kHeight, kDepth, kGap, kFlags, kFieldCount };
  int32_t f[kFieldCount] = {};
  ReadI16s(record, f, kFieldCount, proc);
  View3DInfo& view = proc->Data.View3D;
  view.rotation = f[kRotation];
  view.elevation = f[kElevation];
  view.distance = f[kDistance];
  // A gap of 100 stays, 101 becomes 50; negative values pass unchanged.
  view.gap_depth = f[kGap] > kMaxGapDepth ? kWideGapDepth : f[kGap];
  view.zero3 = 0;
  // Without the perspective bit a chart other than a pie loses its angles, distance and gap, but
  // the object still goes out. A record too short to hold the flags counts as having the bit
  // clear.
  if ((f[kFlags] & kPerspective) == 0 && proc->SectionData.ChartTypeCode != kTypePie)
    view.rotation = view.elevation = view.distance = view.gap_depth = 0;
  PutChartObject(ChartCode::kView3D, sizeof view, &view, proc);
  return kChartReadOn;
}

int32_t GetBarInfo(RecCursor* record, XlProc* proc) {
  const XlData& d = proc->Data;
  BarInfo bars{};
  // BarSeriesCount 0xFFFFFFFF (every series) is no count of its own.
  bars.bar_series =
      static_cast<int32_t>(d.BarSeriesCount) > 0 ? d.BarSeriesCount : proc->SectionData.SeriesCount;
  int32_t fields[2] = {};
  ReadI16s(record, fields, 2, proc);
  const int64_t overlap = fields[0];
  // Undoes the sign extension of ReadI16s, since the gap is unsigned: 0xFFFF is 65535 here.
  const int64_t gap = static_cast<uint16_t>(fields[1]);
  bars.overlap = static_cast<int32_t>(-overlap);
  // n bars overlapping their neighbours by `overlap` per cent, plus the gap:
  // 64-bit, since n x (100 + overlap) overflows 32 bits for large counts,
  // and a width of 0 (n 2, overlap -32768, gap 32568) gives no ratio.
  const int64_t width = gap + int64_t{bars.bar_series} * (100 + overlap) - overlap;
  // Gap as a percentage of the whole group's width: 3 bars, overlap 0 and gap 150 give a width of
  // 450 and a ratio of 33.
  if (gap != 0 && width != 0) bars.gap_ratio = static_cast<int32_t>(gap * 100 / width);
  PutChartObject(ChartCode::kBarInfo, sizeof bars, &bars, proc);
  return kChartReadOn;
}

int32_t GetAreaInfo(RecCursor* record, XlProc* proc) {
  uint16_t flags = 0;
  if (GetRecU16(record, &flags, proc) != 0) return kChartReadOn;
  uint32_t& chart_flags = proc->SectionData.ChartFlags;
  // Bits are only added, so flags set earlier stay set.
  if (flags & kAreaStacked) chart_flags |= kChartFlagStacked;
  if (flags & kAreaPercent) chart_flags |= kChartFlagPercent;
  return kChartReadOn;
}

// These four groups send nothing and leave their record unread.
int32_t GetLineInfo(RecCursor*, XlProc*) { return kChartReadOn; }
int32_t GetXYInfo(RecCursor*, XlProc*) { return kChartReadOn; }
int32_t GetRadarInfo(RecCursor*, XlProc*) { return kChartReadOn; }
int32_t GetSurfaceInfo(RecCursor*, XlProc*) { return kChartReadOn; }

int32_t GetPieInfo(RecCursor* record, bool has_angle, XlProc* proc) {
  XlData& d = proc->Data;
  PieInfo pie{};
  const int32_t* plot = d.PlotAreaRect;
  pie.centre_x = static_cast<int32_t>((int64_t{plot[0]} + plot[2]) / 2);
  pie.centre_y = static_cast<int32_t>((int64_t{plot[1]} + plot[3]) / 2);
  const uint32_t across = static_cast<uint32_t>(plot[2]) - static_cast<uint32_t>(pie.centre_x);
  const uint32_t down = static_cast<uint32_t>(plot[3]) - static_cast<uint32_t>(pie.centre_y);
  // The circle must fit the shorter half of the plot area: a rectangle 0, 0, 400, 300 has its
  // centre at 200, 150 and a radius of 150.
  pie.radius = across < down ? across : down;
  pie.start_angle = kPieAngleOffset;
  if (has_angle) {
    uint16_t angle = 0;
    if (GetRecU16(record, &angle, proc) == 0) pie.start_angle += angle;
    uint16_t hole = 0;
    // The hole is read only while bytes are left, so a record that ends after the angle is
    // accepted.
    if (record->left != 0 && GetRecU16(record, &hole, proc) == 0) pie.hole = hole;
  }
  pie.pie_series = d.PieSeriesCount;
  // Marked behind the fields just read, so that the caller resumes there wherever the slice work
  // moves the reader.
  const ReaderMark after_fields = MarkReader(proc);
  PieSlices slices{};
  FindPieSlices(&slices, proc);
  // The formats and the explosions each take a series number of their own: from SeriesIndex 5 they
  // get 5 and 6, and 7 is left for the next series. Both numbers go into the pie object, which is
  // therefore sent last.
  pie.format_series = d.SeriesIndex++;
  PutSliceFormats(pie.format_series, slices, proc);
  pie.explosion_series = d.SeriesIndex++;
  PutSliceExplosions(pie.explosion_series, slices, proc);
  FreePieSlices(&slices);
  pie.four = 4;
  PutChartObject(ChartCode::kPieInfo, sizeof pie, &pie, proc);
  ReturnToMark(after_fields, proc);
  return kChartReadOn;
}

uint16_t GetExplode(uint32_t offset, XlProc* proc) {
  MySeek(nullptr, static_cast<int32_t>(offset), kBlockSeekSet, proc);
  RecCursor format{};
  OpenRecord(&format, proc);
  if (format.id != rec::kDataFormat) return 0;
  SkipRecRest(&format, proc);
  // Marked before BEGIN is tested, so that the walk below reads BEGIN itself and counts its depth
  // from this block.
  const ReaderMark block = MarkReader(proc);
  RecCursor begin{};
  OpenRecord(&begin, proc);
  if (begin.id != rec::kBegin) return 0;
  ReturnToMark(block, proc);
  uint16_t percent = 0;
  BlockWalk walk{BlockStop::kMatchingEnd};
  while (NextBlockRecord(&walk, proc)) {
    uint16_t value = 0;
    // Depth 1 leaves out pie formats in nested blocks; if several stand at this level, the last
    // one read counts.
    if (walk.depth == 1 && walk.record.id == rec::kPieFormat &&
        GetRecU16(&walk.record, &value, proc) == 0)
      percent = value;
  }
  return percent;
}

}  // namespace xl
