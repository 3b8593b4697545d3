// Classifying one BOUNDSHEET's worksheet or chart sheet by walking its
// substream.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// What the BOUNDSHEET says the sheet is.
enum class SheetRole { kWorksheet, kHiddenWorksheet, kChartSheet };

// Walks the substream at `bof_offset` for BOUNDSHEET ordinal `ordinal` and
// records its kind (and the section count; a chart sheet's section is marked
// as one). A sheet the walker would pass by (sheet_verdict.h) is recorded as
// not shown and not counted. Returns 0, or -2 when the substream is damaged (a
// record id of 0x8000 or above whose length runs past the end of the
// stream). A sheet cut short by the end of the data is judged by what it
// holds; one whose offset leads to no BOF is not shown. The reader position
// is kept.
int32_t PrescanSheet(uint16_t ordinal, uint32_t bof_offset, SheetRole role, XlProc* proc);

// Counts a new section; false when the directory has no room for it (the
// sheet is then not shown).
bool CountSection(XlProc* proc);

}  // namespace xl
