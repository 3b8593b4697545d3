/*
 * Moves the reader past chart records together with their blocks, so that the read loop goes on at
 * the record after them. Where a walk stops at the first END, a nested block has to be passed
 * whole, or its END would be taken for the outer one.
 */
#include "filter/chart/reader_stand_ins.h"

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_codes.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kWholeSeries = 0xFFFF;

// The record the cursor is on, then the walk after it.
void PassRecordAndBlock(RecCursor* record, BlockStop stop, uint16_t whole_id, XlProc* proc) {
  SkipRecRest(record, proc);
  BlockWalk walk{stop};
  while (NextBlockRecord(&walk, proc)) {
    if (walk.record.id == whole_id) walk.pass_next_block = true;
  }
}

}  // namespace

int32_t DoSeries(RecCursor* series, XlProc* proc) {
  // The id is the current SeriesIndex; the read loop raises it only after this call returns.
  const uint32_t id = proc->Data.SeriesIndex;
  SoChartObject(static_cast<uint32_t>(ChartCode::kSeriesBegin), sizeof id, &id, proc);
  SkipRecRest(series, proc);
  BlockWalk walk{BlockStop::kFirstEnd};
  while (NextBlockRecord(&walk, proc)) {
    uint16_t point = 0;
    // A DATAFORMAT too short to hold a point index is not treated as series-wide, so its block is
    // walked like the rest.
    if (walk.record.id == rec::kDataFormat && GetRecU16(&walk.record, &point, proc) == 0 &&
        point == kWholeSeries)
      walk.pass_next_block = true;
  }
  SoChartObject(static_cast<uint32_t>(ChartCode::kSeriesEnd), 0, nullptr, proc);
  return kChartReadOn;
}

int32_t DoAxis(uint16_t, RecCursor* axis, XlProc* proc) {
  PassRecordAndBlock(axis, BlockStop::kFirstEnd, rec::kChartText, proc);
  return kChartReadOn;
}

int32_t DoTextItem(uint32_t, RecCursor* text, XlProc* proc) {
  SkipRecRest(text, proc);
  RecCursor next{};
  OpenRecord(&next, proc);
  // The record is only looked at: a BEGIN is put back for SkipBlock to count, anything else for
  // the read loop to handle.
  MySeek(nullptr, static_cast<int32_t>(next.start), kBlockSeekSet, proc);
  if (next.id == rec::kBegin) SkipBlock(BlockStop::kMatchingEnd, proc);
  return kChartReadOn;
}

void PutCatLabels(int32_t, uint32_t, XlProc*) {}
void GetLabelStyles(uint32_t, XlProc*) {}

int32_t DoCats(XlProc*) { return kChartReadOn; }

}  // namespace xl
