// The five layouts of the XF record (extended format), read into one plain
// record of raw field values. What each field becomes for the host is
// decided in xf_style_values.h.
//
// All fields are little-endian; bit 0 is the least significant bit.
//
// BIFF2 0x0043, 4 bytes:
//   0 u8  font number                1 u8  (not used)
//   2 u8  bits 0-5 number format, 6 locked, 7 hidden
//   3 u8  bits 0-2 horizontal alignment, 3 left border, 4 right border,
//         5 top border, 6 bottom border, 7 shaded
// BIFF3 0x0243 and BIFF4 0x0443, 12 bytes:
//   0 u8  font number                1 u8  number format
//   2 u16 bit 0 locked, 1 hidden, 2 style XF; BIFF4: bits 4-15 parent XF
//   4 u16 bits 0-2 horizontal alignment, 3 word wrap;
//         BIFF3: bits 4-15 parent XF; BIFF4: 4-5 vertical alignment, 6-7 orientation
//   6 u16 bits 0-5 fill pattern, 6-10 pattern colour, 11-15 background colour
//   8 u16 top line style 0-2, colour 3-7; left line style 8-10, colour 11-15
//  10 u16 bottom line style 0-2, colour 3-7; right line style 8-10, colour 11-15
// BIFF5/BIFF7 0x00E0, 16 bytes:
//   0 u16 font number                2 u16 number format
//   4 u16 bit 0 locked, 1 hidden, 2 style XF, bits 4-15 parent XF
//   6 u16 bits 0-2 horizontal alignment, 3 word wrap, 4-6 vertical alignment,
//         8-9 orientation
//   8 u16 bits 0-6 pattern colour, 7-13 background colour
//  10 u16 bits 0-5 fill pattern, 6-8 bottom line style, 9-15 bottom colour
//  12 u16 bits 0-2 top, 3-5 left, 6-8 right line style, 9-15 top colour
//  14 u16 bits 0-6 left colour, 7-13 right colour
// BIFF8 0x00E0, 20 bytes:
//   0 u16 font number                2 u16 number format
//   4 u16 as BIFF5
//   6 u16 bits 0-2 horizontal alignment, 3 word wrap, 4-6 vertical alignment,
//         8-15 rotation
//   8 u16 indent, shrink, merge, reading order, used attributes (not used)
//  10 u32 line styles (4 bits each): left 0-3, right 4-7, top 8-11,
//         bottom 12-15; left colour 16-22, right colour 23-29; diagonals 30-31
//  14 u32 top colour 0-6, bottom colour 7-13, diagonal 14-25, fill pattern 26-31
//  18 u16 bits 0-6 pattern colour, 7-13 background colour
//
// A record shorter than its layout gives 0 for the fields it lacks; bytes
// beyond the layout are left unread.
#pragma once

#include <array>
#include <cstdint>

#include "filter/frame/base/record_cursor.h"

struct XlProc;

namespace xl {

enum class XfLayout : uint8_t { kBiff2, kBiff3, kBiff4, kBiff5, kBiff8 };

// A side of the cell's frame as the record gives it. BIFF2 has no styles,
// only a border bit, kept as line style 1 (thin) when set and 0 when clear.
struct XfSide {
  uint32_t line_style;
  uint32_t color_index;
};

enum XfSideIndex : uint8_t { kSideTop, kSideLeft, kSideBottom, kSideRight };

struct XfFields {
  uint32_t font;
  uint32_t format;
  bool locked;
  bool hidden;
  bool style_flag;
  uint32_t parent;  // the 12-bit parent field
  uint32_t horizontal;
  uint32_t vertical;     // BIFF4 and later
  bool wrap;             // BIFF3 and later
  uint32_t orientation;  // BIFF4, BIFF5
  uint32_t rotation;     // BIFF8
  uint32_t pattern;      // BIFF3 and later
  uint32_t pattern_color;
  uint32_t background_color;
  bool shaded;                  // BIFF2
  std::array<XfSide, 4> sides;  // by XfSideIndex
};

// The layout of record `id` in a file of `biff_version` (6 = BIFF8); false
// when the id is not an XF record.
bool XfLayoutOf(uint16_t id, uint16_t biff_version, XfLayout* layout);

// Reads the fields of an XF record of `layout` through the cursor, never
// beyond the record's length.
XfFields ReadXfFields(RecCursor* cursor, XfLayout layout, XlProc* proc);

}  // namespace xl
