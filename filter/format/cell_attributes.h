// How a cell's begin call names its style.
//
// BIFF3 and later cell records carry an XF index: the cell names that cell
// style and the XF's number format by tagged identifiers. BIFF2 cell records
// carry three attribute bytes instead (Biff2CellAttr): byte 0 bits 0-5 the
// XF index (63: the one of the last IXFE record), byte 1 bits 0-5 the
// number-format index (63: the last FORMAT record) and bits 6-7 the font,
// byte 2 bits 0-2 the horizontal alignment, bits 3-6 the left, right, top
// and bottom borders and bit 7 shading. When the file has XF records the
// BIFF2 cell names its XF like a later one; when it has none the cell is
// begun without references and its formatting follows the begin call (the
// attribute block):
//   font n of byte 1: GetFont(n), SoSetFontSize(height / 10) when that is
//   above 0, the character attributes (TranslateFontAttribs), SoSetFont(n);
//   SoSetCellAlign(horizontal code of byte 2);
//   shaded: SoSetFillPattern(13, 20);
//   any border bit: SoSetCellBorders, four pens top, left, bottom, right of
//   width 5 and colour 0x02000000, line style 4 for a border bit that is
//   set and 1 (no line) for one that is clear.
#pragma once

#include <cstdint>

#include "core/common/so_codes.h"

struct XlProc;

namespace xl {

// The number-format index of XF `xf`, or 0 (General) for an index beyond the
// XF records read.
uint32_t XfNumberFormat(uint32_t xf, const XlProc* proc);

// Begin an empty, a text or a value cell from the attribute bytes in
// Biff2CellAttr. Without XF records the attribute block follows the begin
// call; a BIFF2 value cell then sends only its shading and borders.
void DoEmptyCellStyle(const uint8_t* attributes, XlProc* proc);
void DoTextCellStyle(const uint8_t* attributes, XlProc* proc);
void DoDataCellStyle(const uint8_t* attributes, XlProc* proc);

// The attribute block of a chart file's category label, without a begin
// call; CellFormatIndex takes the number format of the label's XF (0 for an
// XF beyond those read).
void DoCellStyle(const uint8_t* attributes, XlProc* proc);

}  // namespace xl
