// The pass over a chart's records before the chart is announced.
#pragma once

struct XlProc;

namespace xl {

// One forward pass over the current chart's records, from ChartStreamOffset
// to its EOF or the end of the data, that settles what the announcement and
// the read loop need before anything is sent in file order: the chart
// header (ChartHeader: area, background and brush), ChartTypeCode,
// ChartFlags, the SERIES offsets and count, the bar and pie series counts,
// DataLabelTextOffset, ChartDataSheetOffset, ChartFontRecordsOffset, and
// the read loop's per-chart state reset. Sends nothing; the reader is put
// back on ChartStreamOffset.
void DoVectorSection(XlProc* proc);

}  // namespace xl
