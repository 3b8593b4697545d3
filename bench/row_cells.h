// The cells of one row of the benchmark workbook (see bench_workbook.h for
// the column pattern), and the texts they carry.
//
// The text arithmetic is all here, constexpr and inline, so the streaming
// side can work out from the shape alone how many characters a workbook
// delivers without building or parsing it: the shared string table holds
// kSharedStrings strings whose kind and length follow their index, LABELSST
// cells pick strings by the row's number, LABEL texts have a length that
// follows it too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "tests/support/biff_writer_bytes.h"

namespace bench {

// Cell XFs of the benchmark globals: 15 is the default cell XF every BIFF8
// writer puts down; 16 and 17 follow it.
inline constexpr uint16_t kXfGeneral = 15;
inline constexpr uint16_t kXfTwoDecimals = 16;
inline constexpr uint16_t kXfDate = 17;

enum class CellKind : uint8_t {
  kNumber,
  kDate,
  kRkInt,
  kMulRk,
  kFormula,
  kSharedRandom,  // LABELSST, a string drawn from the whole table
  kSharedStride,  // LABELSST, strings taken in a fixed stride through the table
  kLabel,         // LABEL with 8-bit characters
};

struct PatternSlot {
  CellKind kind;
  uint16_t width;  // columns the slot covers
};

// Ten columns: A numbers ("0.00"), B RK integers, C shared strings, D-F a
// MULRK run (integer, hundredths, double), G =A*2, H shared strings, I dates,
// J labels.
inline constexpr std::array<PatternSlot, 8> kColumnPattern = {{
    {CellKind::kNumber, 1},
    {CellKind::kRkInt, 1},
    {CellKind::kSharedRandom, 1},
    {CellKind::kMulRk, 3},
    {CellKind::kFormula, 1},
    {CellKind::kSharedStride, 1},
    {CellKind::kDate, 1},
    {CellKind::kLabel, 1},
}};

// --- The shared string table -------------------------------------------------
// Four kinds in turn: 8-bit, 16-bit, 8-bit with runs, 16-bit with runs.
// Lengths are mostly 4 to 43 characters; one string in 61 has 600 to 1399,
// so the table's characters and its runs cross CONTINUE boundaries (in both
// widths) all through it. About 4000 strings make a table of some 300 KB,
// a few dozen CONTINUE records.
inline constexpr uint32_t kSharedStrings = 4000;
inline constexpr uint16_t kMaxRuns = 40;
inline constexpr uint16_t kLabelMaxLength = 31;

enum class SharedKind : uint8_t { kNarrow, kWide, kNarrowRich, kWideRich };

// A fixed integer mix: the benchmark's only source of variety.
constexpr uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

constexpr SharedKind SharedStringKind(uint32_t index) { return static_cast<SharedKind>(index % 4); }

constexpr bool SharedStringIsRich(uint32_t index) {
  return SharedStringKind(index) == SharedKind::kNarrowRich ||
         SharedStringKind(index) == SharedKind::kWideRich;
}

constexpr uint16_t SharedStringLength(uint32_t index) {
  const uint32_t h = Mix(index);
  return static_cast<uint16_t>(index % 61 == 7 ? 600 + h % 800 : 4 + h % 40);
}

// Runs of a rich string: one per 8 characters and one more, at most kMaxRuns.
constexpr uint16_t SharedStringRuns(uint32_t index) {
  if (!SharedStringIsRich(index)) return 0;
  const uint32_t runs = 1u + SharedStringLength(index) / 8u;
  return static_cast<uint16_t>(runs < kMaxRuns ? runs : kMaxRuns);
}

// The string a LABELSST cell of `kind` in column `col` of workbook row
// `serial` names.
constexpr uint32_t SharedStringOfCell(CellKind kind, uint32_t serial, uint16_t col) {
  if (kind == CellKind::kSharedRandom) return Mix(serial * 256u + col) % kSharedStrings;
  return (serial * 7u + col) % kSharedStrings;
}

// Characters of the LABEL text of workbook row `serial`: 3 to kLabelMaxLength.
constexpr uint16_t LabelLength(uint32_t serial) {
  return static_cast<uint16_t>(3 + serial % (kLabelMaxLength - 2));
}

// The characters a text cell of `kind` delivers (0 for a value cell). No
// text holds a character the filter drops or turns into a control.
constexpr uint32_t TextCellCharacters(CellKind kind, uint32_t serial, uint16_t col) {
  switch (kind) {
    case CellKind::kSharedRandom:
    case CellKind::kSharedStride:
      return SharedStringLength(SharedStringOfCell(kind, serial, col));
    case CellKind::kLabel:
      return LabelLength(serial);
    default:
      return 0;
  }
}

// Calls fn(kind, first column, width) for each slot of a row of `columns`
// columns; a slot the row's end cuts has the width that is left.
template <class Fn>
constexpr void ForEachSlot(uint16_t columns, Fn&& fn) {
  uint16_t col = 0;
  for (std::size_t slot = 0; col < columns; ++slot) {
    const PatternSlot& s = kColumnPattern[slot % kColumnPattern.size()];
    const auto left = static_cast<uint16_t>(columns - col);
    const uint16_t width = s.width < left ? s.width : left;
    fn(s.kind, col, width);
    col = static_cast<uint16_t>(col + width);
  }
}

// LABELSST cells in a row of `columns` columns.
constexpr uint32_t SharedCellsPerRow(uint16_t columns) {
  uint32_t n = 0;
  ForEachSlot(columns, [&n](CellKind kind, uint16_t, uint16_t) {
    if (kind == CellKind::kSharedRandom || kind == CellKind::kSharedStride) ++n;
  });
  return n;
}

// The characters a workbook of `rows` rows of `columns` columns delivers:
// the sum over its text cells (SoEmitChar calls; controls not counted).
inline uint64_t ExpectedCharacters(uint32_t rows, uint16_t columns) {
  uint64_t total = 0;
  for (uint32_t serial = 0; serial < rows; ++serial) {
    ForEachSlot(columns, [&total, serial](CellKind kind, uint16_t col, uint16_t) {
      total += TextCellCharacters(kind, serial, col);
    });
  }
  return total;
}

// Appends the cell records of sheet row `row` for columns 0 to columns - 1;
// the values follow `serial`, the row's number over the whole workbook.
void AppendRowCells(fixture::Bytes& out, uint16_t row, uint32_t serial, uint16_t columns);

}  // namespace bench
