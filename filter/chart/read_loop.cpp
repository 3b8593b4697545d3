#include "filter/chart/read_loop.h"

#include "filter/chart/next_section.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// Passes over the records up to and including the EOF that closes the
// substream the reader is in, counting nested BOF/EOF pairs (embedded
// charts), or to the end of the data. An embedded chart's section reads from
// the chart's own BOF (ChartStreamOffset), which opens no nested pair: were
// it counted, the walk would go on past the chart's EOF through every later
// chart of the sheet to the sheet's EOF, once per chart.
void PassOverSubstream(XlProc* proc) {
  const uint32_t own_bof = proc->Data.ChartStreamOffset;
  uint32_t depth = 0;
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEndOfData) return;
    SkipRecRest(&cursor, proc);
    if (rec::IsBof(cursor.id)) {
      if (cursor.start != own_bof) ++depth;
    } else if (cursor.id == rec::kEof) {
      if (depth == 0) return;
      --depth;
    }
  }
}

}  // namespace

int32_t StreamReadChart(XlProc* proc) {
  PassOverSubstream(proc);
  return static_cast<int16_t>(MoveChartToNextSection(proc));
}

}  // namespace xl
