// The chart tree's output calls by catalogue code.
#pragma once

#include <cstdint>

#include "filter/chart/chart_codes.h"
#include "filter/frame/base/so_call.h"

namespace xl {

inline void PutChartObject(ChartCode code, uint32_t size, const void* record, XlProc* proc) {
  SoChartObject(static_cast<uint32_t>(code), size, record, proc);
}

inline void PutChartAttribute(ChartCode code, uint32_t size, const void* record, XlProc* proc) {
  SoChartAttribute(static_cast<uint32_t>(code), size, record, proc);
}

// An attribute whose payload is one word.
inline void PutChartWord(ChartCode code, uint32_t value, XlProc* proc) {
  PutChartAttribute(code, sizeof value, &value, proc);
}

}  // namespace xl
