// The cells of one benchmark row: NUMBER, RK, MULRK, FORMULA, LABELSST and
// LABEL records in the repeating pattern of row_cells.h.
#include "bench/row_cells.h"

#include <string>
#include <vector>

#include "bench/record_out.h"
#include "tests/support/biff_writer_cells.h"

namespace bench {
namespace {

// Column A's value; the formulas double it.
double NumberValue(uint32_t serial) { return serial * 1.1 + 0.013; }

int32_t IntValue(uint32_t serial, uint16_t col) {
  return static_cast<int32_t>((serial * 7u + col) % 1000000u) - 500000;
}

// A value whose double keeps only its 18 high mantissa bits: below 65536
// with two fractional bits, as an RK holds it.
double RkDoubleValue(uint32_t serial, uint16_t col) {
  return (serial % 65536u) + 0.25 * (col % 4u);
}

uint32_t MulRkValue(uint32_t serial, uint16_t col, uint16_t index) {
  switch (index % 4) {
    case 0:
    case 3:
      return fixture::RkInt(IntValue(serial, col));
    case 1:
      return fixture::RkIntHundredths(static_cast<int32_t>((serial % 100000u) * 3u + col));
    default:
      return fixture::RkDouble(RkDoubleValue(serial, col));
  }
}

// Token bytes of =A<row+1>*2: tRefV (0x44) with the row and column 0, both
// relative bits set; tInt (0x1E) 2; tMul (0x05).
fixture::Bytes TimesTwoTokens(uint16_t row) {
  using fixture::U16;
  using fixture::U8;
  return fixture::Cat({U8(0x44), U16(row), U16(0xC000), U8(0x1E), U16(2), U8(0x05)});
}

// LabelLength(serial) letters and spaces: a word of capitals, then lower
// case, a space every seventh character.
std::string LabelText(uint32_t serial) {
  const uint16_t length = LabelLength(serial);
  std::string text(length, ' ');
  for (uint16_t i = 0; i < length; ++i) {
    if (i % 7 == 6) continue;
    const uint32_t letter = (serial / 3u + i * 5u) % 26u;
    text[i] = static_cast<char>((i < 3 ? 'A' : 'a') + letter);
  }
  return text;
}

fixture::Record MulRkRun(uint16_t row, uint16_t first, uint16_t width, uint32_t serial) {
  std::vector<fixture::MulRkEntry> entries;
  entries.reserve(width);
  for (uint16_t i = 0; i < width; ++i)
    entries.push_back({kXfGeneral, MulRkValue(serial, static_cast<uint16_t>(first + i), i)});
  return fixture::MulRk(row, first, entries);
}

}  // namespace

void AppendRowCells(fixture::Bytes& out, uint16_t row, uint32_t serial, uint16_t columns) {
  ForEachSlot(columns, [&out, row, serial](CellKind kind, uint16_t col, uint16_t width) {
    switch (kind) {
      case CellKind::kNumber:
        PutRecord(out, fixture::Number(row, col, kXfTwoDecimals, NumberValue(serial)));
        break;
      case CellKind::kDate:
        PutRecord(out, fixture::Number(row, col, kXfDate, 36526.0 + serial % 10000u + 0.5));
        break;
      case CellKind::kRkInt:
        PutRecord(out, fixture::Rk(row, col, kXfGeneral, fixture::RkInt(IntValue(serial, col))));
        break;
      case CellKind::kMulRk:
        if (width == 1) {
          PutRecord(out, fixture::Rk(row, col, kXfGeneral, MulRkValue(serial, col, 0)));
        } else {
          PutRecord(out, MulRkRun(row, col, width, serial));
        }
        break;
      case CellKind::kFormula:
        PutRecord(out, fixture::FormulaNumber(row, col, kXfGeneral, 2 * NumberValue(serial),
                                              TimesTwoTokens(row)));
        break;
      case CellKind::kSharedRandom:
      case CellKind::kSharedStride:
        PutRecord(out,
                  fixture::LabelSst(row, col, kXfGeneral, SharedStringOfCell(kind, serial, col)));
        break;
      case CellKind::kLabel:
        PutRecord(out, fixture::Label8(row, col, kXfGeneral, LabelText(serial)));
        break;
    }
  });
}

}  // namespace bench
