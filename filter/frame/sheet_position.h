// Where a BOUNDSHEET's substream begins.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// The substream position of BOUNDSHEET ordinal `ordinal`, whose record gives
// `position` and begins at `boundsheet_start` in the globals. A position that
// leads to a BOF record is taken as given. One that does not (damaged
// writers leave it a few bytes inside the sheet, or short of it on the
// previous EOF's length word) gives way to the sheet's place in the stream:
// the substreams follow the globals' EOF in BOUNDSHEET order, so the n-th BOF
// at nesting depth 0 after it begins BOUNDSHEET n (an embedded chart's BOF
// inside a worksheet is nested and does not count). `position` stays when
// the stream holds no such substream. The reader position is kept.
//
// The substreams are listed by one walk from the first BOUNDSHEET that needs
// them to the end of the data; files whose positions all lead to a BOF never
// walk.
uint32_t ResolveSheetBof(uint16_t ordinal, uint32_t position, uint32_t boundsheet_start,
                         XlProc* proc);

}  // namespace xl
