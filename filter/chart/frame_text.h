// Frames and text styles, shared by the plot area, the legend and the
// chart's texts.
//
// FRAME 0x1032 (u16 kind, u16 flags) is followed by a block with the
// frame's LINEFORMAT (u32 colour, u16 pattern, i16 weight: -1 hairline, 0
// single, 1 medium, 2 wide) and AREAFORMAT (u32 foreground, u32
// background, u16 pattern, u16 flags).
// TEXT 0x1025 (u8 horizontal and u8 vertical alignment, u16 background
// mode, u32 colour, 4 x u32 placement, u16 flags, ...) is followed by a
// block whose FONTX 0x1026 (u16 font index) names its font.
#pragma once

#include <cstdint>

#include "core/common/host_records.h"
#include "filter/frame/base/record_cursor.h"

namespace xl {

inline constexpr uint32_t kChartStyleTagClass = 0xA008001C;
inline constexpr uint32_t kDefaultTextTag = 0x0500FFFF;  // the parent of every other style
inline constexpr uint32_t kLegendTextTag = 0x35000000;

// The FRAME at `frame` and the records after it up to the first END: the
// pens (all four alike) and the brush of `*info`, whose rectangle and
// defaults the caller set. A frame without LINEFORMAT keeps the caller's
// pen colour and style, with width 0.
int32_t GetFrameInfo(RecCursor* frame, ChartFrameInfo* info, XlProc* proc);

// The TEXT at `text` and the records after it up to the first END: the
// text style `tag` (its colour, and its font when a FONTX names one).
// *font_seen := 1 when a FONTX was met, else 0.
int32_t GetTextInfo(RecCursor* text, uint32_t tag, uint16_t* font_seen, XlProc* proc);

}  // namespace xl
