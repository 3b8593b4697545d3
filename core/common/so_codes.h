// The selector words of the text, cell and tag routines: SoEmitControl
// codes, SoCellValue types and modifier, SoValueCode codes, the classes and
// kinds of SoOpenTag and SoCloseTag, the SoSetTextColor and SoColumnWidth
// selectors, the cell flags, the SoQueryHost queries and the
// SoDefineHeaderFooter kinds. (The attribute routines' selectors are in
// so_attributes.h, the checkpoint codes in so_checkpoints.h.)
#pragma once

#include <cstdint>

// SoEmitControl(code).
inline constexpr uint32_t kControlTab = 1;
inline constexpr uint32_t kControlLineBreak = 5;
inline constexpr uint32_t kControlPage = 8;  // header and footer fields: page number,
inline constexpr uint32_t kControlDate = 9;  // date and time
inline constexpr uint32_t kControlTime = 10;
inline constexpr uint32_t kControlEndOfText = 13;  // the end of a cell's text or a header part

// SoCellValue(type, modifier, value): the value's type.
inline constexpr uint32_t kValueDouble = 4;      // 8 bytes, the file's (little-endian) order
inline constexpr uint32_t kValueHostDouble = 5;  // 8 bytes, host order
inline constexpr uint32_t kValueError = 10;
inline constexpr uint32_t kValueInteger = 13;  // int32, host order
inline constexpr uint32_t kValueBoolean = 14;
// The modifier of an RK value with its hundredths bit set: the stored value
// is 100 times the cell's.
inline constexpr uint32_t kValueHundredths = 329;

// SoValueCode(code) of a boolean formula result.
inline constexpr uint32_t kValueCodeTrue = 0x10107;
inline constexpr uint32_t kValueCodeFalse = 0x10108;

// SoOpenTag and SoCloseTag classes.
inline constexpr uint32_t kCellStyleTagClass = 0xA008001C;  // cell and font styles
inline constexpr uint32_t kNumberFormatTagClass = 0xA0100000;
inline constexpr uint32_t kLinkTagClass = 0x8003000C;  // a hyperlinked cell
inline constexpr uint32_t kHeaderFooterTag = 0xA0250000;
inline constexpr uint32_t kHeaderFooterPartTag = 0xA0260000;
inline constexpr uint32_t kDrawingObjectTag = 0xA0090000;     // an embedded chart or a picture
inline constexpr uint32_t kChartPictureFillTag = 0xA0150000;  // a series' or point's picture

// Document properties: each property's value goes out inside a property tag
// (descriptor: the address of a u32 holding the property's tag), a
// user-defined property's name inside a name tag (closed with id -1).
inline constexpr uint32_t kPropertyTagClass = 0xA0010004;
inline constexpr uint32_t kPropertyNameTagClass = 0x201C0000;
// SoValueCode(code) of a property's boolean value.
inline constexpr uint32_t kValueCodePropertyTrue = 0x1012D;
inline constexpr uint32_t kValueCodePropertyFalse = 0x1012E;

// Tag ids, and the style and format words of the cell routines, carry their
// kind in the high byte and the number (XF, font, format) below it.
inline constexpr uint32_t kTagKindMask = 0xFF000000;
inline constexpr uint32_t kFormatTag = 0x01000000;     // a number format
inline constexpr uint32_t kStyleTag = 0x02000000;      // a cell style: an XF
inline constexpr uint32_t kFontStyleTag = 0x04000000;  // a font style

// SoBeginEmptyCell(count, flags, style, format), SoBeginTextCell(flags,
// style, format) and SoBeginValueCell(flags, style, format): which of the
// style and format words are given.
inline constexpr uint32_t kCellStyleGiven = 1;
inline constexpr uint32_t kCellFormatGiven = 2;
inline constexpr uint32_t kCellStyleAndFormat = kCellStyleGiven | kCellFormatGiven;

// SoQueryHost(query, &answer): the wanted columns, first in the low half
// of the answer and last in the high half.
inline constexpr uint32_t kQueryWantedColumns = 1;

// SoSetTextColor(which, colour): a colour of its own, or the automatic one.
inline constexpr uint32_t kTextColorGiven = 0;
inline constexpr uint32_t kTextColorAutomatic = 1;

// SoColumnWidth(width, label, flags): the flags.
inline constexpr uint32_t kColumnFlagHidden = 4;

// SoDefineHeaderFooter(kind, number, record): the kind.
inline constexpr uint32_t kDefineHeader = 14;
inline constexpr uint32_t kDefineFooter = 22;
