// The manual page breaks and the print area and titles of a sheet.
//
// Not read yet: both send nothing, so a sheet's pages are those the host
// lays out itself.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Sends the breaks of the HORIZONTALPAGEBREAKS or VERTICALPAGEBREAKS record
// whose data begins at `offset`; `kind` 2 horizontal, 1 vertical.
void PutPageBreaks(uint32_t offset, XlProc* proc, uint32_t kind);
// Sends the section's print area and print titles from the workbook's
// built-in names. The reader position is kept.
void PutPrintArea(XlProc* proc);

}  // namespace xl
