// The manual page breaks and the print area and titles of a sheet, sent by
// the section start of a BIFF5 or BIFF8 worksheet.
//
// Records:
//   HORIZONTALPAGEBREAKS 0x001B, VERTICALPAGEBREAKS 0x001A
//       u16 count, then per break BIFF8: u16 index of the first row (column)
//       after the break, u16 first and u16 last column (row) it spans;
//       BIFF5: the u16 index alone, the break spanning the whole sheet.
//   NAME 0x0018 (the workbook's, from NameRecordsOffset on)
//       the built-in names Print_Area (code 6) and Print_Titles (code 7);
//       their formulas' 3-D references (0x3A, 0x3B; 0x10 unions and 0x29
//       memory functions between them) that lie on the section's sheet.
// Output: SoPageBreak(PageBreakInfo), SoPrintRange(PrintRangeInfo, 0 for
// the print area, 1 for titles, 0). Sheet words are SectionIndex.
// XlProc fields read: BiffVersion, NameRecordsOffset, SectionIndex,
// CurrentBoundSheet and those of the sheet numbering; written:
// PrintAreaLastRow.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Sends the breaks of the HORIZONTALPAGEBREAKS or VERTICALPAGEBREAKS record
// whose data begins at `offset`; `kind` kPageBreakHorizontal or
// kPageBreakVertical. The count is cut to the breaks the record holds; the
// reader is left behind the last break read.
void PutPageBreaks(uint32_t offset, XlProc* proc, uint32_t kind);

// Sends the section's print area and print titles from the workbook's
// built-in names, and leaves in PrintAreaLastRow the largest last row of
// the print-area areas sent (kept as it was when none was). The reader
// position is kept.
void PutPrintArea(XlProc* proc);

}  // namespace xl
