// The columns of a worksheet section: their announcement to the host and the
// per-column tables of default styles and widths.
#pragma once

#include <cstdint>

#include "core/common/so_codes.h"

struct XlProc;

namespace xl {

// ColumnWidths entries: bit 31 set when the width is known; the width in
// twips is at most kMaxColumnWidth, so it fits the low 28 bits.
inline constexpr uint32_t kColumnWidthKnown = 0x80000000u;
inline constexpr uint32_t kMaxColumnWidth = 0x0FFFFFFFu;

// ColumnDefaultXf entries: a tagged XF identifier (kStyleTag), or none.
inline constexpr uint32_t kNoColumnStyle = 0xFFFFFFFFu;
inline constexpr uint32_t kDefaultColumnStyle = 0x0200000Fu;  // XF 15

// The last column index the tables and the announcement cover.
inline constexpr uint16_t kLastTableColumn = 256;

// Announces columns 0 to LastColumn (at most 256) to the host, with their
// labels, widths and flags, and fills ColumnDefaultXf and ColumnWidths for
// them from the sheet's COLINFO (BIFF3 to BIFF8) or COLWIDTH (BIFF2)
// records at ColumnRecordsOffset; a column no record covers gets
// DefaultColumnWidth. The reader position is the same on return.
void GetColumnInfo(XlProc* proc);

// A column width of the file (1/256 of a character) in twips: the first
// font's height x width x 58 / 25600, in 64 bits (a 32-bit product wraps for
// widths and heights a file may hold) and held to kMaxColumnWidth; without a
// first font the sheet's DefaultColumnWidth.
uint32_t FontColumnWidth(uint16_t width, const XlProc* proc);

// The default style of `column` for an empty cell: its ColumnDefaultXf
// entry, or for a column beyond the table the style of a column without
// COLINFO.
uint32_t ColumnDefaultStyle(uint32_t column, const XlProc* proc);

// The ColumnWidths entry of `column`; 0 (width not known) beyond the table.
uint32_t ColumnWidthEntry(uint32_t column, const XlProc* proc);

}  // namespace xl
