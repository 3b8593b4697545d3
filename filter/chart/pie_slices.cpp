/*
 * Collects the offsets of the DATAFORMAT records in the first series' block, then sends them as
 * two pseudo-series, one of formats and one of explosions. FindPieSlices fills a PieSlices that
 * both Put functions only read, seeking to the noted offsets, so it runs first and FreePieSlices
 * last. An offset of 0 stands for "none" throughout and selects the fallback.
 */
#include "filter/chart/pie_slices.h"

#include <cstdlib>

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_calls.h"
#include "filter/chart/chart_groups.h"
#include "filter/chart/chart_version.h"
#include "filter/chart/data_formats.h"
#include "filter/chart/series_offsets.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kWholeSeries = 0xFFFF;
constexpr uint16_t kAlternativeFormat = 0xFFFD;
constexpr uint32_t kSliceFormatsType = 258;
constexpr uint32_t kSliceExplosionsType = 257;

void OpenPseudoSeries(uint32_t id, uint32_t type, XlProc* proc) {
  PutChartObject(ChartCode::kSeriesBegin, sizeof id, &id, proc);
  PutChartWord(ChartCode::kSeriesType, type, proc);
  PutChartWord(ChartCode::kSeriesFlags, proc->Data.SeriesGroupFlags, proc);
  PutChartObject(ChartCode::kValuesBegin, 0, nullptr, proc);
}

void ClosePseudoSeries(XlProc* proc) {
  PutChartObject(ChartCode::kValuesEnd, 0, nullptr, proc);
  PutChartObject(ChartCode::kSeriesEnd, 0, nullptr, proc);
}

// One DATAFORMAT of the series block.
void NoteFormat(RecCursor* format, uint16_t* older_number, PieSlices* slices, XlProc* proc) {
  uint16_t point = kWholeSeries, series_index = 0, number = 0;
  if (GetRecU16(format, &point, proc) != 0 || GetRecU16(format, &series_index, proc) != 0 ||
      GetRecU16(format, &number, proc) != 0)
    return;
  // Uses the fields as read, so it has to stand before the older-chart override below: that sets
  // point to 0xFFFF, and no slice of an older chart would get an explosion of its own.
  if (point != kWholeSeries && number == 0 && point < slices->point_count &&
      slices->explode_at != nullptr)
    slices->explode_at[point] = format->start;
  // In an older chart the first DATAFORMAT thus becomes the series-wide one (0xFFFF, 0); the
  // second gets number 1 and matches no branch below, so its format is not noted.
  if (!IsBiff5PlusChart(proc)) {
    point = kWholeSeries;
    number = (*older_number)++;
  }
  if (point == kWholeSeries && number == 0) {
    NoteFirst(&slices->series_wide, format->start);
  } else if (number == kAlternativeFormat) {
    NoteFirst(&slices->alternative, format->start);
  } else if (point != kWholeSeries && point < slices->point_count && slices->format_at != nullptr) {
    // A plain assignment, so of several formats for one point the last in the file counts. The
    // bound check keeps a point beyond the value count out of the table.
    slices->format_at[point] = format->start;
  }
}

}  // namespace

// Overwrites *slices without freeing it, so tables from an earlier call have to go through
// FreePieSlices first. Every early return leaves a valid result, with no slices or with slices
// that have no formats noted.
void FindPieSlices(PieSlices* slices, XlProc* proc) {
  *slices = PieSlices{};
  uint32_t offset = 0;
  if (!SeriesOffsetAt(0, &offset, proc)) return;
  MySeek(nullptr, static_cast<int32_t>(offset), kBlockSeekSet, proc);
  RecCursor series{};
  OpenRecord(&series, proc);
  if (series.id != rec::kSeries) return;
  uint16_t values = 0;
  SkipRecBytes(&series, 6, proc);
  if (GetRecU16(&series, &values, proc) != 0) values = 0;
  SkipRecRest(&series, proc);
  slices->point_count = values;
  if (values > 0) {
    // One block for both tables.
    slices->format_at = static_cast<uint32_t*>(std::calloc(2 * size_t{values}, sizeof(uint32_t)));
    if (slices->format_at != nullptr) slices->explode_at = slices->format_at + values;
  }
  const ReaderMark block = MarkReader(proc);
  RecCursor begin{};
  OpenRecord(&begin, proc);
  if (begin.id != rec::kBegin) return;
  // The BEGIN was read only to check that a block follows; the walk has to read it again itself to
  // count the depth.
  ReturnToMark(block, proc);
  uint16_t older_number = 0;
  BlockWalk walk{BlockStop::kMatchingEnd};
  // Depth 1 limits this to DATAFORMATs directly in the series' block, leaving out those nested
  // deeper.
  while (NextBlockRecord(&walk, proc))
    if (walk.depth == 1 && walk.record.id == rec::kDataFormat)
      NoteFormat(&walk.record, &older_number, slices, proc);
}

void FreePieSlices(PieSlices* slices) {
  // explode_at points into the same block and must not be freed separately.
  std::free(slices->format_at);
  slices->format_at = slices->explode_at = nullptr;
}

void PutSliceFormats(uint32_t id, const PieSlices& slices, XlProc* proc) {
  OpenPseudoSeries(id, kSliceFormatsType, proc);
  // The series-wide format is read once: it may serve every slice.
  SliceFormat series_wide{};
  if (slices.series_wide != 0 && slices.point_count > 0) {
    MySeek(nullptr, static_cast<int32_t>(slices.series_wide), kBlockSeekSet, proc);
    RecCursor format{};
    OpenRecord(&format, proc);
    ReadSliceFormat(&format, &series_wide, proc);
  }
  for (uint32_t slice = 0; slice < slices.point_count; ++slice) {
    PutChartObject(ChartCode::kItemBegin, 0, nullptr, proc);
    // Without tables each slice falls through to the series-wide or default format, so the host
    // still gets one item per slice.
    const uint32_t at = slices.format_at != nullptr ? slices.format_at[slice] : 0;
    if (at != 0) {
      MySeek(nullptr, static_cast<int32_t>(at), kBlockSeekSet, proc);
      RecCursor format{};
      OpenRecord(&format, proc);
      DoPieDataFormat(&format, slice, proc);
    } else if (slices.series_wide != 0) {
      PutSliceFormat(series_wide, slice, proc);
    } else {
      PutDefaultSliceFormat(slice, proc);
    }
    PutChartObject(ChartCode::kItemEnd, 0, nullptr, proc);
  }
  FreeSliceFormat(&series_wide);
  ClosePseudoSeries(proc);
}

void PutSliceExplosions(uint32_t id, const PieSlices& slices, XlProc* proc) {
  OpenPseudoSeries(id, kSliceExplosionsType, proc);
  // Shared by the slices whose own offset is 0. If slice 2 alone has an entry, it sends its own
  // explosion and the others send this value.
  uint16_t fallback = 0;
  if (slices.series_wide != 0) {
    fallback = GetExplode(slices.series_wide, proc);
  } else if (slices.alternative != 0) {
    fallback = GetExplode(slices.alternative, proc);
  }
  for (uint32_t slice = 0; slice < slices.point_count; ++slice) {
    const uint32_t at = slices.explode_at != nullptr ? slices.explode_at[slice] : 0;
    const SliceExplosion value{at != 0 ? GetExplode(at, proc) : fallback, {}};
    PutChartObject(ChartCode::kItemBegin, 0, nullptr, proc);
    SoCellValue(kSliceExplosionValue, 0, &value, proc);
    PutChartObject(ChartCode::kItemEnd, 0, nullptr, proc);
  }
  ClosePseudoSeries(proc);
}

}  // namespace xl
