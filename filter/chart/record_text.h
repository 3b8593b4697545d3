// The characters of a chart record's 8-bit text in a double-byte character
// set: a lead byte and the byte after it form one character.
#pragma once

#include <cstdint>

#include "filter/frame/base/record_cursor.h"

namespace xl {

// The flags byte of a BIFF8 chart string (series name, label, text): its
// characters are 16-bit when bit 0 is set, and bits 2 and 3 (rich text and
// phonetic parts elsewhere) are taken the same way here.
inline constexpr uint8_t kChartTextWideFlags = 0x01 | 0x04 | 0x08;

// The character whose lead byte `lead` is character *i of a text of `count`
// bytes read from `text`: SoEmitChar(lead << 8 | trail) with the next byte,
// *i stepping over it; the lead byte alone when it ends the text or the
// record (its trail would lie beyond them).
void PutLeadByteCharacter(RecCursor* text, uint8_t lead, uint32_t count, uint32_t* i, XlProc* proc);

}  // namespace xl
