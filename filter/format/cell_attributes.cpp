#include "filter/format/cell_attributes.h"

#include "filter/frame/so_call.h"
#include "filter/frame/xl_proc.h"

namespace xl {
namespace {

constexpr uint8_t kIndexMask = 63;
constexpr uint8_t kIndexFromRecord = 63;

uint32_t AttributeXf(const uint8_t* attributes, const XlProc* proc) {
  const uint32_t x = attributes[0] & kIndexMask;
  return x == kIndexFromRecord ? proc->Data.CellXfIndex : x;
}

bool HasXfRecords(const XlProc* proc) { return proc->Work.XfFormatCount != 0; }

}  // namespace

uint32_t XfNumberFormat(uint32_t xf, const XlProc* proc) {
  const XlWorkState& w = proc->Work;
  if (w.XfFormatTable == nullptr || xf >= w.XfFormatCount) return 0;
  return w.XfFormatTable[xf];
}

void DoEmptyCellStyle(const uint8_t* attributes, XlProc* proc) {
  if (HasXfRecords(proc)) {
    const uint32_t x = AttributeXf(attributes, proc);
    SoBeginEmptyCell(1, 3, x | kStyleTag, XfNumberFormat(x, proc) | kFormatTag, proc);
    return;
  }
  SoBeginEmptyCell(1, 0, 1, 0, proc);
}

void DoTextCellStyle(const uint8_t* attributes, XlProc* proc) {
  if (HasXfRecords(proc)) {
    SoBeginTextCell(1, AttributeXf(attributes, proc) | kStyleTag, 0, proc);
    return;
  }
  SoBeginTextCell(0, 0, 0, proc);
}

void DoDataCellStyle(const uint8_t* attributes, XlProc* proc) {
  if (HasXfRecords(proc)) {
    const uint32_t x = AttributeXf(attributes, proc);
    SoBeginValueCell(3, x | kStyleTag, XfNumberFormat(x, proc) | kFormatTag, proc);
    return;
  }
  if (proc->Work.BiffVersion == 2 && proc->Work.FormatCount != 0) {
    const uint32_t f = attributes[1] & kIndexMask;
    const uint32_t format = f == kIndexFromRecord ? proc->Data.FormatResumeCount : f;
    SoBeginValueCell(3, format | kStyleTag, format | kFormatTag, proc);
    return;
  }
  SoBeginValueCell(0, 0, 0, proc);
}

}  // namespace xl
