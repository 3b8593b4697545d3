// The cells of one row of the benchmark workbook (see bench_workbook.h for
// the column pattern).
#pragma once

#include <cstdint>

#include "tests/support/biff_writer_bytes.h"

namespace bench {

// Cell XFs of the benchmark globals: 15 is the default cell XF every BIFF8
// writer puts down; 16 and 17 follow it.
inline constexpr uint16_t kXfGeneral = 15;
inline constexpr uint16_t kXfTwoDecimals = 16;
inline constexpr uint16_t kXfDate = 17;

// Appends the cell records of sheet row `row` for columns 0 to columns - 1;
// the values follow `serial`, the row's number over the whole workbook.
void AppendRowCells(fixture::Bytes& out, uint16_t row, uint32_t serial, uint16_t columns);

}  // namespace bench
