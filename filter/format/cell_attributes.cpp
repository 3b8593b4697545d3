#include "filter/format/cell_attributes.h"

#include "core/common/so_codes.h"
#include "filter/format/cell_style_def.h"
#include "filter/format/fonts.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/cell_style_codes.h"

namespace xl {
namespace {

constexpr uint8_t kIndexMask = 63;
constexpr uint8_t kIndexFromRecord = 63;

// Byte 1: the font in bits 6 and 7. Byte 2: the alignment in bits 0 to 2,
// the borders and the shading above it.
constexpr uint8_t kFontShift = 6;
constexpr uint8_t kAlignMask = 0x07;
constexpr uint8_t kLeftBorder = 0x08;
constexpr uint8_t kRightBorder = 0x10;
constexpr uint8_t kTopBorder = 0x20;
constexpr uint8_t kBottomBorder = 0x40;
constexpr uint8_t kAnyBorder = kLeftBorder | kRightBorder | kTopBorder | kBottomBorder;
constexpr uint8_t kShaded = 0x80;

// A shaded cell: a 20 per cent shade.
constexpr uint32_t kShadeKind = 13;
constexpr uint32_t kShadePercent = 20;

// The pens of a cell's own borders. A set border bit draws line style 4;
// the BIFF2 XF record's borders take the border map instead.
constexpr uint32_t kPenWidth = 5;
constexpr uint32_t kPenColor = 0x02000000;
constexpr uint32_t kCellBorderLine = 4;

uint32_t AttributeXf(const uint8_t* attributes, const XlProc* proc) {
  const uint32_t x = attributes[0] & kIndexMask;
  return x == kIndexFromRecord ? proc->Data.CellXfIndex : x;
}

bool HasXfRecords(const XlProc* proc) { return proc->Work.XfFormatCount != 0; }

uint32_t AttributeFont(const uint8_t* attributes) { return attributes[1] >> kFontShift; }

// Font, size and character attributes of font n.
void SendFontAttributes(uint32_t font, XlProc* proc) {
  GetFont(font, proc);
  const uint32_t size = proc->Work.FontTable[font].Height / 10u;
  if (size > 0) SoSetFontSize(size, proc);
  TranslateFontAttribs(static_cast<uint16_t>(font), proc);
}

void SendFontAndAlignment(const uint8_t* attributes, XlProc* proc) {
  SoSetFont(AttributeFont(attributes), proc);
  SoSetCellAlign(HorizontalAlignCode(attributes[2] & kAlignMask), proc);
}

FramePen Pen(bool drawn) {
  return FramePen{kPenWidth, kPenColor, drawn ? kCellBorderLine : kBorderNone, 0, 0};
}

void SendShadingAndBorders(const uint8_t* attributes, XlProc* proc) {
  const uint8_t bits = attributes[2];
  if ((bits & kShaded) != 0) SoSetFillPattern(kShadeKind, kShadePercent, proc);
  if ((bits & kAnyBorder) == 0) return;
  const CellBorders borders{Pen((bits & kTopBorder) != 0), Pen((bits & kLeftBorder) != 0),
                            Pen((bits & kBottomBorder) != 0), Pen((bits & kRightBorder) != 0)};
  SoSetCellBorders(&borders, proc);
}

void SendAttributeBlock(const uint8_t* attributes, XlProc* proc) {
  SendFontAttributes(AttributeFont(attributes), proc);
  SendFontAndAlignment(attributes, proc);
  SendShadingAndBorders(attributes, proc);
}

}  // namespace

uint32_t XfNumberFormat(uint32_t xf, const XlProc* proc) {
  const XlWorkState& w = proc->Work;
  if (w.XfFormatTable == nullptr || xf >= w.XfFormatCount) return 0;
  return w.XfFormatTable[xf];
}

void DoEmptyCellStyle(const uint8_t* attributes, XlProc* proc) {
  if (HasXfRecords(proc)) {
    const uint32_t x = AttributeXf(attributes, proc);
    SoBeginEmptyCell(1, kCellStyleAndFormat, x | kStyleTag, XfNumberFormat(x, proc) | kFormatTag,
                     proc);
    return;
  }
  SoBeginEmptyCell(1, 0, 1, 0, proc);
  SendAttributeBlock(attributes, proc);
}

void DoTextCellStyle(const uint8_t* attributes, XlProc* proc) {
  if (HasXfRecords(proc)) {
    SoBeginTextCell(kCellStyleGiven, AttributeXf(attributes, proc) | kStyleTag, 0, proc);
    return;
  }
  SoBeginTextCell(0, 0, 0, proc);
  SendAttributeBlock(attributes, proc);
}

// A BIFF2 value cell without XF records names its number format twice, as
// the style and as the number format, when the file has FORMAT records;
// either way only its shading and borders follow.
void DoDataCellStyle(const uint8_t* attributes, XlProc* proc) {
  if (HasXfRecords(proc)) {
    const uint32_t x = AttributeXf(attributes, proc);
    SoBeginValueCell(kCellStyleAndFormat, x | kStyleTag, XfNumberFormat(x, proc) | kFormatTag,
                     proc);
    return;
  }
  if (proc->Work.BiffVersion != kVersionBiff2) {
    SoBeginValueCell(0, 0, 0, proc);
    SendAttributeBlock(attributes, proc);
    return;
  }
  if (proc->Work.FormatCount != 0) {
    const uint32_t f = attributes[1] & kIndexMask;
    const uint32_t format = f == kIndexFromRecord ? proc->Data.FormatResumeCount : f;
    SoBeginValueCell(kCellStyleAndFormat, format | kStyleTag, format | kFormatTag, proc);
  } else {
    SoBeginValueCell(0, 0, 0, proc);
  }
  SendShadingAndBorders(attributes, proc);
}

void DoCellStyle(const uint8_t* attributes, XlProc* proc) {
  SendFontAttributes(AttributeFont(attributes), proc);
  proc->Data.CellFormatIndex = XfNumberFormat(AttributeXf(attributes, proc), proc);
  SendFontAndAlignment(attributes, proc);
  SendShadingAndBorders(attributes, proc);
}

}  // namespace xl
