// A BIFF8 worksheet body with a row index, laid out as a writer lays it:
// INDEX (0x020B: 16 bytes of header, then per block of 32 rows the offset
// of its DBCELL), then per block its ROW records, its cell records and its
// DBCELL (0x00D7: u32 distance back to the block's first ROW record, then
// per ROW record a u16: the first from the end of that ROW record to the
// first cell of its row, each later one from one row's first cell to the
// next row's).
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/biff_writer.h"

namespace fixture {

inline constexpr uint16_t kIdIndex = 0x020B;
inline constexpr uint16_t kIdDbCell = 0x00D7;

// One block of rows: its ROW records' rows, then its cell records.
struct IndexBlock {
  std::vector<uint16_t> rows;
  Records cells;
  uint16_t distances_kept = 0xFFFF;  // fewer DBCELL distances than ROW records: a short DBCELL
};

// The sheet body (no BOF, no EOF) with block k for rows 32k to 32k + 31,
// its offsets patched for a sheet whose BOF lands at `base` in the stream.
// The body's size does not depend on `base`: lay the stream out once with
// base 0 to learn where the BOF lands, then build it again with that.
Records IndexedBody(const std::vector<IndexBlock>& blocks, uint32_t base);

}  // namespace fixture
