// The hand-over block (core/common/support_filter.h) tells the support
// filter where the drawing records begin and what the sheet looks like; its
// runs may read the file through their own copy of the file handle, so the
// host file position and the reader are put back after every run.
#include "filter/drawing/support_filter_run.h"

#include <cstring>

#include "core/common/qx_fa.h"
#include "core/common/support_filter.h"
#include "filter/frame/base/block_io.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/code_pages.h"

namespace xl {
namespace {

void FillHandOver(XlProc* proc) {
  const XlData& d = proc->Data;
  SupportFilterHandOver& area = proc->Data.SupportFilterArea;
  area.SupportFilterRecordWords[0] = proc->Work.DrawingGroupOffset;
  area.SupportFilterRecordWords[1] = 0;
  area.SupportFilterResumeOffset = 0;
  area.SupportFilterCharset = kCharsetUnicode;
  SupportFilterSheetInfo& info = area.SupportFilterObjectInfo;
  info.sheet_number = d.SheetNumber;
  info.bound_sheet = d.CurrentBoundSheet;
  info.default_row_height = d.DefaultRowHeight;
  info.default_column_width = static_cast<uint16_t>(proc->SectionData.DefaultColumnWidth & 0xFFFF);
  info.first_font_height = proc->Work.FirstFontHeight;
  info.bound_sheet_offset = d.BoundSheetOffset;
}

// One run; returns its result and leaves in *proc the block to go on with.
int32_t RunOnce(XlProc** proc) {
  XlProc* p = *proc;
  SupportFilterHandOver& area = p->Data.SupportFilterArea;
  int32_t result = 0;
  if (area.SupportFilterRoutineRecord.SupportFilterRun != nullptr) {
    result = area.SupportFilterRoutineRecord.SupportFilterRun(kSupportFilterMagic, p);
  }
  XlProc* next = FASwitchFilterContext(area.SupportFilterContext, area.SavedSoRtnTable);
  if (next != nullptr) p = next;
  std::memcpy(p->SoRtnTable, p->Data.SupportFilterArea.SavedSoRtnTable, sizeof p->SoRtnTable);
  *proc = p;
  return result;
}

}  // namespace

bool RunSupportFilter(XlProc** proc) {
  BlockFile* file = (*proc)->Work.FileHandle;
  const uint32_t host_position = VwBlockTell(file);
  if ((*proc)->Data.SupportFilterState == kSupportFilterOpened) {
    const uint32_t back = MyTell(nullptr, *proc);
    FillHandOver(*proc);
    (void)RunOnce(proc);
    XlProc* p = *proc;
    p->Data.SupportFilterState = kSupportFilterRan;
    VwBlockSeek(file, static_cast<int32_t>(host_position), kBlockSeekSet);
    MySeek(p->Data.SupportFilterArea.SupportFilterFileCopy, static_cast<int32_t>(back),
           kBlockSeekSet, p);
  }
  if ((*proc)->Data.SupportFilterState == kSupportFilterInterrupted) {
    if (RunOnce(proc) == 0) return true;
    XlProc* p = *proc;
    p->Data.SupportFilterState = kSupportFilterRan;
    VwBlockSeek(file, static_cast<int32_t>(host_position), kBlockSeekSet);
    MySeek(nullptr, static_cast<int32_t>(p->Data.SupportFilterArea.SupportFilterResumeOffset),
           kBlockSeekSet, p);
  }
  return false;
}

}  // namespace xl
