// Workbook-globals records for BIFF8 fixtures: CODEPAGE, DATEMODE, WINDOW1,
// FONT, FORMAT, XF, STYLE, and the minimal formatting set a BIFF8 writer
// always puts into the globals.
//
//   CODEPAGE 0x0042  u16 code page (1200 = UTF-16 in BIFF8)
//   DATEMODE 0x0022  u16 1 = 1904 date system
//   WINDOW1  0x003D  position and size in twips, options, active tab, first
//                    tab shown, selected tabs, tab bar width ratio (18 bytes)
//   FONT     0x0031  height (twips), options (0x0001 bold, as the weight
//                    says), colour, weight, escapement, underline, family,
//                    charset, reserved, name (u8 count, option byte, characters)
//   FORMAT   0x041E  u16 format index, name (u16 count unicode string)
//   XF       0x00E0  font, format, type word (0x0001 locked, 0x0004 style,
//                    parent XF in bits 4-15), alignment, rotation, text
//                    properties, used-attribute flags, borders, fill (20 bytes)
//   STYLE    0x0293  u16 XF index | 0x8000 (built-in), u8 style id, u8 level
#pragma once

#include <cstdint>
#include <string_view>

#include "tests/support/biff_writer.h"

namespace fixture {

Record Codepage(uint16_t code_page);
Record DateMode(bool date1904);
Record Window1(uint16_t active_tab);
// Font of `height` twips, bold (weight 700) or normal (400), automatic colour.
Record Font8(std::u16string_view name, uint16_t height = 200, bool bold = false);
Record Format8(uint16_t index, std::u16string_view code);
// XF 0x00E0. A style XF has parent 0xFFF whatever `parent` says.
Record Xf8(uint16_t font, uint16_t format, bool style, uint16_t parent = 0);
// Built-in STYLE: `style_id` 0 = Normal.
Record BuiltinStyle(uint16_t xf, uint8_t style_id);
// What a BIFF8 writer puts into every workbook: five FONT records (the fifth
// is bold; readers number it 5, as font index 4 is never used), FORMAT 5 to 8
// and 41 to 44 (currency and accounting) followed by the workbook's
// `own_formats`, the 15 style XFs and the default cell XF 15 followed by the
// workbook's `own_xfs` (numbered from 16), and the Normal STYLE. Writers keep
// each family of records together: readers stop a family at the first
// record of another kind.
Records StandardFormatting8(const Records& own_formats = {}, const Records& own_xfs = {});

}  // namespace fixture
