// The axes of a chart: each AXIS record (0x101D) and its block become one
// axis object of the chart tree.
//
// Records of the block, little-endian (offsets from the record data):
//   AXIS 0x101D           u16 type (0 category, 1 value, 2 series); u32 x 4
//                         at 2: words that tell a repeated value axis
//   TICK 0x101E           u8 major kind, u8 minor kind (0 none, 1 inside,
//                         2 outside, 3 crossing), u8 label position (0 no
//                         labels), u8 unused, u32 label colour
//   VALUERANGE 0x101F     doubles: minimum, maximum, major unit, minor unit,
//                         crossing (unused); u16 flags at 40 (0x20
//                         logarithmic, 0x40 reversed)
//   CATSERRANGE 0x1020    u16 flags at 6 (0x2 the value axis crosses at the
//                         last category, 0x4 reversed)
//   AXISLINEFORMAT 0x1021 u16: the line the next LINEFORMAT draws (0 axis
//                         line, 1 major gridlines, 2 minor gridlines, 3 walls
//                         or floor)
//   LINEFORMAT 0x1007     u32 colour, u16 pattern, i16 weight
//   AREAFORMAT 0x100A     u32 foreground, u32 background, u16 pattern, u16
//                         flags (0x1 automatic)
//   IFMT 0x104E           u16 number format of the tick labels
//   FONTX 0x1026          u16 font of the tick labels
//   TEXT 0x1025           the axis title, a text item with its own block
//
// An axis object: 0x430 (kind), 0x440 (type), the value axis' position
// 0x43D, the scale values 0x433, 0x434, 0x437, 0x438, the tick marks 0x43F
// and 0x43E, the flags 0x432, the grid summary 0x450, the pens 0x43B, 0x441,
// 0x442, the tick labels (tick_labels.h), then 0x431. A second category or
// series axis, a value axis that repeats the first one's words and an AXIS
// of an unknown type send nothing. An axis whose line is drawn with no pen
// is hidden: after its kind and type it sends only its tick marks 0, an
// empty item, flags 0x800 and 0x431.
//
// The walls and floor of a 3-D chart take the pen and fill of the axes'
// wall lines and areas into View3D (sent later with the 3-D view): the
// category and series axes the first and third wall, the value axis the
// second.
//
// XlData fields: CategoryAxisSeen, ValueAxisSeen, SeriesAxisSeen,
// FirstValueAxisWords, ValueAxisCrossesAtMax, TickLabelColour (the colour
// of the last TICK read, kept for later axes and charts), View3D.
#pragma once

#include <cstdint>

#include "filter/frame/base/record_cursor.h"

namespace xl {

// Axis kinds of 0x430; the second axis group adds 1 (as does a second value
// axis in one group).
inline constexpr uint32_t kAxisKindCategory = 0;
inline constexpr uint32_t kAxisKindValue = 2;
inline constexpr uint32_t kAxisKindSecondValue = 3;
inline constexpr uint32_t kAxisKindSeries = 4;

// The text-item kind of the title of an axis of `kind`: 2 category, 4
// value, 5 value of the second axis group (or the second value axis), 6
// series.
uint32_t AxisTitleKind(uint32_t kind);

// The AXIS record the cursor is on (its header read) and its block, up to
// and including the first END it meets; a TEXT inside is read with its
// block as the axis title. `axis_group` is that of the last AXISPARENT.
// Returns kChartReadOn, or kChartReadAborted when the title's reader gave up.
int32_t DoAxis(uint16_t axis_group, RecCursor* axis, XlProc* proc);

}  // namespace xl
