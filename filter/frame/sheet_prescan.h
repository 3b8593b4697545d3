// Classifying one BOUNDSHEET's worksheet by walking its substream.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Walks the worksheet substream at `bof_offset` for BOUNDSHEET ordinal
// `ordinal` and records its kind (and the section count). `hidden` is the
// visibility byte 1. Returns 0, or -2 when the substream is damaged (a
// record id of 0x8000 or above whose length runs past the end of the
// stream). A sheet cut short by the end of the data is judged by what it
// holds; one whose offset leads to no BOF is not shown. The reader position
// is kept.
int32_t PrescanSheet(uint16_t ordinal, uint32_t bof_offset, bool hidden, XlProc* proc);

// Counts a new section; false when the directory has no room for it (the
// sheet is then not shown).
bool CountSection(XlProc* proc);

}  // namespace xl
