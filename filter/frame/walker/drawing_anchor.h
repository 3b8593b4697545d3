// Finding the first client anchor of an MSODRAWING record's Office Drawing
// data, and the OBJ record that follows it.
#pragma once

#include <cstdint>

#include "filter/frame/base/record_cursor.h"

struct XlProc;

namespace xl {

// The nine words of an OfficeArtClientAnchor: flags, then the first and
// second cell corners with their offsets.
struct DrawingAnchor {
  uint16_t flags;
  uint16_t first_column, first_column_offset;
  uint16_t first_row, first_row_offset;
  uint16_t second_column, second_column_offset;
  uint16_t second_row, second_row_offset;
};

// Walks the Office Drawing records in the rest of `cursor`'s record to the
// first client anchor. True when one was found and read.
bool FindClientAnchor(RecCursor* cursor, DrawingAnchor* anchor, XlProc* proc);

// Looks at the records after the current one for the first OBJ before the
// next EOF, MSODRAWING or end of data, and tells whether it is a shown
// object of a supported type. The reader position is kept.
bool NextObjIsSupported(XlProc* proc);

// Reads an OBJ record's common part: object type and flags (after the four
// bytes that precede them). False when the record is too short.
bool ReadObjHeader(RecCursor* cursor, uint16_t* type, uint16_t* flags, XlProc* proc);

// An OBJ whose flags carry this bit is not shown.
inline constexpr uint16_t kObjFlagHidden = 0x0100;

}  // namespace xl
