// The number-format string parser: one format text becomes one host
// number-format definition (or one per section, with a condition header).
//
// The host does not read format texts. It receives, per definition, a
// SoOpenTag(0xA0100000, identifier, 0) ... SoCloseTag(0xA0100000, 0) pair
// holding element codes (SoEmitControl, table below), literal characters
// (SoEmitChar) and colours (SoSetTextColor). A text with conditions or more
// than one section first sends a header, one SoSetAttribute(128, operator,
// 0, section identifier) and one SoCellValue per section, and then one
// definition per section under the format's identifier plus the section's
// flag (format_sections.h).
//
// The 8-bit parser reads the bytes in place; the 16-bit parser works on a
// copy of at most 999 characters in host byte order. The 16-bit parser knows
// no fraction texts and no elapsed-hours code, and reads d, m and y in lower
// case only.
#pragma once

#include <cstdint>
#include <span>

struct XlProc;

namespace xl {

// FormatElementCode: what SoEmitControl sends for an element.
enum FormatElementCode : uint16_t {
  kFmtDigitZero = 0x100,       // 0
  kFmtDigitOptional = 0x101,   // #
  kFmtDigitSpace = 0x102,      // ?
  kFmtDecimalPoint = 0x103,    // .
  kFmtPercent = 0x104,         // %
  kFmtText = 0x105,            // @
  kFmtRepeat = 0x107,          // * (the character to repeat follows as a literal)
  kFmtThousands = 0x10A,       // ,
  kFmtExponent = 0x10B,        // E or e
  kFmtGeneral = 0x10D,         // G (General)
  kFmtFraction1 = 0x111,       // ?/?
  kFmtFraction2 = 0x112,       // ??/??
  kFmtFraction3 = 0x113,       // ???/???
  kFmtHalves = 0x114,          // ?/2
  kFmtQuarters = 0x115,        // ?/4
  kFmtEighths = 0x116,         // ?/8
  kFmtSixteenths = 0x117,      // ??/16
  kFmtTenths = 0x118,          // ?/10
  kFmtHundredths = 0x119,      // ??/100
  kFmtDayNameShort = 0x120,    // ddd
  kFmtDay2 = 0x121,            // dd
  kFmtDay = 0x122,             // d
  kFmtMonth2 = 0x123,          // mm
  kFmtMonth = 0x124,           // m
  kFmtMonthName = 0x125,       // mmmm
  kFmtMonthNameShort = 0x126,  // mmm
  kFmtYear4 = 0x127,           // yyyy, g, gg, ggg, ggge, ge, rr
  kFmtYear2 = 0x128,           // yy
  kFmtHour2 = 0x129,           // hh
  kFmtHour = 0x12A,            // h
  kFmtMinute2 = 0x12B,         // mm after an hour
  kFmtMinute = 0x12C,          // m after an hour
  kFmtSecond2 = 0x12D,         // ss
  kFmtSecond = 0x12E,          // s
  kFmtAmPm = 0x12F,            // AM/PM, A/P
  kFmtDateSeparator = 0x130,   // the separator placed between the parts of a date
  kFmt24Hour = 0x132,          // end of a section of a text without AM/PM
  kFmtDayName = 0x133,         // dddd
  kFmtShortDate = 0x135,       // built-in format 14
  kFmtMonthLetter = 0x13A,     // mmmmm
  kFmtElapsedHours = 0x13C,    // [h], sent before the hour
};

// The 16-bit parser's work copy: 999 characters and the terminator.
inline constexpr uint32_t kWideFormatRoom = 1000;

// Emits the definition of format `index` from its 8-bit text.
void XlParseFormatString(uint16_t index, std::span<const uint8_t> text, XlProc* proc);
// Emits the definition of format `index` from its 16-bit little-endian text
// (two bytes per character); characters beyond 999 are not read.
void XlParseUnicodeFormatString(uint16_t index, std::span<const uint8_t> text_le, XlProc* proc);

}  // namespace xl
