// The records a cell or font style hands to the host by address (declared
// with the host interface): the style descriptor of SoOpenTag and the four
// pens of SoSetCellBorders.
#pragma once

#include <cstdint>

#include "core/common/host_records.h"

namespace xl {

using ::CellStyleDef;

inline constexpr uint32_t kNoHandle = 0xFFFFFFFFu;

}  // namespace xl
