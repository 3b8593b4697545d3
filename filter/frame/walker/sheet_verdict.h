// Whether the walker takes a sheet of a section kind as a section.
//
// The verdict is needed twice: by the walker, after its section-start scan
// (sheet_walker.cpp), and by the globals pass's sheet pre-scan
// (sheet_prescan.cpp), which numbers the sections before the walker runs.
// Both gather the same facts from the sheet's substream up to where the
// walker's scan stops (the content's first record) and ask this one rule, so
// that a sheet the walker passes by is never counted as a section and the
// numbering of references follows the sections the host sees.
#pragma once

#include <cstdint>

#include "filter/tables/record_ids.h"

namespace xl {

struct SheetStartFacts {
  uint16_t bof_type = 0;        // type word of the sheet's own BOF
  bool start_found = false;     // a record where the content starts was met
  bool starts_at_cell = false;  // ... and it is a value cell
  bool has_rows = true;         // no INDEX ahead of the start said the sheet has no rows
  bool has_objects = false;     // a shown OBJ of a supported type (worksheets only)
  uint16_t charts_seen = 0;     // embedded chart substreams met ahead of the start
};

// The records where a chart sheet's content starts (its substream's own BOF
// being of the chart type); the content is found from ChartStreamOffset.
inline bool IsChartStartRecord(uint16_t id) {
  switch (id) {
    case rec::kExternCount:
    case rec::kExternSheet:
    case rec::kChartLeadIn:
    case rec::kFont:
    case rec::kFont2Extra:
    case rec::kPalette:
    case rec::kFont3:
    case rec::kUnits:
    case rec::kChart:
    case rec::kSeriesList:
    case rec::kBegin:
      return true;
    default:
      return false;
  }
}

// The start the scan found is the section's own: a chart, or a worksheet
// whose rows are not declared away. The INDEX row count is a declared total
// and only a hint: a value cell overrides it.
inline bool StartIsTaken(const SheetStartFacts& f) {
  const bool has_rows = f.has_rows || f.starts_at_cell;
  return f.start_found &&
         (f.bof_type == rec::kBofChart || (f.bof_type == rec::kBofWorksheet && has_rows));
}

// The sheet becomes a section: its start is taken, or it shows objects or
// embedded charts even without one. A sheet whose own BOF is of another type
// (a macro sheet's under a worksheet's BOUNDSHEET), a chart sheet without
// chart records and an offset that misses its BOF are passed by.
inline bool SheetIsTaken(const SheetStartFacts& f) {
  return StartIsTaken(f) || f.has_objects || f.charts_seen != 0;
}

}  // namespace xl
