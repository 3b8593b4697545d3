/*
 * Chooses what is read after a chart from two sources, the sheets and the queue of embedded
 * charts; SheetNumber against BoundSheetCount decides which is tried first, and the other is the
 * fallback.
 */
#include "filter/chart/next_section.h"

#include "core/common/so_checkpoints.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/walker/chart_queue.h"
#include "filter/frame/walker/sheet_walker.h"
#include "filter/tables/biff_versions.h"

namespace xl {
namespace {

constexpr uint16_t kReadScan = 1;

bool NextSheet(XlProc* proc) {
  return IsWorkbookVersion(proc->Work.BiffVersion) && GotoNextXL5Sheet(proc) != 0;
}

bool StartQueuedChart(XlProc* proc) {
  if (!TakeQueuedChart(proc)) return false;
  proc->Data.EmbeddedChartActive = 1;
  proc->Data.SheetReadMode = kReadScan;
  return true;
}

}  // namespace

int32_t MoveChartToNextSection(XlProc* proc) {
  XlData& d = proc->Data;
  const bool sheets_left =
      static_cast<int16_t>(d.SheetNumber) < static_cast<int16_t>(d.BoundSheetCount);
  bool next = false;
  if (sheets_left) {
    d.EmbeddedChartActive = 0;
    next = NextSheet(proc) || StartQueuedChart(proc);
  } else {
    // EmbeddedChartActive is cleared only once the queue proves empty, before a sheet is tried; a
    // queued chart sets it to 1 itself.
    next = StartQueuedChart(proc);
    if (!next) {
      d.EmbeddedChartActive = 0;
      next = NextSheet(proc);
    }
  }
  return SoCheckpoint(next ? kCheckpointEndOfSection : kCheckpointEndOfFile, 0, proc);
}

}  // namespace xl
