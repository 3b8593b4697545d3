#include "filter/sheet/value_cells.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <span>

#include "core/common/host_records.h"
#include "filter/format/cell_attributes.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/cell_record.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "filter/sheet/text_cells.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// The record handed to SoCellValue: a file-order double in bytes 0-7, or a
// 32-bit integer, boolean or error code in bytes 0-3; the rest zero.
using ValueRecord = std::array<uint8_t, 12>;

constexpr uint16_t kFormulaNotNumber = 0xFFFF;  // result bytes 6-7 of a non-numeric result
constexpr uint8_t kFormulaBoolean = 1;          // result byte 0 of a boolean result

void PutWord(ValueRecord* value, uint32_t word) { std::memcpy(value->data(), &word, sizeof word); }

bool IsBiff2Form(uint16_t id, const XlProc* proc) {
  return IsBiff2CellForm(id, proc->Work.BiffVersion);
}

void BeginValueCell(bool biff2_form, XlProc* proc) {
  if (biff2_form) {
    DoDataCellStyle(proc->Work.Biff2CellAttr, proc);
    return;
  }
  const XlData& d = proc->Data;
  SoBeginValueCell(kCellStyleAndFormat, d.CellXfIndex | kStyleTag, d.CellFormatIndex | kFormatTag,
                   proc);
}

// Sends `value` inside the hyperlinked-cell tag when a link starts here.
void SendLinkedValue(uint32_t type, uint32_t modifier, const ValueRecord& value, XlProc* proc) {
  const bool tagged = OpenCellLinkTag(proc);
  SoCellValue(type, modifier, value.data(), proc);
  if (tagged) CloseCellLinkTag(proc);
}

// A formula whose string result is not in a STRING record right behind it
// (an error or an empty string): the cell is a value cell without a value.
// A shared, array or table formula record may stand between the FORMULA and
// its STRING.
bool IsFormulaCompanion(uint16_t id) {
  return id == rec::kShrFmla || id == rec::kShrFmla5 || id == rec::kArray || id == rec::kTable;
}

}  // namespace

// The grid makes no record pending that is too short for its style and
// value (CellDataNeeded in record_scan.cpp), so the short cases below are
// records reached another way; each handler still says what it does.
void ReadCellStyle(bool biff2_form, XlProc* proc) {
  XlData& d = proc->Data;
  if (biff2_form) {
    const std::span<uint8_t> attributes(proc->Work.Biff2CellAttr);
    // A record too short for its 3 attribute bytes: none is taken, all read
    // as zero, and the cell is still sent.
    if (GetCellBytes(attributes, proc) == kRecShort)
      std::fill(attributes.begin(), attributes.end(), uint8_t{0});
    return;
  }
  // A record too short for its XF index: XF 0, and the cell is still sent.
  uint16_t xf = 0;
  if (GetCellU16(&xf, proc) == kRecShort) xf = 0;
  d.CellXfIndex = xf;
  d.CellFormatIndex = XfNumberFormat(d.CellXfIndex, proc);
}

// The style reference (ReadCellStyle) and then the value's Size bytes (8
// of a NUMBER or FORMULA record, 4 of an RK value) into `value`, which the
// caller has zeroed. A record too short for the whole value: none of its
// bytes is taken, the value reads as zero, and the cell is still sent. An
// XF index and value that the pending record holds in the reader's buffer,
// as nearly always, are two loads from its view (the value's size known
// when compiling, so its copy is no call).
template <std::size_t Size>
void ReadStyleAndValue(bool biff2_form, std::span<uint8_t, Size> value, XlProc* proc) {
  if (!biff2_form && PendingHolds(2 + Size, proc)) {
    XlData& d = proc->Data;
    const uint8_t* at = PendingRecordView(proc).data();
    d.CellXfIndex = LoadLe16(at);
    d.CellFormatIndex = XfNumberFormat(d.CellXfIndex, proc);
    std::memcpy(value.data(), at + 2, Size);
    TakePendingBytes(2 + Size, proc);
    return;
  }
  ReadCellStyle(biff2_form, proc);
  if (GetCellBytes(value, proc) == kRecShort) std::fill(value.begin(), value.end(), uint8_t{0});
}

bool ProbeCellLinkTag(XlProc* proc) {
  const XlData& d = proc->Data;
  RowCacheEntry probe{};
  probe.Sheet = d.SheetNumber;
  probe.RangeFirstRow = d.GridRow;
  probe.RangeFirstColumn = d.GridColumn;
  if (CheckHyperLinkCache(&probe, proc) == 0) return false;
  HyperlinkInfo info{};
  std::memcpy(&info, probe.LinkRecord, sizeof info);
  SoOpenTag(kLinkTagClass, info.block, &info, proc);
  return true;
}

void CloseCellLinkTag(XlProc* proc) { SoCloseTag(kLinkTagClass, 0xFFFFFFFF, proc); }

