// The user-defined section of the DocumentSummaryInformation stream: the
// properties its dictionary names, each with its name (property_sets.h).
#pragma once

#include <cstdint>

#include "filter/props/property_list.h"

struct XlProc;

namespace xl {

// Sends the named properties of the user-defined section at `start`, in list
// order. False when the stream's walk ends here: the section reaches past
// the stream's end, or a table cannot be had.
[[nodiscard]] bool SUMHandleUserDefinedSection(PropWalk* walk, uint32_t start, XlProc* proc);

}  // namespace xl
