// What a chart record reader tells the read loop when it returns.
//
// Each reader is called by the read loop with the cursor on the record's
// header just read. It returns kChartReadOn, or kChartReadAborted when it
// told the host it gives up (SoAbort): the read call then ends at once.
#pragma once

#include <cstdint>

namespace xl {

inline constexpr int32_t kChartReadOn = 0;
inline constexpr int32_t kChartReadAborted = -1;

}  // namespace xl