uint16_t DoXLBlank(XlProc* proc) {
  const XlData& d = proc->Data;
  const bool biff2_form = IsBiff2Form(d.RecordId, proc);
  ReadCellStyle(biff2_form, proc);
  if (biff2_form) {
    DoEmptyCellStyle(proc->Work.Biff2CellAttr, proc);
  } else if (d.PendingCellRow <= d.LastRow) {
    SoBeginEmptyCell(1, kCellStyleAndFormat, d.CellXfIndex | kStyleTag,
                     d.CellFormatIndex | kFormatTag, proc);
  }
  if (d.RecordId != rec::kMulBlank) SkipCellRest(proc);
  return 1;
}

uint16_t DoXLBool(XlProc* proc) {
  const bool biff2_form = IsBiff2Form(proc->Data.RecordId, proc);
  ReadCellStyle(biff2_form, proc);
  // A record cut short: a missing code or flag reads as 0 (FALSE, a
  // boolean), and the cell is still sent.
  uint8_t code = 0;
  uint8_t is_error = 0;
  if (GetCellU8(&code, proc) == kRecShort) code = 0;
  if (GetCellU8(&is_error, proc) == kRecShort) is_error = 0;
  ValueRecord value{};
  PutWord(&value, code);
  BeginValueCell(biff2_form, proc);
  SoCellValue(is_error != 0 ? kValueError : kValueBoolean, 0, value.data(), proc);
  SkipCellRest(proc);
  return 1;
}

uint16_t DoXLInt(XlProc* proc) {
  ReadCellStyle(true, proc);
  ValueRecord value{};
  // A record cut short: a missing value reads as 0, the cell is still sent.
  uint16_t number = 0;
  if (GetCellU16(&number, proc) == kRecShort) number = 0;
  PutWord(&value, number);  // unsigned: 65535 stays 65535
  DoDataCellStyle(proc->Work.Biff2CellAttr, proc);
  SoCellValue(kValueInteger, 0, value.data(), proc);
  SkipCellRest(proc);
  return 1;
}

uint16_t DoXLNumber(XlProc* proc) {
  const bool biff2_form = IsBiff2Form(proc->Data.RecordId, proc);
  ValueRecord value{};
  ReadStyleAndValue(biff2_form, std::span<uint8_t>(value).first<8>(), proc);
  BeginValueCell(biff2_form, proc);
  if (biff2_form) {
    SoCellValue(kValueDouble, 0, value.data(), proc);
  } else {
    SendLinkedValue(kValueDouble, 0, value, proc);
  }
  SkipCellRest(proc);
  return 1;
}

uint16_t DoXLFormula(XlProc* proc) {
  XlData& d = proc->Data;
  const uint16_t formula_id = d.RecordId;
  const bool biff2_form = IsBiff2Form(formula_id, proc);
  ValueRecord value{};
  ReadStyleAndValue(biff2_form, std::span<uint8_t>(value).first<8>(), proc);
  const uint16_t result_kind = static_cast<uint16_t>(value[6] | value[7] << 8);

  if (result_kind == kFormulaNotNumber && value[0] == kFormulaBoolean) {
    BeginValueCell(biff2_form, proc);
    SoValueCode(value[2] == 1 ? kValueCodeTrue : kValueCodeFalse, proc);
    SkipCellRest(proc);
    return 1;
  }
  if (result_kind == kFormulaNotNumber) {
    SkipCellRest(proc);
    const uint32_t behind = MyTell(nullptr, proc);
    RecCursor next{};
    OpenRecord(&next, proc);
    while (IsFormulaCompanion(next.id)) {
      SkipRecRest(&next, proc);
      OpenRecord(&next, proc);
    }
    if (next.id == rec::kString || next.id == rec::kString2) {
      PendCellRecord(next, proc);
      return DoXLString(proc);
    }
    SeekToOffset(behind, proc);
    d.RecordId = formula_id;
    d.RecordLength = 0;
  }
  BeginValueCell(biff2_form, proc);
  if (d.RecordLength != 0) SoCellValue(kValueDouble, 0, value.data(), proc);
  SkipCellRest(proc);
  return 1;
}

uint16_t DoXLRK(XlProc* proc) {
  std::array<uint8_t, 4> rk{};
  ReadStyleAndValue(false, std::span<uint8_t, 4>(rk), proc);
  const uint32_t modifier = (rk[0] & 1) != 0 ? kValueHundredths : 0;
  ValueRecord value{};
  uint32_t type = kValueDouble;
  if ((rk[0] & 2) != 0) {
    const uint32_t bits = static_cast<uint32_t>(rk[0] | rk[1] << 8 | rk[2] << 16) | uint32_t{rk[3]}
                                                                                        << 24;
    PutWord(&value, static_cast<uint32_t>(static_cast<int32_t>(bits) >> 2));
    type = kValueInteger;
  } else {
    value[4] = static_cast<uint8_t>(rk[0] & 0xFC);
    value[5] = rk[1];
    value[6] = rk[2];
    value[7] = rk[3];
  }
  BeginValueCell(false, proc);
  SendLinkedValue(type, modifier, value, proc);
  // An RK record ends with its value (an odd writer's extra bytes are passed
  // over); in a MULRK record the next entry follows.
  if (proc->Data.RecordId == rec::kRk) SkipCellRest(proc);
  return 1;
}

uint16_t DoXLMulRK(XlProc* proc) { return DoXLRK(proc); }

}  // namespace xl
