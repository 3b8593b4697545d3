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

#include "core/common/host_records.h"
#include "filter/frame/base/record_cursor.h"

namespace xl {

inline constexpr int32_t kChartReadOn = 0;
inline constexpr int32_t kChartReadAborted = -1;

// SERIES: the record and the records after it up to and including the first
// END; the block of the series' own DATAFORMAT (point index 0xFFFF) is
// passed whole. Sends the series object 0x470 (SeriesIndex) and 0x471.
int32_t DoSeries(RecCursor* series, XlProc* proc);

// LEGEND: the record and its block (a TEXT inside passed whole).
int32_t DoLegend(RecCursor* legend, XlProc* proc);

// The chart group records: the record only.
int32_t GetBarInfo(RecCursor* record, XlProc* proc);
int32_t GetLineInfo(RecCursor* record, XlProc* proc);
int32_t GetPieInfo(RecCursor* record, bool has_angle, XlProc* proc);
int32_t GetAreaInfo(RecCursor* record, XlProc* proc);
int32_t GetXYInfo(RecCursor* record, XlProc* proc);
int32_t GetRadarInfo(RecCursor* record, XlProc* proc);
int32_t GetSurfaceInfo(RecCursor* record, XlProc* proc);
int32_t Get3DInfo(RecCursor* record, XlProc* proc);

// AXIS: the record and the records up to and including the first END it
// meets, a TEXT block inside passed whole.
int32_t DoAxis(uint16_t axis_group, RecCursor* axis, XlProc* proc);

// TEXT at the chart's level: the record and its block.
int32_t DoTextItem(uint32_t kind, RecCursor* text, XlProc* proc);

// The TEXT of a DEFAULTTEXT: the record and the records after it up to and
// including the first END. *font_seen stays 0.
int32_t GetTextInfo(RecCursor* text, uint32_t tag, uint16_t* font_seen, XlProc* proc);

// The FRAME after PLOTAREA: the record and the records after it up to and
// including the first END; the frame keeps its pens and brush.
int32_t GetFrameInfo(RecCursor* frame, ChartFrameInfo* plot_frame, XlProc* proc);

// The categories at the end of the chart: nothing yet.
int32_t DoCats(XlProc* proc);

}  // namespace xl
