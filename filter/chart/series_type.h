// How the series of one chart group are drawn.
//
// A SERIES record's SERTOCRT names its chart group, the n-th CHARTFORMAT
// (0x1014) of the chart; the group's block holds its chart-type record
// (BAR, LINE, PIE, AREA, SCATTER, RADAR, RADARAREA, SURFACE, BOPPOP), a
// CHART3D for a 3-D group and the group's LINEFORMAT.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// SeriesGroupType values.
inline constexpr uint32_t kGroupNone = 0;
inline constexpr uint32_t kGroupBar = 1;
inline constexpr uint32_t kGroupLine = 4;  // also a BIFF8 bubble scatter
inline constexpr uint32_t kGroupArea = 5;
inline constexpr uint32_t kGroupScatter = 6;
inline constexpr uint32_t kGroupRadar = 12;
inline constexpr uint32_t kGroupSurface = 13;
inline constexpr uint32_t kGroupPie = 256;

// ChartTypeCode values beyond the group types.
inline constexpr uint32_t kTypePie = 7;
inline constexpr uint32_t kTypeDoughnut = 9;

// ChartFlags and SeriesGroupFlags bits.
inline constexpr uint32_t kChartFlag3d = 0x1;
inline constexpr uint32_t kChartFlagStacked = 0x2;
inline constexpr uint32_t kChartFlagPercent = 0x4;
inline constexpr uint32_t kChartFlagHorizontal = 0x8;

// Looks chart group `group` (0-based) up from ChartStreamOffset and sets
// SeriesGroupType, SeriesGroupFlags, GroupVaryColors, SeriesOnSecondaryAxis
// and, when the group has a LINEFORMAT, SeriesPen; adds the 100 per cent and
// 3-D bits to ChartFlags. A group the chart does not have gives type 0 with
// SeriesPen unchanged. The first lookup of a chart lists its groups in one
// pass (kept in XlData, so a resumed read finds them); every lookup then
// reads its group's block only. Neither walk passes the chart's EOF. The
// reader is put back where it was.
void FindSeriesType(uint16_t group, XlProc* proc);

}  // namespace xl
