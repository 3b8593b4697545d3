// Series values from the data a chart carries itself.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Sends the values of series `series` (its column in the data) from the
// chart's own data: the data sheet of a BIFF2 to BIFF4 chart file or the
// value cache of a BIFF8 chart, both found from ChartDataSheetOffset (the
// chart's last DIMENSIONS; 0 when the chart has none, and then nothing is
// read). Each value is an item 0x400, SoCellValue(4, 0, value), 0x401; a
// LABEL in the column is an empty item. 1 when an item went out. The reader
// is put back where it was.
uint32_t PutSeriesData(uint32_t series, XlProc* proc);

}  // namespace xl
