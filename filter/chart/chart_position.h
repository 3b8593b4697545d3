// Chart positions and rectangles in 32-bit words, computed without overflow.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// `value` cut into the signed 32-bit range.
int32_t ClampToInt32(int64_t value);

// a + b, cut into the signed 32-bit range.
int32_t AddClamped(int32_t a, int32_t b);

enum class ChartAxisDirection : uint8_t { kAcross, kDown };

// A position word of a chart record. In a BIFF5/BIFF8 chart it is in 1/4000
// of the chart area and becomes v x (right - left) / 4000 across or
// v x (bottom - top) / 4000 down, in twips (the quotient truncated toward
// zero, the result cut into the signed 32-bit range); in an older chart it
// is already in the chart's units and stays as it is.
int32_t ScaleChartPosition(uint32_t value, ChartAxisDirection direction, const XlProc* proc);

}  // namespace xl
