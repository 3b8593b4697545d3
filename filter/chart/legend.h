// The chart's legend: its frame, placement, orientation and entries.
//
// LEGEND 0x1015: 4 x u32 x, y, dx, dy, u8 position (0 bottom, 1 corner,
// 2 top, 3 right, 4 left, 7 not docked), u8 spacing, u16 flags (0x1, 0x4,
// 0x8 placed automatically, 0x10 vertical). Its block holds the legend's
// TEXT (the text style of its entries), FRAME and POS.
// POS 0x104F: u16 top-left mode, u16 bottom-right mode (1: the size follows
// in points), then x, y, width, height as u32 words of which the low 16
// bits count, as signed values.
// A series' name is the first link of its SERIES block: an AI 0x1051 (BIFF5
// and BIFF8: u8 link id 0, u8 reference type, u16 flags, u16 number format,
// u16 formula length, formula) or, in an older chart, a link record 0x1004
// (u8 link id 0, u16, u8 sheet, u8 flags, u16 record count, u8 name length,
// the name, then u16 first and last row, u8 first and last column). A chart
// sheet or embedded chart keeps the name's text in a SERIESTEXT 0x100D
// (u16 id, u8 length, BIFF8 u8 string flags, the characters) right after
// the link; a series without a name is named after its number, a trendline
// (SERPARENT 0x104A, u16 parent series number) after its parent's.
#pragma once

#include <cstdint>

#include "filter/frame/base/record_cursor.h"

namespace xl {

// The LEGEND at `legend` and its block. Sends the legend object 0x420 to
// 0x421; a pie or doughnut names its categories (PutCatLabels), any other
// chart its series: min(SeriesCount, 255) entries, one per series slot.
int32_t DoLegend(RecCursor* legend, XlProc* proc);

// The legend entry of series `index` (0-based) with text style `style_tag`
// (the legend's, or 0xFFFFFFFF for none): nothing for a series the table
// does not hold or whose first link is no name. The reader is put back.
void GetLegendName(uint32_t index, uint32_t style_tag, XlProc* proc);

}  // namespace xl
