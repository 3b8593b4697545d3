// Cells that carry no text of their own: blank cells, booleans and errors,
// BIFF2 integers, numbers, formula results and RK-encoded numbers.
//
// Each handler is called when its record stands at the grid cursor, with
// the record's row and first column read and RecordLength counting the bytes
// left; it sends one cell (a begin call naming the style and number format,
// then the value), leaves the reader at the end of the record (for MULRK and
// MULBLANK at the next entry) and returns 1, the position counts.
#pragma once

#include <cstdint>

#include "core/common/so_codes.h"
#include "filter/frame/base/xl_proc.h"

namespace xl {

uint16_t DoXLBlank(XlProc* proc);
uint16_t DoXLBool(XlProc* proc);
uint16_t DoXLInt(XlProc* proc);
uint16_t DoXLNumber(XlProc* proc);
uint16_t DoXLFormula(XlProc* proc);
uint16_t DoXLRK(XlProc* proc);
uint16_t DoXLMulRK(XlProc* proc);

// Looks the grid cursor up among the hyperlink ranges of a sheet that has
// some and opens the hyperlinked-cell tag when one starts there; true when
// it did.
bool ProbeCellLinkTag(XlProc* proc);

// Opens the hyperlinked-cell tag when a hyperlink range of the sheet starts
// at the grid cursor; true when it did (the caller closes it after the
// value). Inline: nearly every sheet has no hyperlink, and its cells need no
// probe.
inline bool OpenCellLinkTag(XlProc* proc) {
  return proc->Data.RowCacheHasLinks != 0 && ProbeCellLinkTag(proc);
}
void CloseCellLinkTag(XlProc* proc);

// Reads the cell's style reference: the attribute bytes of a BIFF2 form
// (`biff2_form`) into Biff2CellAttr, else the XF index into CellXfIndex with
// its number format in CellFormatIndex.
void ReadCellStyle(bool biff2_form, XlProc* proc);

}  // namespace xl
