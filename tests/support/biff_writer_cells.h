// Worksheet records for BIFF fixtures: cells, DIMENSIONS, ROW, WINDOW2.
//
// Cell records use the BIFF3 to BIFF8 layout, which starts with u16 row,
// u16 column, u16 XF index; BIFF2 cells (3 attribute bytes instead of the XF
// index) are built by hand with the byte builders. Ids and payloads:
//   NUMBER   0x0203  row, col, xf, f64 value                        (14 bytes)
//   RK       0x027E  row, col, xf, u32 RK value                     (10 bytes)
//   LABELSST 0x00FD  row, col, xf, u32 string index (BIFF8)         (10 bytes)
//   BOOLERR  0x0205  row, col, xf, u8 value, u8 1 = error code      (8 bytes)
//   FORMULA  0x0006  row, col, xf, f64 cached result, u16 options,
//                    u32 reserved, u16 token bytes, tokens (BIFF5, BIFF8)
#pragma once

#include <cstdint>

#include "tests/support/biff_writer.h"

namespace fixture {

Record Number(uint16_t row, uint16_t col, uint16_t xf, double value);
Record Rk(uint16_t row, uint16_t col, uint16_t xf, uint32_t rk);
// RK value of an integer that fits 30 bits (bit 1 set, bit 0 clear).
uint32_t RkInt(int32_t value);
// RK value of an integer / 100 (value = hundredths / 100.0; bits 0 and 1 set).
uint32_t RkIntHundredths(int32_t hundredths);
// RK value keeping the 30 high bits of the double (low 34 bits must be 0).
uint32_t RkDouble(double value);
Record LabelSst(uint16_t row, uint16_t col, uint16_t xf, uint32_t index);
Record BoolErr(uint16_t row, uint16_t col, uint16_t xf, uint8_t value, bool is_error = false);
// FORMULA with a cached number; options 0 (recalculated on load: no).
Record FormulaNumber(uint16_t row, uint16_t col, uint16_t xf, double cached, const Bytes& tokens);
// DIMENSIONS: BIFF2 0x0000 with u16 rows and columns (8 bytes); BIFF3 to
// BIFF5 0x0200 with u16 rows, columns and a reserved word (10 bytes); BIFF8
// 0x0200 with u32 rows (14 bytes). Limits are one past the last used index.
Record Dimensions(Biff version, uint32_t first_row, uint32_t row_limit, uint16_t first_col, uint16_t col_limit);
// ROW (BIFF3 to BIFF8, 0x0208, 16 bytes): row, first column, column limit,
// height in twips, two reserved words, u32 flags (0x100 always set, XF index
// in bits 16-27 when 0x80 marks the row formatted; here never).
Record Row(uint16_t row, uint16_t first_col, uint16_t col_limit, uint16_t height = 255);
// WINDOW2 (BIFF8, 0x023E, 18 bytes): grid lines, headers, zeros shown,
// automatic grid colour, outline symbols; `selected` marks the active tab.
Record Window2(bool selected);

}  // namespace fixture
