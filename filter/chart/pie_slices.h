// The slices of a pie: which DATAFORMAT of the chart's first series formats
// each slice, and which one gives its explosion.
//
// A pie's first series holds, inside its SERIES block, a series-wide
// DATAFORMAT (point 0xFFFF, series number 0) and one DATAFORMAT per slice
// that has a format of its own (point = the slice), each with its own
// block; an alternative format (series number 0xFFFD) may stand there too.
// Files write them in any order, so the whole SERIES block is walked (to
// its own END, at the end of the data at the latest) before any slice goes
// out: a slice then gets its own format, or the series-wide one, whatever
// order the file has.
//
// DATAFORMAT 0x1006: u16 point, u16 series index, u16 series number, u16
// flags. An older chart's DATAFORMAT formats the whole series: its point
// index is taken as 0xFFFF and its series number counts the DATAFORMATs
// read, from 0; the explosions take the fields as they stand.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Header offsets, 0 for none (no record header lies at offset 0).
struct PieSlices {
  uint32_t point_count;  // the first series' value count
  uint32_t series_wide;
  uint32_t alternative;
  uint32_t* format_at;   // point_count entries: the slice's own format
  uint32_t* explode_at;  // point_count entries: the slice's own explosion
};

// Walks the first series (SeriesOffsets[0]); a chart without one has no
// slices. When the tables cannot be had every slice takes the series-wide
// format. Leaves the reader anywhere.
void FindPieSlices(PieSlices* slices, XlProc* proc);
void FreePieSlices(PieSlices* slices);

// Pseudo-series A (type 258) with series id `id`: one item per slice with
// its pen and fill.
void PutSliceFormats(uint32_t id, const PieSlices& slices, XlProc* proc);

// Pseudo-series B (type 257): one item per slice with its explosion; a
// slice without a format of its own takes the series-wide format's, else
// the alternative format's, else 0.
void PutSliceExplosions(uint32_t id, const PieSlices& slices, XlProc* proc);

}  // namespace xl
