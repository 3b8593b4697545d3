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
#include <array>
#include <string>
#include <string_view>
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
// Room for the globals with the shared string table.
constexpr std::size_t kSharedTableBytes = 512 * 1024;

std::u16string SheetName(uint32_t sheet) {
  std::u16string name = u"Data";
  const std::string digits = std::to_string(sheet + 1);
  name.append(digits.begin(), digits.end());
  return name;
}

// Characters of 8-bit strings: letters, digits, spaces and Latin-1 letters.
constexpr std::u16string_view kNarrowAlphabet =
    u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789     "
    u"\u00C0\u00C4\u00C5\u00C7\u00C9\u00D1\u00D6\u00DC\u00DF\u00E0\u00E4\u00E5\u00E7\u00E9\u00F1"
    u"\u00F6\u00FC";
// Fonts a run may name: the first four and the bold one (index 4 is never used).
constexpr std::array<uint16_t, 4> kRunFonts = {1, 2, 3, 5};

// A linear congruential step: the characters of one string.
uint32_t NextDraw(uint32_t* state) {
  *state = *state * 1664525u + 1013904223u;
  return *state >> 8;
}

// One character of a 16-bit string: Greek capitals, Cyrillic, CJK
// ideographs, now and then a space (never the first character, so no
// 16-bit string would also fit 8 bits).
char16_t WideCharacter(uint32_t draw, bool first) {
  switch (draw % (first ? 3 : 4)) {
    case 0: {
      const uint32_t greek = 0x0391 + draw / 4 % 24;  // 0x03A2 is unassigned: skip it
      return static_cast<char16_t>(greek >= 0x03A2 ? greek + 1 : greek);
    }
    case 1:
      return static_cast<char16_t>(0x0410 + draw / 4 % 64);
    case 2:
      return static_cast<char16_t>(0x4E00 + draw / 4 % 0x800);
    default:
      return u' ';
  }
}

// String `index` of the table, its kind, length and runs as row_cells.h
// gives them.
fixture::SstString SharedString(uint32_t index) {
  const SharedKind kind = SharedStringKind(index);
  const bool wide = kind == SharedKind::kWide || kind == SharedKind::kWideRich;
  const uint16_t length = SharedStringLength(index);
  fixture::SstString s;
  s.wide = wide;
  s.text.resize(length);
  uint32_t state = Mix(index * 2u + 1u);
  for (uint16_t i = 0; i < length; ++i) {
    const uint32_t draw = NextDraw(&state);
    s.text[i] = wide ? WideCharacter(draw, i == 0) : kNarrowAlphabet[draw % kNarrowAlphabet.size()];
  }
  const uint16_t runs = SharedStringRuns(index);
  for (uint16_t k = 0; k < runs; ++k) {
    s.runs.emplace_back(static_cast<uint16_t>(uint32_t{k} * length / runs),
                        kRunFonts[(index + k) % kRunFonts.size()]);
  }
  return s;
}

std::vector<fixture::SstString> SharedStrings() {
  std::vector<fixture::SstString> strings;
  strings.reserve(kSharedStrings);
  for (uint32_t i = 0; i < kSharedStrings; ++i) strings.push_back(SharedString(i));
  return strings;
}

// The globals, laid out at the start of `out`. Returns the position of each
// BOUNDSHEET's payload, whose first four bytes get the sheet's BOF position.
// `shared_cells` is the number of LABELSST cells in the workbook, the SST's
// count of references.
std::vector<std::size_t> AppendGlobals(Bytes& out, uint32_t sheets, uint32_t shared_cells) {
  fixture::Records records{fixture::Bof(Biff::k8, BofType::kGlobals), fixture::Codepage(1200),
                           fixture::Window1(0), fixture::DateMode(false)};
  for (fixture::Record& r : fixture::StandardFormatting8(
           {fixture::Format8(164, u"0.00")}, {fixture::Xf8(0, 164, false),   // kXfTwoDecimals
                                              fixture::Xf8(0, 14, false)}))  // kXfDate: m/d/yy
    records.push_back(std::move(r));
  std::vector<std::size_t> bound_sheets;
  for (uint32_t s = 0; s < sheets; ++s) {
    fixture::Record r = fixture::BoundSheet(Biff::k8, SheetName(s));
    r.sheet_bof = fixture::kNoPatch;  // written in place below, once the sheet is laid out
    records.push_back(std::move(r));
  }
  // The shared string table follows the BOUNDSHEETs, as writers put it.
  for (fixture::Record& r : fixture::Sst(SharedStrings(), shared_cells))
    records.push_back(std::move(r));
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
    // A row is at most 256 cells of at most 44 bytes, so this fits 16 bits.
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
  // About 19 bytes a cell and 22 a row, and the string table: one allocation
  // for the whole stream.
  out.reserve(kSharedTableBytes +
              static_cast<std::size_t>(shape.rows) * (22 + 19u * shape.columns));
  const std::vector<std::size_t> bound_sheets =
      AppendGlobals(out, sheets, shape.rows * SharedCellsPerRow(shape.columns));
  for (uint32_t s = 0; s < sheets; ++s) {
    const uint32_t first = s * shape.rows_per_sheet;
    const uint32_t rows = std::min(shape.rows_per_sheet, shape.rows - std::min(shape.rows, first));
    PutU32At(out, bound_sheets[s], static_cast<uint32_t>(out.size()));
    AppendSheet(out, rows, first, shape.columns, s == 0);
  }
  return out;
}

}  // namespace bench
