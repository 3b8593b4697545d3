// Worksheet records for BIFF fixtures (see biff_writer_cells.h).
#include "tests/support/biff_writer_cells.h"

#include <bit>
#include <cassert>
#include <string>

namespace fixture {

namespace {

// The six bytes that open the BIFF3 to BIFF8 cell records. The BIFF2 builders further down can't
// use it, as their cells have three attribute bytes in place of the XF index.
Bytes CellPrefix(uint16_t row, uint16_t col, uint16_t xf) {
  return Cat({U16(row), U16(col), U16(xf)});
}

}  // namespace

Record Number(uint16_t row, uint16_t col, uint16_t xf, double value) {
  return rec(0x0203, Cat({CellPrefix(row, col, xf), F64(value)}));
}

Record Rk(uint16_t row, uint16_t col, uint16_t xf, uint32_t rk) {
  return rec(0x027E, Cat({CellPrefix(row, col, xf), U32(rk)}));
}

// The range leaves the top two bits as copies of the sign, so shifting them out loses nothing. The
// cast to unsigned comes first so that a negative value shifts as a plain bit pattern. 5 gives
// 0x16, and -1 gives 0xFFFFFFFE.
uint32_t RkInt(int32_t value) {
  assert(value >= -(1 << 29) && value < (1 << 29));
  return (static_cast<uint32_t>(value) << 2) | 0x2u;
}

uint32_t RkIntHundredths(int32_t hundredths) { return RkInt(hundredths) | 0x1u; }

uint32_t RkDouble(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  // Besides the low word, this checks bits 32 and 33, which become the two RK flag bits of the
  // result. They must be 0 to mean a floating value that is not divided by 100. 1.0 passes and
  // gives 0x3FF00000; 0.1 has low bits set and fails.
  assert((bits & 0x3FFFFFFFFull) == 0);
  return static_cast<uint32_t>(bits >> 32);
}

Record LabelSst(uint16_t row, uint16_t col, uint16_t xf, uint32_t index) {
  return rec(0x00FD, Cat({CellPrefix(row, col, xf), U32(index)}));
}

Record BoolErr(uint16_t row, uint16_t col, uint16_t xf, uint8_t value, bool is_error) {
  return rec(0x0205, Cat({CellPrefix(row, col, xf), U8(value), U8(is_error ? 1 : 0)}));
}

// The token bytes are written as given and only their length is computed; 22 fixed bytes come
// before them.
Record FormulaNumber(uint16_t row, uint16_t col, uint16_t xf, double cached, const Bytes& tokens) {
  assert(tokens.size() <= 0xFFFF);
  return rec(0x0006, Cat({CellPrefix(row, col, xf), F64(cached), U16(0), U32(0),
                          U16(static_cast<uint16_t>(tokens.size())), tokens}));
}

Record Dimensions(Biff version, uint32_t first_row, uint32_t row_limit, uint16_t first_col,
                  uint16_t col_limit) {
  switch (version) {
    case Biff::k2:
      return rec(0x0000,
                 Cat({U16(static_cast<uint16_t>(first_row)), U16(static_cast<uint16_t>(row_limit)),
                      U16(first_col), U16(col_limit)}));
    case Biff::k3:
    case Biff::k4:
    case Biff::k5:
      return rec(0x0200,
                 Cat({U16(static_cast<uint16_t>(first_row)), U16(static_cast<uint16_t>(row_limit)),
                      U16(first_col), U16(col_limit), U16(0)}));
    // BIFF8 leaves the switch for the return below, the only form with 32-bit rows.
    case Biff::k8:
      break;
  }
  return rec(0x0200, Cat({U32(first_row), U32(row_limit), U16(first_col), U16(col_limit), U16(0)}));
}

Record Row(uint16_t row, uint16_t first_col, uint16_t col_limit, uint16_t height) {
  constexpr uint32_t kRowFlagsAlwaysSet = 0x00000100;
  return rec(0x0208, Cat({U16(row), U16(first_col), U16(col_limit), U16(height), U16(0), U16(0),
                          U32(kRowFlagsAlwaysSet)}));
}

Record Window2(bool selected) {
  // 0x02 grid lines, 0x04 headers, 0x10 zeros, 0x20 automatic grid colour,
  // 0x80 outline symbols; 0x200 tab selected, 0x400 sheet shown in window.
  const uint16_t options = static_cast<uint16_t>(0x00B6 | (selected ? 0x0600 : 0));
  // A selected sheet gets options 0x06B6, both the selected and the shown bit; any other gets
  // 0x00B6. Select one sheet per workbook if the fixture is to have a single active tab.
  return rec(0x023E, Cat({U16(options), U16(0), U16(0), U16(64), U16(0), U16(0), U16(0), U32(0)}));
}

Record Blank(uint16_t row, uint16_t col, uint16_t xf) {
  return rec(0x0201, CellPrefix(row, col, xf));
}

Record MulRk(uint16_t row, uint16_t first_col, const std::vector<MulRkEntry>& entries) {
  // With no entries, the last column computed below would fall before the first.
  assert(!entries.empty());
  Bytes data = Cat({U16(row), U16(first_col)});
  for (const MulRkEntry& e : entries) Append(data, Cat({U16(e.xf), U32(e.rk)}));
  // The last column is inclusive and derived from the entry count: three entries from column 2 end
  // at column 4.
  Append(data, U16(static_cast<uint16_t>(first_col + entries.size() - 1)));
  return rec(0x00BD, data);
}

Record MulBlank(uint16_t row, uint16_t first_col, const std::vector<uint16_t>& xfs) {
  assert(!xfs.empty());
  Bytes data = Cat({U16(row), U16(first_col)});
  for (uint16_t xf : xfs) Append(data, U16(xf));
  // Inclusive, as in MulRk(): two XF indexes from column 5 end at column 6.
  Append(data, U16(static_cast<uint16_t>(first_col + xfs.size() - 1)));
  return rec(0x00BE, data);
}

// Each byte of `text` is one character, so pass Latin-1 bytes: a UTF-8 accented letter would
// count, and read back, as two characters.
Record Label8(uint16_t row, uint16_t col, uint16_t xf, std::string_view text) {
  return rec(0x0204, Cat({CellPrefix(row, col, xf), U16(static_cast<uint16_t>(text.size())), U8(0),
                          Chars8(text)}));
}

// Carries no cell position, so a reader ties it to the formula ahead of it. Place it after a
// formula whose result is FormulaNonNumber(0).
Record String8(std::string_view text) {
  return rec(0x0207, Cat({U16(static_cast<uint16_t>(text.size())), U8(0), Chars8(text)}));
}

// Has the same record id as Label8() and differs only by the missing option byte, so the record
// doesn't show which form it is. Choose the function by the version of the stream's BOF.
Record Label5(uint16_t row, uint16_t col, uint16_t xf, std::string_view text) {
  return rec(0x0204, Cat({CellPrefix(row, col, xf), U16(static_cast<uint16_t>(text.size())),
                          Chars8(text)}));
}

Record String5(std::string_view text) {
  return rec(0x0207, Cat({U16(static_cast<uint16_t>(text.size())), Chars8(text)}));
}

// `result` takes the place of the cached double, so it must be exactly 8 bytes, usually from
// FormulaNonNumber().
Record FormulaResult(uint16_t row, uint16_t col, uint16_t xf, const Bytes& result,
                     const Bytes& tokens) {
  assert(result.size() == 8 && tokens.size() <= 0xFFFF);
  return rec(0x0006, Cat({CellPrefix(row, col, xf), result, U16(0), U32(0),
                          U16(static_cast<uint16_t>(tokens.size())), tokens}));
}

// The closing FF FF are the sign, exponent and top fraction bits of a little-endian double. Read
// as a number, the result would be a NaN, which is how a reader tells it from a cached number.
// Error code 7 gives 02 00 07 00 00 00 FF FF.
Bytes FormulaNonNumber(uint8_t kind, uint8_t value) {
  return Cat({U8(kind), U8(0), U8(value), U8(0), U8(0), U8(0), U8(0xFF), U8(0xFF)});
}

// The use count is written as 1 whatever the size of the range. The cells of the range need
// formula records of their own; this one holds just the shared tokens.
Record ShrFmla(uint16_t first_row, uint16_t last_row, uint8_t first_col, uint8_t last_col,
               const Bytes& tokens) {
  return rec(0x04BC, Cat({U16(first_row), U16(last_row), U8(first_col), U8(last_col), U8(0), U8(1),
                          U16(static_cast<uint16_t>(tokens.size())), tokens}));
}

Record ArrayFormula(uint16_t first_row, uint16_t last_row, uint8_t first_col, uint8_t last_col,
                    const Bytes& tokens) {
  return rec(0x0221, Cat({U16(first_row), U16(last_row), U8(first_col), U8(last_col), U16(0),
                          U32(0), U16(static_cast<uint16_t>(tokens.size())), tokens}));
}

// The five zero words are the options and the two input cells' rows and columns, so the table
// names A1 for its inputs.
Record TableFormula(uint16_t first_row, uint16_t last_row, uint8_t first_col, uint8_t last_col) {
  return rec(0x0236, Cat({U16(first_row), U16(last_row), U8(first_col), U8(last_col), U16(0),
                          U16(0), U16(0), U16(0), U16(0)}));
}

Record MergedCells(const std::vector<CellRange>& ranges) {
  return MergedCellsCounted(static_cast<uint16_t>(ranges.size()), ranges);
}

// `count` is not checked against `ranges`: a count of 3 with one range gives a 10-byte payload, 2
// for the count and 8 for the range.
Record MergedCellsCounted(uint16_t count, const std::vector<CellRange>& ranges) {
  Bytes data = U16(count);
  for (const CellRange& r : ranges)
    Append(data, Cat({U16(r.first_row), U16(r.last_row), U16(r.first_col), U16(r.last_col)}));
  return rec(0x00E5, data);
}

Record ColInfo(uint16_t first_col, uint16_t last_col, uint16_t width, uint16_t xf,
               uint16_t options) {
  return rec(0x007D,
             Cat({U16(first_col), U16(last_col), U16(width), U16(xf), U16(options), U16(0)}));
}

Record RowFormatted(uint16_t row, uint16_t height, uint16_t options, uint16_t xf) {
  // The mask keeps the XF index to its 12 bits so it can't spill into the flags above. Options
  // 0x80 with XF 15 give 0x000F0180. The index takes effect only if the caller includes 0x80 in
  // `options`.
  const uint32_t flags = 0x00000100u | options | (static_cast<uint32_t>(xf & 0x0FFF) << 16);
  return rec(0x0208, Cat({U16(row), U16(0), U16(1), U16(height), U16(0), U16(0), U32(flags)}));
}

// The length 0x12 covers type, id, options and the 12 reserved bytes (2 + 2 + 2 + 12 = 18). The
// final four zero bytes are the id and length of the end marker. The object id is 1 for every
// call.
Record Obj8(uint16_t type, uint16_t options) {
  return rec(0x005D,
             Cat({U16(0x15), U16(0x12), U16(type), U16(1), U16(options), Fill(12), U32(0)}));
}

Record MsoDrawingEmpty() {
  // A container (version 15, type 0xF004) holding one atom of 4 bytes.
  const Bytes atom = Cat({U16(0x0000), U16(0xF00B), U32(4), U32(0)});
  // The container's length counts the whole atom, its 8-byte header and 4 data bytes, so it says
  // 12 and the payload is 20 bytes.
  return rec(0x00EC,
             Cat({U16(0x000F), U16(0xF004), U32(static_cast<uint32_t>(atom.size())), atom}));
}

// `xf` is written unmasked as the first attribute byte, where the index has only the low six bits;
// keep it within 0 to 63. For a larger index pass 63 and put an Ixfe() record directly ahead of
// the cell.
Record Integer2(uint16_t row, uint16_t col, uint16_t value, uint8_t xf) {
  return rec(0x0002, Cat({U16(row), U16(col), U8(xf), Fill(2), U16(value)}));
}

Record Number2(uint16_t row, uint16_t col, double value) {
  return rec(0x0003, Cat({U16(row), U16(col), Fill(3), F64(value)}));
}

Record BoolErr2(uint16_t row, uint16_t col, uint8_t value, bool is_error) {
  return rec(0x0005, Cat({U16(row), U16(col), Fill(3), U8(value), U8(is_error ? 1 : 0)}));
}

// BIFF2 stores the token length in one byte, hence the limit of 255 instead of the 0xFFFF of
// FormulaNumber().
Record Formula2Number(uint16_t row, uint16_t col, double result, const Bytes& tokens) {
  assert(tokens.size() <= 0xFF);
  return rec(0x0006, Cat({U16(row), U16(col), Fill(3), F64(result), U8(0),
                          U8(static_cast<uint8_t>(tokens.size())), tokens}));
}

Record Ixfe(uint16_t xf) { return rec(0x0044, U16(xf)); }

Record OleSize(uint16_t first_row, uint16_t last_row, uint8_t first_col, uint8_t last_col) {
  return rec(0x00DE, Cat({U16(0), U16(first_row), U16(last_row), U8(first_col), U8(last_col)}));
}

Records Workbook8(const std::vector<Records>& sheets, const Records& globals) {
  return Workbook(Biff::k8, sheets, globals);
}

// With any sheets, `version` must be BIFF5 or BIFF8, as BoundSheet() asserts. `globals` goes
// between the BOF and the sheet list and must not bring its own BoundSheet(): that would claim the
// first sheet's offset, and Lay() would run out of sheets for the last entry.
Records Workbook(Biff version, const std::vector<Records>& sheets, const Records& globals) {
  Records out{Bof(version, BofType::kGlobals)};
  out.insert(out.end(), globals.begin(), globals.end());
  for (size_t i = 0; i < sheets.size(); ++i) {
    const std::u16string name = u"S" + std::u16string(1, static_cast<char16_t>(u'1' + i));
    out.push_back(BoundSheet(version, name));
  }
  out.push_back(Eof());
  // Same order as the BOUNDSHEET loop above, because Lay() pairs the two by position. A body comes
  // without its own BOF and EOF, which Substream() adds, but it may hold a nested chart substream.
  for (const Records& body : sheets) {
    const Records sheet = Substream(version, BofType::kWorksheet, body);
    out.insert(out.end(), sheet.begin(), sheet.end());
  }
  return out;
}

}  // namespace fixture
