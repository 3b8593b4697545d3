// A series' values: links to worksheet cells (the AI records of BIFF5 and
// BIFF8 charts) or to the chart file's own data sheet (the link records of
// Excel 2.x to 4.0), each sent as one values object 0x47C ... 0x47D of
// items 0x400 SoCellReference 0x401, or of the chart's own numbers.
//
// Records, little-endian:
//   AI 0x1051    u8 link id (0 name, 1 values, 2 categories), u8 reference
//                type, u16 flags, u16 number format, the link formula
//   link 0x1004  u8 link id (1 values, 2 categories), u16, u8 sheet, u8
//                flag, u16 records of this link (this one and the 0x103B
//                continuations after it), u8 name length, the name; then,
//                when the record goes on, u16 first and last row, u8 first
//                and last column
#pragma once

#include <cstdint>

#include "filter/frame/base/record_cursor.h"

namespace xl {

inline constexpr uint8_t kLinkValues = 1;

// What is known of the series being read.
struct SeriesValueState {
  uint16_t value_count;  // the series' own number of values (its SERIES record)
  bool format_sent;      // 0x48C went out for the series' first values link
};

// The values AI at `ai`, its link id already read: the values object with
// the AI's number format, one item per referenced cell, and, when the
// references leave values of the series unplaced, further values AIs of
// the series, then the chart's cached values. Sets SeriesValuesLayout from
// the references. Leaves the reader on the first record that is not a
// values AI of the series (left for the read loop).
void PutValueReferences(RecCursor* ai, SeriesValueState* state, XlProc* proc);

// The values link record at `link` of an older chart file, its link id
// already read: the data sheet's values, or references to the linked cells
// when the data sheet gives none. Passes the continuation records of the
// link; a record that is none is left for the loop.
void PutChartFileValues(RecCursor* link, XlProc* proc);

}  // namespace xl
