// The font of a rich-text run (RSTRING and shared strings with runs).
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Selects the font of a run from its first character on: the font, its
// size, character attributes and colour, and the character set of the text
// that follows (UTF-16 when `wide`, else the font's). A font the file does
// not have selects nothing.
void SelectTextRunFont(uint16_t font, bool wide, XlProc* proc);

// The character set of 8-bit text in `font`; the workbook's for a font the
// file does not have.
uint32_t TextRunFontCharset(uint16_t font, XlProc* proc);

}  // namespace xl
