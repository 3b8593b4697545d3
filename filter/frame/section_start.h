// The section start.
#pragma once

struct XlProc;

namespace xl {

// Whether the current section is a chart: a chart file, a chart sheet of a
// workbook, or a queued embedded chart.
bool IsChartSection(const XlProc* proc);

// Registers the 18 built-in fill patterns with the host; their handles go to
// PatternIds.
void XlPutPatterns(XlProc* proc);

}  // namespace xl
