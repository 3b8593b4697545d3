// The benchmark workbook's stream (see bench_workbook.h for its layout).
//
//   INDEX     0x020B  u32 reserved, u32 first row, u32 row limit, u32
//                     position of DEFCOLWIDTH, u32 per row block: the
//                     stream position of the block's DBCELL
//   DBCELL    0x00D7  u32 from the DBCELL back to the block's first ROW,
//                     u16 per row of the block (see bench_workbook.h)
//   DEFCOLWIDTH 0x0055 u16 characters
#include "bench/bench_workbook.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bench/record_out.h"
#include "bench/row_cells.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_formats.h"

namespace bench {
namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;

constexpr uint16_t kIdIndex = 0x020B;
constexpr uint16_t kIdDbCell = 0x00D7;
constexpr uint16_t kIdDefColWidth = 0x0055;
constexpr std::size_t kIndexHeadSize = 16;
constexpr std::size_t kRowRecordSize = 4 + 16;
constexpr uint16_t kDefaultColumnWidth = 8;

std::u16string SheetName(uint32_t sheet) {
  std::u16string name = u"Data";
  const std::string digits = std::to_string(sheet + 1);
  name.append(digits.begin(), digits.end());
  return name;
}

// The globals, laid out at the start of `out`. Returns the position of each
// BOUNDSHEET's payload, whose first four bytes get the sheet's BOF position.
std::vector<std::size_t> AppendGlobals(Bytes& out, uint32_t sheets) {
  fixture::Records records{fixture::Bof(Biff::k8, BofType::kGlobals), fixture::Codepage(1200),
                           fixture::Window1(0), fixture::DateMode(false)};
  for (fixture::Record& r : fixture::StandardFormatting8()) records.push_back(std::move(r));
  records.push_back(fixture::Format8(164, u"0.00"));
  records.push_back(fixture::Xf8(0, 164, false));  // kXfTwoDecimals
  records.push_back(fixture::Xf8(0, 14, false));   // kXfDate: built-in m/d/yy
  std::vector<std::size_t> bound_sheets;
  for (uint32_t s = 0; s < sheets; ++s) {
    fixture::Record r = fixture::BoundSheet(Biff::k8, SheetName(s));
    r.sheet_bof = fixture::kNoPatch;  // written in place below, once the sheet is laid out
    records.push_back(std::move(r));
  }
  // The shared string table goes here, after the BOUNDSHEETs as writers put
  // it: fixture::Sst({...}) for plain and rich strings, its CONTINUE records
  // included; LABELSST cells in row_cells.cpp then index it.
  records.push_back(fixture::Eof());
  for (const fixture::Record& r : records) {
    if (r.id == fixture::kIdBoundSheet) bound_sheets.push_back(out.size() + 4);
    PutRecord(out, r);
  }
  return bound_sheets;
}

// One block of rows [first, first + count) of a sheet; returns the DBCELL's position.
uint32_t AppendRowBlock(Bytes& out, uint32_t first, uint32_t count, uint32_t serial_base,
                        uint16_t columns) {
  const std::size_t rows_at = out.size();
  for (uint32_t r = first; r < first + count; ++r)
    PutRecord(out, fixture::Row(static_cast<uint16_t>(r), 0, columns));
  std::vector<std::size_t> first_cells;
  first_cells.reserve(count);
  for (uint32_t r = first; r < first + count; ++r) {
    first_cells.push_back(out.size());
    AppendRowCells(out, static_cast<uint16_t>(r), serial_base + r, columns);
  }
  const std::size_t dbcell_at = out.size();
  Bytes data = fixture::U32(static_cast<uint32_t>(dbcell_at - rows_at));
  std::size_t from = rows_at + kRowRecordSize;
  for (const std::size_t cell_at : first_cells) {
    // A row is at most 256 cells of at most 31 bytes, so this fits 16 bits.
    fixture::Append(data, fixture::U16(static_cast<uint16_t>(cell_at - from)));
    from = cell_at;
  }
  PutRecord(out, kIdDbCell, data);
  return static_cast<uint32_t>(dbcell_at);
}

// One sheet of `rows` rows whose first row is row `serial_base` of the workbook.
void AppendSheet(Bytes& out, uint32_t rows, uint32_t serial_base, uint16_t columns, bool selected) {
  PutRecord(out, fixture::Bof(Biff::k8, BofType::kWorksheet));
  const uint32_t blocks = (rows + kRowsPerBlock - 1) / kRowsPerBlock;
  const std::size_t index_at = out.size() + 4;
  PutRecord(out, kIdIndex, Bytes(kIndexHeadSize + 4u * blocks, 0));
  PutU32At(out, index_at + 4, 0);
  PutU32At(out, index_at + 8, rows);
  PutU32At(out, index_at + 12, static_cast<uint32_t>(out.size()));
  PutRecord(out, kIdDefColWidth, fixture::U16(kDefaultColumnWidth));
  PutRecord(out, fixture::Dimensions(Biff::k8, 0, rows, 0, columns));
  for (uint32_t b = 0; b < blocks; ++b) {
    const uint32_t first = b * kRowsPerBlock;
    const uint32_t dbcell =
        AppendRowBlock(out, first, std::min(kRowsPerBlock, rows - first), serial_base, columns);
    PutU32At(out, index_at + kIndexHeadSize + 4u * b, dbcell);
  }
  PutRecord(out, fixture::Window2(selected));
  PutRecord(out, fixture::Eof());
}

}  // namespace

uint32_t SheetCount(const WorkbookShape& shape) {
  return std::max<uint32_t>(1, (shape.rows + shape.rows_per_sheet - 1) / shape.rows_per_sheet);
}

Bytes BenchWorkbookStream(const WorkbookShape& shape) {
  const uint32_t sheets = SheetCount(shape);
  Bytes out;
  // About 19 bytes a cell and 22 a row: one allocation for the whole stream.
  out.reserve(4096 + static_cast<std::size_t>(shape.rows) * (22 + 19u * shape.columns));
  const std::vector<std::size_t> bound_sheets = AppendGlobals(out, sheets);
  for (uint32_t s = 0; s < sheets; ++s) {
    const uint32_t first = s * shape.rows_per_sheet;
    const uint32_t rows = std::min(shape.rows_per_sheet, shape.rows - std::min(shape.rows, first));
    PutU32At(out, bound_sheets[s], static_cast<uint32_t>(out.size()));
    AppendSheet(out, rows, first, shape.columns, s == 0);
  }
  return out;
}

}  // namespace bench
