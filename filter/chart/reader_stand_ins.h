// Stand-ins for the chart record readers that are not written yet.
//
// Each is called by the read loop with the cursor on the record's header
// just read, and consumes exactly what its reader will consume, so the
// records the loop meets do not change when the reader lands. None sends
// anything. Each
// returns kChartReadOn, or kChartReadAborted when the reader told the host
// it gives up (SoAbort): the read call then ends at once.
#pragma once

#include <cstdint>

#include "filter/frame/base/record_cursor.h"

namespace xl {

inline constexpr int32_t kChartReadOn = 0;
inline constexpr int32_t kChartReadAborted = -1;

// The legend entries of a pie or doughnut chart, its categories' names
// (`which` -1: every category) with text style `style_tag`: nothing yet.
void PutCatLabels(int32_t which, uint32_t style_tag, XlProc* proc);

// The categories at the end of the chart: nothing yet.
int32_t DoCats(XlProc* proc);

}  // namespace xl
