// One series of a chart: the SERIES record (0x1003; u16 at 6: its number of
// values) and its block, sent as the series object 0x470 ... 0x471: the
// series type and axis group (from the chart group its SERTOCRT 0x1045
// names), its values, and its formats.
//
// The series-wide DATAFORMAT (point 0xFFFF) gives the formats; a series
// without one takes the first DATAFORMAT of the next CHARTFORMAT block as a
// group default, else the default formats. A series without SERTOCRT (a
// chart file's, a trend line's) gets its type at its end, from the group
// type the previous series or the pre-scan left.
#pragma once

#include <cstdint>

#include "filter/frame/base/record_cursor.h"

namespace xl {

// Called with the SERIES header read; reads the records up to and including
// the first END (a point format's END ends it too; what follows is the read
// loop's). Returns kChartReadOn, or kChartReadAborted when a picture fill
// made the filter give up (SoAbort was sent, nothing after it).
int32_t DoSeries(RecCursor* series, XlProc* proc);

}  // namespace xl
