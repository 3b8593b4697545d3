// The colours of chart formats.
//
// A colour word of a chart record is 0xBBGGRR in its low 24 bits; the byte
// above is reserved, and the host's colour flag takes its place. Where the
// file leaves a series' colour automatic, the colour is the one the chart
// palette (ChartFilePalette) gives the series' number: entry (series + 24)
// in a BIFF5+ chart, entry (series + 2) in an older chart or when the
// format asks for the Excel 4 colour scheme. The 3-D sides of a fill are
// two darker shades of the current palette's entry for the series.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// (word & 0xFFFFFF) | 0x02000000.
uint32_t ChartFileColor(uint32_t word);

// The palette entry of `base` (a series or slice number plus 24 or 2):
// base mod PaletteCount, then mod 64 when that still lies beyond the chart
// palette; mod 64 alone when the palette is empty.
uint32_t ChartPaletteIndex(uint32_t base, const XlProc* proc);

// The offset the automatic colours add to the series number: 24, or 2 in
// an older chart or with the Excel 4 colour flag.
uint32_t AutoColorOffset(bool excel4_colors, const XlProc* proc);

// The colour word of chart palette entry ChartPaletteIndex(base).
uint32_t ChartAutoColor(uint32_t base, const XlProc* proc);

// The two shades of PaletteTable entry (SeriesIndex + 24) mod PaletteCount:
// every channel c becomes c - (c >> 2) (first) or c >> 1 (second). Black
// when the table is empty.
uint32_t ChartFirstShade(const XlProc* proc);
uint32_t ChartSecondShade(const XlProc* proc);

}  // namespace xl
