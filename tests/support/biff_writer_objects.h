// Drawing-object records of BIFF3 to BIFF5 sheets for fixtures.
//
//   OBJ 0x005D     u32 object count, u16 type (5 chart, 8 picture, 25 comment,
//                  ...), u16 id, u16 flags (0x0100 hidden), 8 x u16 anchor
//                  (left column, dx, top row, dy, right column, dx, bottom
//                  row, dy), 8 bytes macro size and reserved, background,
//                  foreground, fill pattern, automatic fill, line colour,
//                  line style, line weight (u8 each), the type's own bytes
//   IMDATA 0x007F  u16 format (2 metafile, 9 bitmap), u16 environment,
//                  u32 size, the picture's bytes (CONTINUE records beyond
//                  2080 bytes of data)
#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/support/biff_writer.h"

namespace fixture {

inline constexpr uint16_t kIdObj = 0x005D;
inline constexpr uint16_t kIdImData = 0x007F;

struct ObjAnchor {
  uint16_t left_column, left_dx, top_row, top_dy;
  uint16_t right_column, right_dx, bottom_row, bottom_dy;
};

struct ObjLook {
  uint8_t background = 0;
  uint8_t foreground = 0;
  uint8_t pattern = 0;
  uint8_t automatic = 0;
  uint8_t line_colour = 0;
  uint8_t line_style = 0;
  uint8_t line_weight = 0;
};

// An OBJ with the 41 bytes up to the line weight and `own` bytes of the
// type's own part behind them (a pattern of non-zero bytes).
Record Obj5(uint16_t type, uint16_t flags, const ObjAnchor& anchor, const ObjLook& look = {},
            std::size_t own = 0);
// The same record cut to its first `length` bytes.
Record ObjCut(const Record& obj, std::size_t length);
// IMDATA of `format` with `size` picture bytes, in CONTINUE records as needed.
Records ImData(uint16_t format, std::size_t size);
// An embedded chart substream: BOF of type chart, one CHART record, EOF.
Records EmbeddedChart(Biff version);

}  // namespace fixture
