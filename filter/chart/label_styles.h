// The fonts and number format of a series' data labels.
//
// A chart's data-label texts are TEXT blocks, each tied to its series and
// point by an OBJECTLINK (u16 kind, 4 for a data label; u16 series; u16
// point, 0xFFFF for the whole series), with the label's font in a FONTX
// (u16 font) and its link in an AI (u8 link id 0, u8 reference type, u16
// flags (bit 0 an own number format), u16 number format). The pre-scan
// notes the first such TEXT (DataLabelTextOffset).
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// For the series SeriesIndex with `point_count` points: each label's
// number format 0x48C, then, when a whole-series label has a font, the
// series' label font 0x48A and one point font 0x48B per point (the series'
// font where the point has none of its own). A label text without a FONTX
// keeps the font of the one before it. The reader is put back.
void GetLabelStyles(uint32_t point_count, XlProc* proc);

}  // namespace xl
