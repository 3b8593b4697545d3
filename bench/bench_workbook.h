// The benchmark workbook: a large BIFF8 workbook of numeric and text cells,
// laid out as a BIFF8 writer lays out a big sheet, for timing the filter's
// streaming.
//
// Workbook stream:
//   globals    BOF, CODEPAGE 1200, WINDOW1, DATEMODE, the standard fonts,
//              formats, style XFs and Normal style, FORMAT 164 "0.00",
//              cell XFs 16 ("0.00") and 17 (m/d/yy), one BOUNDSHEET per
//              sheet, the SST with its CONTINUE records (at the 8224-byte
//              record limit), EOF
//   per sheet  BOF, INDEX (first row, row limit, the DEFCOLWIDTH position,
//              one DBCELL position per block), DEFCOLWIDTH, DIMENSIONS, the
//              row blocks, WINDOW2, EOF
//   row block  up to 32 rows: their ROW records, then their cells row by
//              row, then a DBCELL (u32 back to the block's first ROW record;
//              u16 per row: the first row's first cell from the end of the
//              first ROW record, each later row's from the previous row's)
//
// A BIFF8 sheet holds at most 65536 rows, so the rows are dealt out over as
// many sheets as they need, each numbered from row 0; cell values follow the
// row's number over the whole workbook, so no two sheets are alike.
//
// Columns repeat a pattern of ten (row_cells.h): NUMBER ("0.00"), RK
// integer, LABELSST, a MULRK run of three (integer, hundredths, double),
// FORMULA, LABELSST, NUMBER (a date), LABEL. Formulas are =A<row>*2 with the
// cached number. A row narrower than the pattern cuts it; a MULRK cut to one
// column becomes an RK.
//
// The shared string table holds kSharedStrings strings of four kinds in
// turn (8-bit, 16-bit, 8-bit with runs, 16-bit with runs), mostly short,
// one in 61 long enough that characters and runs cross CONTINUE records.
// Its reference count is the workbook's number of LABELSST cells.
//
// The whole stream is built in one pass into one buffer: every record is
// appended as it is made and the INDEX, DBCELL and BOUNDSHEET positions are
// written in place once known, so the work grows linearly with the cells.
#pragma once

#include <cstdint>

#include "tests/support/biff_writer_bytes.h"

namespace bench {

inline constexpr uint32_t kMaxRowsPerSheet = 65536;
inline constexpr uint16_t kMaxColumns = 256;
inline constexpr uint32_t kRowsPerBlock = 32;

struct WorkbookShape {
  uint32_t rows = 100000;                      // over all sheets
  uint16_t columns = 10;                       // 1 to kMaxColumns
  uint32_t rows_per_sheet = kMaxRowsPerSheet;  // 1 to kMaxRowsPerSheet
};

// Sheets the shape needs: rows / rows_per_sheet, rounded up; at least one.
uint32_t SheetCount(const WorkbookShape& shape);

// The "Workbook" stream. The shape must be valid (see WorkbookShape).
fixture::Bytes BenchWorkbookStream(const WorkbookShape& shape);

}  // namespace bench
