// The tick labels of an axis: their number format and their label items.
//
// The number format is the axis' own (IFMT); without one, the labels of a
// value axis, and of a scatter chart's category axis, which shows the X
// values, take the format of the first cell the first series' values (or X
// values) link names, and failing that the link's own format. Both are
// sent as 0x444 (index | 0x01000000).
//
// The labels: a category axis names its categories (PutCatLabels); a value
// axis sends one item that carries only the labels' font and colour (the
// host writes the numbers); a series axis sends each series' name, one item
// per series with a SERIESTEXT name. A scatter chart sends no label items.
//
// Records read through SeriesOffsets (little-endian):
//   AI 0x1051          u8 link id (1 values, 2 categories or X values), u8
//                      reference type, u16 flags (0x1 the link's own number
//                      format), u16 number format, u16 formula length, the
//                      link formula
//   SERIESTEXT 0x100D  u16 text id (0 the series' name), u8 character count;
//                      BIFF8: u8 flags (16-bit characters when bit 0, 2 or
//                      3 is set), the characters
// The reader is where it was on return.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

inline constexpr uint32_t kNoTickLabelFont = 0xFFFFFFFF;
inline constexpr uint16_t kNoTickLabelFormat = 0xFFFF;

// `base_kind` is the axis kind without the second axis group's bit (0, 2,
// 3 for a second value axis, 4); `font` a font number or kNoTickLabelFont;
// `format` the IFMT index or kNoTickLabelFormat.
void DoTickLabels(uint32_t base_kind, uint32_t font, uint16_t format, XlProc* proc);

}  // namespace xl
