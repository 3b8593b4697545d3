// Fonts: the workbook's FONT records as the host's font table and as one
// font style per font, and the font table the cell styles, rich-text runs
// and chart texts take their fonts from.
//
// Fonts are numbered 0, 1, 2, 3, 5, 6, ... in the order of their FONT
// records: no font is numbered 4. Slot (number AND 255) of FontTable holds a
// font; fonts 0 and 256 share slot 0, and a lookup refills a slot that holds
// the other one.
//
// FONT records (little-endian; the rest of a record is passed over):
//   0x0031 BIFF2 (and every version but BIFF5 to BIFF8): height, flags,
//          name length (u8), 8-bit name
//   0x0032 FONT2: passed over
//   0x0045 FONTCOLOR (BIFF2): colour index (u16) of the font before it
//   0x0231 BIFF3, BIFF4: height, flags, colour index, name length, name
//   0x0031 BIFF5 to BIFF8: height, flags, colour index, weight, escapement,
//          underline kind (u8), family (u8), character set (u8), reserved
//          (u8), name length (u8), [BIFF8: option byte], name
#pragma once

#include <cstdint>

#include "core/common/so_codes.h"
#include "filter/frame/base/xl_proc.h"

namespace xl {

// FontEntry.Attributes bits.
inline constexpr uint32_t kFontItalic = 0x02;
inline constexpr uint32_t kFontUnderline = 0x04;
inline constexpr uint32_t kFontStrikeout = 0x08;
inline constexpr uint32_t kFontSubscript = 0x10;
inline constexpr uint32_t kFontSuperscript = 0x20;
inline constexpr uint32_t kFontOutline = 0x40;
inline constexpr uint32_t kFontShadow = 0x80;
inline constexpr uint32_t kFontSingleUnderline = 0x100;
inline constexpr uint32_t kFontDoubleUnderline = 0x200;
inline constexpr uint32_t kFontSingleAccountingUnderline = 0x400;
inline constexpr uint32_t kFontDoubleAccountingUnderline = 0x800;

inline constexpr uint16_t kFontWeightNormal = 400;
inline constexpr uint16_t kFontWeightBold = 700;

// One step of the font phase of the header: the font table (resumable after
// every record) and then the font styles (resumable after every style). The
// host's answer to the last checkpoint goes to *stop (0 when the phase ran to
// its end). Returns the character set the phase announces once it is done:
// that of the last font whose character-set byte named a double-byte set,
// UTF-16 once a BIFF8 font was read, else 0x00030100. The reader is left
// where it stood.
uint32_t Xl5GetFontInfo(uint16_t* stop, XlProc* proc);

// Fills the font table with what the table pass had read at the position
// FontResumeOffset marks, when this instance's table holds less (a
// position restored into an instance that did not run the header phase):
// the FONT records are read again without sending anything, and the slots
// the style pass refilled are refilled likewise. The reader is left where
// it stood.
void HoldFontTable(XlProc* proc);

// Makes slot (number AND 255) hold font `number`, reading its FONT record
// when the slot holds another font. A font the file does not have leaves
// the slot as it was. The reader is left where it stood.
void GetFont(uint32_t number, XlProc* proc);

// Reads font `number` of a chart file's stream into the chart slot and its
// name into ChartFontName (a 0x0031 FONT, which has no colour index, gives
// colour 0). False when the stream has no FONT record of that number: the
// slot and the name are then left as they were. The reader is left where it
// stood.
bool GetChartFont(uint32_t number, XlProc* proc);

// The nine character attributes of the font in `slot`, each on or off.
void TranslateFontAttribs(uint16_t slot, XlProc* proc);

// The family code the host takes for a FONT record's family byte.
uint32_t FontFamilyCode(uint8_t family);

// The number that follows font `number`.
constexpr uint32_t NextFontNumber(uint32_t number) { return number == 3 ? 5 : number + 1; }

}  // namespace xl
