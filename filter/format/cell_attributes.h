// How a cell's begin call names its style.
//
// BIFF3 and later cell records carry an XF index: the cell names that cell
// style and the XF's number format by tagged identifiers. BIFF2 cell records
// carry three attribute bytes instead (Biff2CellAttr): byte 0 bits 0-5 the
// XF index (63: the one of the last IXFE record), byte 1 bits 0-5 the
// number-format index (63: the last FORMAT record) and bits 6-7 the font,
// byte 2 alignment, borders and shading. When the file has XF records the
// BIFF2 cell names its XF like a later one; when it has none the cell is
// begun without references.
//
// Only the begin calls are sent here; the font, alignment, shading and
// border calls that follow a BIFF2 cell without XF records are not sent yet.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

inline constexpr uint32_t kStyleTag = 0x02000000u;
inline constexpr uint32_t kFormatTag = 0x01000000u;

// The number-format index of XF `xf`, or 0 (General) for an index beyond the
// XF records read.
uint32_t XfNumberFormat(uint32_t xf, const XlProc* proc);

// Begin an empty, a text or a value cell from the attribute bytes in
// Biff2CellAttr.
void DoEmptyCellStyle(const uint8_t* attributes, XlProc* proc);
void DoTextCellStyle(const uint8_t* attributes, XlProc* proc);
void DoDataCellStyle(const uint8_t* attributes, XlProc* proc);

}  // namespace xl
