// The BIFF8 drawing-object readers, while they only pass over their
// records (see the header).
#include "filter/drawing/office_drawing_objects.h"

#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"

namespace xl {
namespace {

void PassOverHeldRecord(XlProc* proc) {
  XlData& d = proc->Data;
  RecCursor held{d.RecordId, d.RecordLength, d.RecordLength, 0};
  SkipRecRest(&held, proc);
  d.RecordLength = 0;
}

}  // namespace

void XlGetDataForExcel8Graphic(ObjFrame* frame, uint16_t* skipped_chart, uint32_t drawing_word,
                               XlProc* proc) {
  (void)frame;
  (void)skipped_chart;
  (void)drawing_word;
  PassOverHeldRecord(proc);
}

int32_t Xl5GetMSDrawingObject(ObjFrame* frame, uint32_t* drawing_word, XlProc* proc) {
  (void)frame;
  (void)drawing_word;
  PassOverHeldRecord(proc);
  return 0;
}

}  // namespace xl
