// Which drawing objects count as content a host can show.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// 1 when an OBJ of `object_type` counts as displayable content, else 0.
uint16_t XlCheckIfSupportedObjectType(uint16_t object_type, const XlProc* proc);

}  // namespace xl
