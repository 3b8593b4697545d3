#include "filter/chart/reader_stand_ins.h"

#include "filter/chart/block_walk.h"
#include "filter/chart/chart_codes.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// The record the cursor is on, then the walk after it.
void PassRecordAndBlock(RecCursor* record, BlockStop stop, uint16_t whole_id, XlProc* proc) {
  SkipRecRest(record, proc);
  BlockWalk walk{stop};
  while (NextBlockRecord(&walk, proc)) {
    if (walk.record.id == whole_id) walk.pass_next_block = true;
  }
}

}  // namespace

int32_t DoAxis(uint16_t, RecCursor* axis, XlProc* proc) {
  PassRecordAndBlock(axis, BlockStop::kFirstEnd, rec::kChartText, proc);
  return kChartReadOn;
}

void PutCatLabels(int32_t, uint32_t, XlProc*) {}

int32_t DoCats(XlProc*) { return kChartReadOn; }

}  // namespace xl
