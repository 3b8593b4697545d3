// Worksheet records for BIFF fixtures (see biff_writer_cells.h).
#include "tests/support/biff_writer_cells.h"

#include <bit>
#include <cassert>

namespace fixture {

namespace {

Bytes CellPrefix(uint16_t row, uint16_t col, uint16_t xf) { return Cat({U16(row), U16(col), U16(xf)}); }

}  // namespace

Record Number(uint16_t row, uint16_t col, uint16_t xf, double value) {
  return rec(0x0203, Cat({CellPrefix(row, col, xf), F64(value)}));
}

Record Rk(uint16_t row, uint16_t col, uint16_t xf, uint32_t rk) {
  return rec(0x027E, Cat({CellPrefix(row, col, xf), U32(rk)}));
}

uint32_t RkInt(int32_t value) {
  assert(value >= -(1 << 29) && value < (1 << 29));
  return (static_cast<uint32_t>(value) << 2) | 0x2u;
}

uint32_t RkIntHundredths(int32_t hundredths) { return RkInt(hundredths) | 0x1u; }

uint32_t RkDouble(double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  assert((bits & 0x3FFFFFFFFull) == 0);
  return static_cast<uint32_t>(bits >> 32);
}

Record LabelSst(uint16_t row, uint16_t col, uint16_t xf, uint32_t index) {
  return rec(0x00FD, Cat({CellPrefix(row, col, xf), U32(index)}));
}

Record BoolErr(uint16_t row, uint16_t col, uint16_t xf, uint8_t value, bool is_error) {
  return rec(0x0205, Cat({CellPrefix(row, col, xf), U8(value), U8(is_error ? 1 : 0)}));
}

Record FormulaNumber(uint16_t row, uint16_t col, uint16_t xf, double cached, const Bytes& tokens) {
  assert(tokens.size() <= 0xFFFF);
  return rec(0x0006, Cat({CellPrefix(row, col, xf), F64(cached), U16(0), U32(0),
                          U16(static_cast<uint16_t>(tokens.size())), tokens}));
}

Record Dimensions(Biff version, uint32_t first_row, uint32_t row_limit, uint16_t first_col, uint16_t col_limit) {
  switch (version) {
    case Biff::k2:
      return rec(0x0000, Cat({U16(static_cast<uint16_t>(first_row)), U16(static_cast<uint16_t>(row_limit)),
                              U16(first_col), U16(col_limit)}));
    case Biff::k3:
    case Biff::k4:
    case Biff::k5:
      return rec(0x0200, Cat({U16(static_cast<uint16_t>(first_row)), U16(static_cast<uint16_t>(row_limit)),
                              U16(first_col), U16(col_limit), U16(0)}));
    case Biff::k8: break;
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
  return rec(0x023E, Cat({U16(options), U16(0), U16(0), U16(64), U16(0), U16(0), U16(0), U32(0)}));
}

}  // namespace fixture
