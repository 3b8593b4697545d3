// The section's palette: building the table of colour words and resolving
// palette indexes through it.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// PaletteMarker values for a file without a PALETTE record.
inline constexpr uint32_t kPaletteMarkerChart = 0xFFFFFFFFu;     // chart files
inline constexpr uint32_t kPaletteMarkerWorkbook = 0xFFFFFFFEu;  // worksheets and workbooks

// The colour index that asks for the automatic colour.
inline constexpr uint32_t kAutomaticColorIndex = 0x7FFF;

// Installs a built-in palette (the chart palette when `use_chart_palette`,
// else the workbook palette) and announces the chart palette to the host.
void DefaultPalette(uint16_t use_chart_palette, XlProc* proc);

// The palette of a section start: the file's PALETTE record when there is
// one, else a built-in palette; announced to the host either way.
void PutSectionPalette(XlProc* proc);

// Rebuilds the table from PaletteMarker without sending anything: the host
// received the palette at the section start; a restored position may need
// the table of another source.
void RebuildPaletteTable(XlProc* proc);

// Whether a read step must rebuild the table: the table was built from
// another source than PaletteMarker, or this instance never built it from
// that one (a position restored into an instance that has not started the
// section the position lies in).
bool PaletteTableNeeded(const XlProc* proc);

// The colour word of palette index `index`: the entry itself when it lies in
// the table; past the table the index wraps, and a wrap onto entry 1 gives
// entry 0. Never called with an empty table (the count is at least 8).
uint32_t PaletteColorWord(uint32_t index, const XlProc* proc);

// The colour word of palette index `index` reduced modulo the table's count,
// without the text colours' rule for entry 1: what drawing objects use for
// their pens and fills.
uint32_t PaletteColorWordWrapped(uint32_t index, const XlProc* proc);

// Sends the text colour of the font in slot (font AND 255) of the font
// table: the automatic colour as SoSetTextColor(1, entry 0), any other index
// as SoSetTextColor(0, its colour word).
void PutTColorFromPal(uint32_t font, XlProc* proc);

}  // namespace xl
