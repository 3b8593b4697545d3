// The category labels of a chart: one label item per category, named by
// the first series' categories link (BIFF5 and BIFF8 charts), by the label
// cells of a chart file's data sheet, or generated as 1, 2, 3, ...
//
// The same items name the slices of a pie or doughnut chart in its legend
// and label the ticks of a category axis, each with the font and text
// style of that place.
//
// XlProc fields read: SeriesOffsets (through SeriesOffsetAt), CategoryCount,
// SeriesValuesLayout, ChartDataSheetOffset, XfRecordsOffset, BiffVersion;
// written: TextXfKey, Biff2CellAttr. The reader is left where it was.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// No font (PutCatLabels' font) and no text style (its style).
inline constexpr int32_t kNoLabelFont = -1;
inline constexpr uint32_t kNoLabelStyle = 0xFFFFFFFF;

// One item 0x400 ... 0x401 per category. `font` (a font number, or
// kNoLabelFont) is set before each label's text; `style` (a text style id,
// or kNoLabelStyle) goes out as SoSetAttribute(28, 0, style, 0) in each item.
void PutCatLabels(int32_t font, uint32_t style, XlProc* proc);

// The labels of a BIFF5+ chart from the categories link of its first series
// (an AI of link id 2, or a link record of link id 2 on sheet 0): true when
// that link named cells and the labels went out (none when CategoryCount is
// 0); false when the chart has no series or the link names no cell. The
// reader is not put back.
bool Xl5PutCatLabels(int32_t font, uint32_t style, XlProc* proc);

}  // namespace xl
