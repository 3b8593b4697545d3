// The offsets of a chart's SERIES records, as the pre-scan lists them.
//
// The table has kSeriesOffsetSlots (255) slots; SeriesCount counts every
// SERIES record, also those beyond them, so every reader of the table goes
// through this lookup.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Notes a SERIES record's header offset: kept in the next slot while one is
// free; counted in any case.
void NoteSeriesOffset(uint32_t offset, XlProc* proc);

// The header offset of series `index` (0-based) into *offset; false for an
// index at or beyond min(SeriesCount, 255) and for an empty slot.
[[nodiscard]] bool SeriesOffsetAt(uint32_t index, uint32_t* offset, const XlProc* proc);

// Empties every slot and the count.
void ClearSeriesOffsets(XlProc* proc);

}  // namespace xl
