// Cells that carry text: LABEL (BIFF2 to BIFF8), RSTRING (text with font
// runs), LABELSST (an index into the shared string table) and the STRING
// record of a formula's string result.
//
// Each handler begins the text cell with its style, sends the characters
// one by one (8-bit text as pairs where the character set is double-byte,
// 16-bit text as it stands), ends the text with SoEmitControl(13), leaves
// the reader at the end of its record and returns 1. Texts are sent as far
// as their record (or, for LABELSST, the table) holds them; a BIFF8 LABEL or
// STRING text goes on in the CONTINUE records behind its record.
#pragma once

#include <cstdint>

#include "core/common/so_codes.h"

struct XlProc;

namespace xl {

uint16_t DoXLLabel(XlProc* proc);
// The text of a LABEL or STRING record; RecordId, RecordLength and the style
// reference are set by the caller (a LABEL, or a FORMULA for its STRING).
uint16_t DoXLString(XlProc* proc);
uint16_t DoXLRString(XlProc* proc);
uint16_t DoSSTString(XlProc* proc);

}  // namespace xl
