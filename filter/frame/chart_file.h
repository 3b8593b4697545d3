// The open of a BIFF2 to BIFF4 chart file (BiffVersion 0x20, 0x30, 0x40).
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// The globals pass of a chart file, with the reader at the file's first
// record: notes the first FONT, FORMAT and XF records, the date system and
// the palette, and stops at the first record of the chart body
// (ChartStreamOffset). 0: the reader stands at the first UNITS, CHART,
// SERIESLIST or BEGIN record; -2 the data ended first; -4 the file is
// password-protected. A negative result has released the open's blocks.
// Nothing is sent to the host.
int32_t OpenChart(XlProc* proc);

}  // namespace xl
