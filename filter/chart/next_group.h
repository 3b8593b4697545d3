// The chart group after a series: its CHARTFORMAT (0x1014), found once for
// every series that asks from between the same two records.
//
// A series without a series-wide format of its own takes the first format
// of the next chart group's block, and its data labels and markers the
// group's defaults. In BIFF8 every CHARTFORMAT stands in the AXISPARENT
// blocks after all the series, so each series would walk over every later
// series to reach it: a chart of N such series would read N x N records.
// Each search remembers where it started and the record it ended on; a
// later search of the same chart from a position between the two ends on
// the same record and goes there directly. Two searches are kept: a
// series' own format is looked for after the series, its group's defaults
// from within the group block that format came from.
#pragma once

#include "filter/frame/base/xl_proc.h"

namespace xl {

// Like SkipPastRecord(rec::kChartFormat): true with the reader after the
// next CHARTFORMAT; false at the chart's EOF or the end of the data.
bool SkipPastNextChartGroup(XlProc* proc);

}  // namespace xl
