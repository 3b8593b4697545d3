// Chart text items: a TEXT record with its block becomes one text item
// object for the host.
//
// TEXT 0x1025 (little-endian): u8 horizontal and u8 vertical alignment
// (1 left/top, 2 centre, 3 right/bottom, 4 justify), u16 background mode,
// 4 colour bytes (red first), i32 x, y, width, height, u16 flags (0x1 the
// colour is automatic, 0x10 the text is automatic), the rest not used.
// Its block may hold:
//   FRAME 0x1032        the item's pens and brush (GetFrameInfo)
//   FONTX 0x1026        u16 font number
//   0x1037              i16 x and y offset from the plot area, in 1/1000 of it
//   OBJECTLINK 0x1027   u16 what the text is attached to: 1 the chart (its
//                       title), 2 the value axis, 3 the category axis, 4 a
//                       series or point (a data label), 7 the series axis
//   SERIESTEXT 0x100D   u16 id, u8 character count, (BIFF8: u8 flags), the characters
//   POS 0x104F, AI 0x1051  not used here
//
// The host receives, for one text: 0x460 (ChartTextItemInfo: kind and
// frame), 0x400, the alignment, the font, the colour, the characters and
// the end of the text, 0x401, 0x461.
#pragma once

#include <cstdint>

#include "filter/frame/base/record_cursor.h"

namespace xl {

// Text kinds of ChartTextItemInfo.
inline constexpr uint32_t kTextAtChartLevel = 0;
inline constexpr uint32_t kCategoryAxisTitle = 2;
inline constexpr uint32_t kValueAxisTitle = 4;
inline constexpr uint32_t kSecondValueAxisTitle = 5;
inline constexpr uint32_t kSeriesAxisTitle = 6;

// The TEXT at `text` (its header read) and its block, as a text item of
// `kind`. A TEXT that no BEGIN follows has no block and sends nothing. The
// reader is left after the END that closes the block.
int32_t DoTextItem(uint32_t kind, RecCursor* text, XlProc* proc);

// A TEXT the read loop meets: an axis' title when its OBJECTLINK names an
// axis (the value axis of axis group `axis_group` other than 0 being the
// second group's), else a text at the chart's level. The OBJECTLINK is
// looked for in the TEXT's own block, in the walk that reads the block's
// frame, font and offset anyway.
int32_t DoChartLevelText(uint16_t axis_group, RecCursor* text, XlProc* proc);

// The text kind of a TEXT whose OBJECTLINK names `link`: an axis title
// kind, or kTextAtChartLevel.
uint32_t TextKindOfLink(uint16_t link, uint16_t axis_group);

}  // namespace xl
