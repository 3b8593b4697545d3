// The hand-over block (core/common/support_filter.h) tells the support
// filter where the drawing records begin and what the sheet looks like; its
// runs may read the file through their own copy of the file handle, so the
// host file position and the reader are put back after every run.
#include "filter/drawing/support_filter_run.h"

#include <algorithm>
#include <cstring>

#include "core/common/qx_fa.h"
#include "core/common/so_attributes.h"
#include "core/common/so_checkpoints.h"
#include "core/common/support_filter.h"
#include "filter/frame/base/block_io.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "filter/tables/code_pages.h"

namespace xl {
namespace {

// The anchor a run leaves in the hand-over block goes into the frame from
// its word 1 on (the anchor points and what lies between them).
constexpr std::size_t kAnchorInFrame = 4;
static_assert(kAnchorInFrame + sizeof(SupportFilterHandOver::SupportFilterAnchor) <=
              sizeof(ObjFrame));

void TakeShape(const SupportFilterHandOver& area, ObjFrame* frame, uint32_t* blip_index) {
  *blip_index = area.SupportFilterObjectInfo.blip_index;
  std::memcpy(reinterpret_cast<uint8_t*>(frame) + kAnchorInFrame, area.SupportFilterAnchor,
              sizeof area.SupportFilterAnchor);
}

// Where reading goes on after the support filter: the offset it gave, or,
// when it gave 0, the record after the one its run started at.
uint32_t ResumeOffset(XlProc* proc) {
  const SupportFilterHandOver& area = proc->Data.SupportFilterArea;
  if (area.SupportFilterResumeOffset != 0) return area.SupportFilterResumeOffset;
  SeekToOffset(area.SupportFilterRecordWords[0], proc);
  RecCursor record{};
  OpenRecord(&record, proc);
  return record.start + 4 + record.length;
}

void FillHandOver(XlProc* proc, uint32_t record_offset) {
  const XlData& d = proc->Data;
  SupportFilterHandOver& area = proc->Data.SupportFilterArea;
  area.SupportFilterRecordWords[0] = record_offset;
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
    FillHandOver(*proc, (*proc)->Work.DrawingGroupOffset);
    (void)RunOnce(proc);
    XlProc* p = *proc;
    p->Data.SupportFilterState = kSupportFilterRan;
    VwBlockSeek(file, static_cast<int32_t>(host_position), kBlockSeekSet);
    MySeek(p->Data.SupportFilterArea.SupportFilterFileCopy, static_cast<int32_t>(back),
           kBlockSeekSet, p);
  }
  if ((*proc)->Data.SupportFilterState == kSupportFilterInterrupted) {
    const int32_t done = RunOnce(proc);
    XlProc* p = *proc;
    XlData& d = p->Data;
    TakeShape(d.SupportFilterArea, &d.DrawingShapeFrame, &d.DrawingShapeBlip);
    d.DrawingShapeHeld = 1;
    if (done == 0) return true;
    d.SupportFilterState = kSupportFilterRan;
    VwBlockSeek(file, static_cast<int32_t>(host_position), kBlockSeekSet);
    SeekToOffset(ResumeOffset(p), p);
  }
  return false;
}

int32_t HandDrawingToSupportFilter(ObjFrame* frame, uint32_t* blip_index, uint16_t first,
                                   uint16_t last, XlProc* proc) {
  XlData& d = proc->Data;
  BlockFile* file = proc->Work.FileHandle;
  const uint32_t host_position = VwBlockTell(file);
  // Finish the grid: the open row from the cursor, every later row up to
  // LastRow over the wanted columns; the grid then stands behind LastRow.
  if (d.GridRow < d.LastRow) {
    const uint32_t last_wanted = std::min<uint32_t>(last, d.LastColumn);
    for (uint32_t row = d.GridRow; row <= d.LastRow; ++row) {
      const uint32_t from = row == d.GridRow ? d.GridColumn : first;
      if (from <= last_wanted) SoBeginEmptyCell(last_wanted - from + 1, 0, 0, 0, proc);
      SoSetAttribute(kSoAttrRowEnd, kSoRowEndKind, GetRowHeight(row, file, proc), 0, proc);
    }
    d.SupportFilterArea.SupportFilterLastRow = d.LastRow;
    d.GridRow = d.LastRow + 1;
    d.GridColumn = 0;
  } else {
    (void)GetRowHeight(0, file, proc);
  }
  FillHandOver(proc, MyTell(nullptr, proc) - 4);
  d.SupportFilterArea.SupportFilterObjectInfo.blip_index = *blip_index;
  bool done = false;
  if (SoCheckpoint(kCheckpointTableEntry, 0, proc) == 0) {
    for (;;) {
      XlProc* p = proc;
      done = RunOnce(&p) != 0;
      TakeShape(proc->Data.SupportFilterArea, frame, blip_index);
      if (done || SoCheckpoint(kCheckpointTableEntry, 0, proc) != 0) break;
    }
  }
  if (!done) {
    d.SupportFilterState = kSupportFilterInterrupted;
    d.DrawingShapeFrame = *frame;
    d.DrawingShapeBlip = *blip_index;
    d.DrawingShapeHeld = 1;
    return 1;
  }
  VwBlockSeek(file, static_cast<int32_t>(host_position), kBlockSeekSet);
  SeekToOffset(ResumeOffset(proc), proc);
  d.RecordLength = 0;
  return 0;
}

}  // namespace xl
