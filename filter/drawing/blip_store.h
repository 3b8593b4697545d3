// The BLIP store of a BIFF8 workbook: the pictures of its drawings, in the
// drawing group of the globals (an MSODRAWINGGROUP record 0x00EB, continued
// in CONTINUE 0x003C or further MSODRAWINGGROUP records).
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Where a BLIP's bytes lie in the workbook stream.
struct BlipPlace {
  uint32_t offset;      // file offset of its first byte; 0 when not found
  uint32_t length;      // its bytes in the record that holds that first byte
  uint32_t size;        // all its bytes, over the records that continue it
  uint16_t compressed;  // 1: a DEFLATE-compressed metafile
};

// Finds BLIP store entry `index` (counted from 1 in file order) with the
// reader at the drawing group's first record header, and leaves the reader
// somewhere inside the drawing group. An entry that holds no BLIP (empty,
// damaged, or an index past the store) gives offset, length and size 0.
// Returns the compressed flag.
uint16_t ParseToBlip(uint32_t* offset, uint32_t* length, uint32_t index, XlProc* proc);

// Entry `index` of the store at DrawingGroupOffset; the reader is where it
// was on return. Not found (all 0) when the workbook has no drawing group.
BlipPlace LocateBlip(uint32_t index, XlProc* proc);

// The BLIP whose first byte lies at file offset `offset`; the reader is
// where it was on return. Not found (all 0) when no entry starts there.
BlipPlace LocateBlipAt(uint32_t offset, XlProc* proc);

}  // namespace xl
