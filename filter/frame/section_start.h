// The section start.
#pragma once

struct XlProc;

namespace xl {

// Whether the current section is a chart: a chart file, a chart sheet of a
// workbook, or a queued embedded chart.
bool IsChartSection(const XlProc* proc);

// Puts the current worksheet's links into the row cache when it does not
// hold them: the section start loads them (LinksLoadedFor says for which
// section), so an instance that took a position inside a section saved by
// another one, or went back to an earlier section, has none or another
// sheet's. The reader is left where it was. A chart section has no links.
void HoldSectionLinks(XlProc* proc);

// Registers the 18 built-in fill patterns with the host; their handles go to
// PatternIds.
void XlPutPatterns(XlProc* proc);

}  // namespace xl
