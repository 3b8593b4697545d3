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
#include <string_view>
#include <vector>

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
Record Dimensions(Biff version, uint32_t first_row, uint32_t row_limit, uint16_t first_col,
                  uint16_t col_limit);
// ROW (BIFF3 to BIFF8, 0x0208, 16 bytes): row, first column, column limit,
// height in twips, two reserved words, u32 flags (0x100 always set, XF index
// in bits 16-27 when 0x80 marks the row formatted; here never).
Record Row(uint16_t row, uint16_t first_col, uint16_t col_limit, uint16_t height = 255);
// WINDOW2 (BIFF8, 0x023E, 18 bytes): grid lines, headers, zeros shown,
// automatic grid colour, outline symbols; `selected` marks the active tab.
Record Window2(bool selected);

// --- More worksheet records (BIFF8 unless said otherwise) -------------------
//   BLANK     0x0201  row, col, xf                                   (6 bytes)
//   MULRK     0x00BD  row, first col, n x (xf, u32 RK), last col     (6 + 6n)
//   MULBLANK  0x00BE  row, first col, n x xf, last col               (6 + 2n)
//   LABEL     0x0204  row, col, xf, u16 count, option byte 0, 8-bit characters
//   STRING    0x0207  u16 count, option byte 0, 8-bit characters (a formula's text)
//   SHRFMLA   0x04BC  u16 first row, last row, u8 first col, last col, u8 0,
//                     u8 use count, u16 token bytes, tokens
//   ARRAY     0x0221  u16 first row, last row, u8 first col, last col,
//                     u16 options, u32 0, u16 token bytes, tokens
//   TABLE     0x0236  u16 first row, last row, u8 first col, last col,
//                     u16 options, 4 x u16 input cells                 (16 bytes)
//   MERGEDCELLS 0x00E5 u16 count, count x (first row, last row, first col, last col)
//   COLINFO   0x007D  first col, last col, width (1/256 char), xf, options, u16 0
//   OBJ       0x005D  ftCmo (0x15, 0x12, type, id, options, 12 reserved), ftEnd
//   MSODRAWING 0x00EC an Office Drawing container holding one empty record
// BIFF2 cells carry 3 attribute bytes where later versions have the XF index:
//   INTEGER   0x0002  row, col, attr x 3, u16 value                  (9 bytes)
//   NUMBER    0x0003  row, col, attr x 3, f64                        (15 bytes)
//   BOOLERR   0x0005  row, col, attr x 3, u8 value, u8 1 = error     (9 bytes)
//   FORMULA   0x0006  row, col, attr x 3, f64 result, u8 options, u8 token bytes, tokens
//   IXFE      0x0044  u16 XF index of the next cell whose attributes name XF 63
// Globals:
//   OLESIZE   0x00DE  u16 0, u16 first row, last row, u8 first col, last col

struct MulRkEntry {
  uint16_t xf;
  uint32_t rk;
};
Record Blank(uint16_t row, uint16_t col, uint16_t xf);
Record MulRk(uint16_t row, uint16_t first_col, const std::vector<MulRkEntry>& entries);
Record MulBlank(uint16_t row, uint16_t first_col, const std::vector<uint16_t>& xfs);
Record Label8(uint16_t row, uint16_t col, uint16_t xf, std::string_view text);
Record String8(std::string_view text);
// LABEL (0x0204) and STRING (0x0207) of BIFF3 to BIFF5: u16 count, 8-bit
// characters (no option byte).
Record Label5(uint16_t row, uint16_t col, uint16_t xf, std::string_view text);
Record String5(std::string_view text);
// FORMULA (BIFF5, BIFF8) with its 8 result bytes as given.
Record FormulaResult(uint16_t row, uint16_t col, uint16_t xf, const Bytes& result,
                     const Bytes& tokens);
// Result bytes of a formula that gives no number: kind 0 text (a STRING
// record follows), 1 boolean, 2 error code, 3 empty text; `value` is the
// boolean or the error code. Bytes: kind, 0, value, 0, 0, 0, FF, FF.
Bytes FormulaNonNumber(uint8_t kind, uint8_t value = 0);
Record ShrFmla(uint16_t first_row, uint16_t last_row, uint8_t first_col, uint8_t last_col,
               const Bytes& tokens);
Record ArrayFormula(uint16_t first_row, uint16_t last_row, uint8_t first_col, uint8_t last_col,
                    const Bytes& tokens);
Record TableFormula(uint16_t first_row, uint16_t last_row, uint8_t first_col, uint8_t last_col);
struct CellRange {
  uint16_t first_row, last_row, first_col, last_col;
};
Record MergedCells(const std::vector<CellRange>& ranges);
// MERGEDCELLS whose count word says `count`, whatever the ranges it holds.
Record MergedCellsCounted(uint16_t count, const std::vector<CellRange>& ranges);
Record ColInfo(uint16_t first_col, uint16_t last_col, uint16_t width, uint16_t xf,
               uint16_t options = 0);
// ROW (0x0208) with option bits (0x20 hidden, 0x80 formatted) and an XF
// index in bits 16-27 of the flags word.
Record RowFormatted(uint16_t row, uint16_t height, uint16_t options, uint16_t xf);
Record Obj8(uint16_t type, uint16_t options = 0x6011);
Record MsoDrawingEmpty();
// INTEGER (BIFF2) whose first attribute byte names XF `xf` (63: the XF of
// the IXFE ahead of it), the other attribute bytes zero.
Record Integer2(uint16_t row, uint16_t col, uint16_t value, uint8_t xf = 0);
Record Number2(uint16_t row, uint16_t col, double value);
Record BoolErr2(uint16_t row, uint16_t col, uint8_t value, bool is_error = false);
Record Formula2Number(uint16_t row, uint16_t col, double result, const Bytes& tokens);
Record Ixfe(uint16_t xf);
Record OleSize(uint16_t first_row, uint16_t last_row, uint8_t first_col, uint8_t last_col);
// A BIFF8 workbook: BOF of the globals, `globals`, one visible BOUNDSHEET
// per sheet (named S1, S2, ...), EOF; then each sheet as a worksheet
// substream (BOF, the body, EOF).
Records Workbook8(const std::vector<Records>& sheets, const Records& globals = {});
// The same for BIFF5 or BIFF8.
Records Workbook(Biff version, const std::vector<Records>& sheets, const Records& globals = {});

}  // namespace fixture
