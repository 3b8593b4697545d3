// Chart fill patterns as host brushes.
#pragma once

#include <cstdint>

#include "core/common/host_records.h"

struct XlProc;

namespace xl {

// Sets the style and pattern id of `brush` from an AREAFORMAT fill-pattern
// code, leaving its colour: code 0 (no pattern) style 0 and id 0; codes 1
// to 18 style 3 (patterned) with the host id of that built-in pattern
// (PatternIds, registered at the first chart's start); a code above 18 names
// no pattern and is taken as 0.
void PatternToBrush(ChartBrush* brush, uint16_t code, const XlProc* proc);

}  // namespace xl
