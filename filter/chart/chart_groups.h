// The chart-type records of a chart group: how its series are drawn.
//
// Each reader is called by the read loop with the cursor on the record's
// header just read, reads its fields through the cursor and leaves the rest
// of the record to the loop; none returns anything but kChartReadOn.
//
// Layouts, little-endian:
//   CHART3D 0x103A  i16 rotation, i16 elevation, i16 distance, i16 height,
//                   i16 depth, i16 gap, u16 flags (0x1 perspective)
//   BAR 0x1017      i16 overlap, u16 gap, u16 flags
//   AREA 0x101A     u16 flags: 0x1 stacked, 0x2 100 per cent
//   PIE 0x1019      u16 start angle, u16 doughnut hole (+ u16 flags in BIFF8;
//                   an older PIE holds the angle alone)
//   BOPPOP 0x1061   a pie of pie or bar of pie: its fields are not read
// LINE, SCATTER, RADAR, RADARAREA and SURFACE send nothing: the series'
// types already say how they are drawn.
#pragma once

#include <cstdint>

#include "filter/frame/base/record_cursor.h"

namespace xl {

// The 3-D view 0x492 from View3D, whose wall half the pre-scan and the axes
// set. Without perspective the view is flat (all four angles and distances
// 0), except in a pie chart, whose tilt needs them.
int32_t Get3DInfo(RecCursor* record, XlProc* proc);

// The bar spacing 0x493: the gap's share in per cent of one category's
// width, the overlap negated and the number of bar series.
int32_t GetBarInfo(RecCursor* record, XlProc* proc);

// The stacking bits of ChartFlags.
int32_t GetAreaInfo(RecCursor* record, XlProc* proc);

int32_t GetLineInfo(RecCursor* record, XlProc* proc);
int32_t GetXYInfo(RecCursor* record, XlProc* proc);
int32_t GetRadarInfo(RecCursor* record, XlProc* proc);
int32_t GetSurfaceInfo(RecCursor* record, XlProc* proc);

// PIE (has_angle) or BOPPOP: the two pie pseudo-series (one item per slice
// of the chart's first series with its format, then one with its
// explosion) and the pie geometry 0x490. The reader is put back after the
// fields read.
int32_t GetPieInfo(RecCursor* record, bool has_angle, XlProc* proc);

// The explosion per cent of the DATAFORMAT whose header is at `offset`:
// the last PIEFORMAT of its own block, 0 when there is none or no
// DATAFORMAT with a block there. Leaves the reader anywhere.
uint16_t GetExplode(uint32_t offset, XlProc* proc);

}  // namespace xl
