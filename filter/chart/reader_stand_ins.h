// Stand-ins for the chart record readers that are not written yet.
//
// Each is called by the read loop with the cursor on the record's header
// just read, and consumes exactly what its reader will consume, so the
// records the loop meets do not change when the reader lands. None sends
// anything except DoSeries, which opens and closes the series object. Each
// returns kChartReadOn, or kChartReadAborted when the reader told the host
// it gives up (SoAbort): the read call then ends at once.
#pragma once

#include <cstdint>

#include "filter/frame/base/record_cursor.h"

namespace xl {

inline constexpr int32_t kChartReadOn = 0;
inline constexpr int32_t kChartReadAborted = -1;

// SERIES: the record and the records after it up to and including the first
// END; the block of the series' own DATAFORMAT (point index 0xFFFF) is
// passed whole. Sends the series object 0x470 (SeriesIndex) and 0x471.
int32_t DoSeries(RecCursor* series, XlProc* proc);

// AXIS: the record and the records up to and including the first END it
// meets, a TEXT block inside passed whole.
int32_t DoAxis(uint16_t axis_group, RecCursor* axis, XlProc* proc);

// TEXT at the chart's level: the record and its block.
int32_t DoTextItem(uint32_t kind, RecCursor* text, XlProc* proc);

// The legend entries of a pie or doughnut chart, its categories' names
// (`which` -1: every category) with text style `style_tag`: nothing yet.
void PutCatLabels(int32_t which, uint32_t style_tag, XlProc* proc);

// The data-label styles of the series' points, after its label flags:
// nothing yet.
void GetLabelStyles(uint32_t point_count, XlProc* proc);

// The categories at the end of the chart: nothing yet.
int32_t DoCats(XlProc* proc);

}  // namespace xl
