// Stand-ins for steps whose own code is not written yet (see seams.h).
#include "filter/frame/seams.h"

#include "filter/chart/next_section.h"
#include "filter/frame/open_close.h"
#include "filter/frame/reader.h"
#include "filter/frame/record_cursor.h"
#include "filter/frame/so_call.h"
#include "filter/frame/xl_proc.h"
#include "filter/sheet/row_cache.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// Passes over the records up to and including the EOF that closes the
// substream the reader is in, counting nested BOF/EOF pairs (embedded
// charts), or to the end of the data.
void PassOverSubstream(XlProc* proc) {
  uint32_t depth = 0;
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEndOfData) return;
    SkipRecRest(&cursor, proc);
    if (rec::IsBof(cursor.id)) {
      ++depth;
    } else if (cursor.id == rec::kEof) {
      if (depth == 0) return;
      --depth;
    }
  }
}

}  // namespace

void PutPageBreaks(uint32_t, XlProc*, uint32_t) {}
void PutPrintArea(XlProc*) {}
void HandleOLEDocumentProperties(BlockFile*, XlProc*) {}
void DoVectorSection(XlProc*) {}
void PutChartHeader(XlProc*) {}

int32_t StreamReadChart(XlProc* proc) {
  PassOverSubstream(proc);
  return static_cast<int16_t>(MoveChartToNextSection(proc));
}

}  // namespace xl
