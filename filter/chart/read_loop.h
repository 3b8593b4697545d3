// The read call of a chart section.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Not read yet: passes over the chart's records to the EOF that closes its
// substream (nested embedded-chart substreams counted) or to the end of the
// data, then moves to the next section. Returns the host's answer to the
// checkpoint that MoveChartToNextSection sends, cut to 16 bits.
int32_t StreamReadChart(XlProc* proc);

}  // namespace xl
