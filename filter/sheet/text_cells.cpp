#include "filter/sheet/text_cells.h"

#include "filter/format/cell_attributes.h"
#include "filter/frame/so_call.h"
#include "filter/frame/xl_proc.h"
#include "filter/sheet/cell_record.h"
#include "filter/sheet/value_cells.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint32_t kCharsetUtf16 = 0x14B00000;
constexpr uint16_t kBiff8 = 6;

bool IsBiff2Text(uint16_t id) { return id == rec::kLabel2 || id == rec::kString2; }

}  // namespace

uint16_t DoXLLabel(XlProc* proc) {
  ReadCellStyle(proc->Data.RecordId == rec::kLabel2, proc);
  return DoXLString(proc);
}

uint16_t DoXLString(XlProc* proc) {
  XlData& d = proc->Data;
  const bool biff2 = IsBiff2Text(d.RecordId);
  if (biff2) {
    (void)TakeCellU8(proc);
  } else {
    (void)TakeCellU16(proc);
  }
  if (proc->Work.BiffVersion == kBiff8) {
    (void)TakeCellU8(proc);  // option byte
    SoSetCharset(kCharsetUtf16, proc);
  }
  if (biff2) {
    DoTextCellStyle(proc->Work.Biff2CellAttr, proc);
  } else {
    SoBeginTextCell(3, d.CellXfIndex | kStyleTag, d.CellFormatIndex | kFormatTag, proc);
    d.TextXfKey = d.CellXfIndex;
  }
  SoEmitControl(kEndOfText, proc);
  SkipCellRest(proc);
  return 1;
}

uint16_t DoXLRString(XlProc* proc) {
  XlData& d = proc->Data;
  ReadCellStyle(false, proc);
  SoBeginTextCell(3, d.CellXfIndex | kStyleTag, d.CellFormatIndex | kFormatTag, proc);
  SoEmitControl(kEndOfText, proc);
  SkipCellRest(proc);
  return 1;
}

uint16_t DoSSTString(XlProc* proc) {
  XlData& d = proc->Data;
  d.CellXfIndex = TakeCellU16(proc);
  const uint32_t index = TakeCellU32(proc);
  SkipCellRest(proc);
  if (index >= proc->Work.SstCount) {
    SoBeginEmptyCell(1, 1, d.CellXfIndex | kStyleTag, 0, proc);
    return 1;
  }
  SoBeginTextCell(1, d.CellXfIndex | kStyleTag, 0, proc);
  const bool tagged = OpenCellLinkTag(proc);
  d.TextXfKey = d.CellXfIndex;
  SoEmitControl(kEndOfText, proc);
  if (tagged) CloseCellLinkTag(proc);
  return 1;
}

}  // namespace xl
