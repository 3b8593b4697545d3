// Value cells as the host receives them: the begin call with the cell's
// style and number format, then its value: RK numbers decoded (integers
// with an arithmetic shift, doubles from their upper 32 bits, the divide-by-
// 100 flag as a modifier), MULRK entries, booleans and error codes, numbers
// in file byte order, formula results (number, TRUE, FALSE, error, empty
// text, text from the STRING record behind the formula), blank cells, XF
// indexes beyond the known cell styles, the hyperlinked-cell tag, text cells
// as far as the grid sends them, and BIFF2 cells.
//
// Expectations are the content reads' calls in the short form of
// tests/support/grid_run.h: "V15" a value cell of XF 15 and number format
// 0, "i7" an integer value, "d3ff0000000000000" a double by its bits,
// "/100" the divide-by-100 modifier, "bool1", "err7", "TRUE", "B20" a blank
// cell of XF 20, "E15" an empty cell with style 15, "T15 X13" a text cell
// and its end, "S14b00000" the UTF-16 character set, "TAG77 ... /TAG" the
// hyperlinked-cell tag.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/common/so_routines.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "host/recording_host.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/filter_run.h"
#include "tests/support/grid_run.h"

namespace {

using namespace grid_run;
using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::FormulaNonNumber;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::RkInt;
using testing_support::FilterRun;

// The cell at (0, 0) of a one-row sheet, followed by an RK 2 at (0, 1) so
// that the records behind the cell are seen to be read as usual.
std::string OneCellRow(const std::string& cell) {
  return "Q0-255 " + cell + " C4 V15 i2 R255 C4 C2";
}

struct CellCase {
  const char* name;
  Records records;   // the cell at (0, 0) and what follows it before (0, 1)
  std::string cell;  // its calls
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class ValueCellTest : public testing::TestWithParam<CellCase> {};

TEST_P(ValueCellTest, CellAsExpected) {
  const CellCase& c = GetParam();
  Records sheet = c.records;
  sheet.push_back(RkAt(0, 1, 2));
  FilterRun run(Book({sheet}), Window(0, 255));
  EXPECT_EQ(RunFile(run), (std::vector<std::string>{OneCellRow(c.cell)}));
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
}

std::string CaseName(const testing::TestParamInfo<CellCase>& param) { return param.param.name; }

// An RK cell of XF 15 holding `rk`.
CellCase RkCase(const char* name, uint32_t rk, const std::string& value) {
  return CellCase{name, {fixture::Rk(0, 0, 15, rk)}, "V15 " + value};
}

// RK values: bit 1 set, a 30-bit integer (arithmetic shift); bit 1 clear,
// the upper 32 bits of a double whose lower 32 bits are 0, with the two flag
// bits cleared; bit 0 set, the stored number is 100 times the cell's value.
INSTANTIATE_TEST_SUITE_P(
    Rk, ValueCellTest,
    testing::Values(RkCase("integer_zero", 0x00000002, "i0"),
                    RkCase("integer_two", 0x0000000A, "i2"),
                    RkCase("integer_minus_one", 0xFFFFFFFE, "i-1"),
                    RkCase("integer_largest", 0x7FFFFFFE, "i536870911"),
                    RkCase("integer_smallest", 0x80000002, "i-536870912"),
                    RkCase("integer_hundredths", 0x00000007, "i1/100"),
                    RkCase("integer_zero_hundredths", 0x00000003, "i0/100"),
                    RkCase("double_one", 0x3FF00000, "d3ff0000000000000"),
                    RkCase("double_one_hundredths", 0x3FF00001, "d3ff0000000000000/100"),
                    RkCase("double_zero", 0x00000000, "d0000000000000000"),
                    RkCase("double_negative", 0xC0240000, "dc024000000000000"),
                    RkCase("double_low_bits", 0x405EDD2C, "d405edd2c00000000"),
                    RkCase("double_low_bits_hundredths", 0x405EDD2D, "d405edd2c00000000/100")),
    CaseName);

CellCase BoolErrCase(const char* name, uint8_t value, bool error, const std::string& expected) {
  return CellCase{name, {fixture::BoolErr(0, 0, 15, value, error)}, "V15 " + expected};
}

// BOOLERR: a boolean, or with the error flag the error code as read.
INSTANTIATE_TEST_SUITE_P(BoolErr, ValueCellTest,
                         testing::Values(BoolErrCase("true", 1, false, "bool1"),
                                         BoolErrCase("false", 0, false, "bool0"),
                                         BoolErrCase("div0", 0x07, true, "err7"),
                                         BoolErrCase("null", 0x00, true, "err0"),
                                         BoolErrCase("value", 0x0F, true, "err15"),
                                         BoolErrCase("na", 0x2A, true, "err42"),
                                         BoolErrCase("unknown_code", 0x99, true, "err153")),
                         CaseName);

CellCase NumberCase(const char* name, double value, const std::string& expected) {
  return CellCase{name, {fixture::Number(0, 0, 15, value)}, "V15 " + expected};
}

// NUMBER: the 8 bytes in file order.
INSTANTIATE_TEST_SUITE_P(Number, ValueCellTest,
                         testing::Values(NumberCase("one_and_a_half", 1.5, "d3ff8000000000000"),
                                         NumberCase("negative_zero", -0.0, "d8000000000000000"),
                                         NumberCase("smallest_denormal", 5e-324,
                                                    "d0000000000000001"),
                                         NumberCase("large_negative", -1e300, "dfe37e43c8800759c")),
                         CaseName);

const Bytes kTokens = {0x1E, 0x01, 0x00};  // ptgInt 1

// FORMULA of XF 21 at (0, 0) with the given result bytes.
Record Formula(const Bytes& result) { return fixture::FormulaResult(0, 0, 21, result, kTokens); }

// FORMULA results: a number unless bytes 6 and 7 are both FF; then byte 0
// says boolean (byte 2: 1 TRUE, anything else FALSE), or error, empty text
// or text: text when a STRING record follows, behind any SHRFMLA, ARRAY or
// TABLE records; otherwise a value cell without a value.
INSTANTIATE_TEST_SUITE_P(
    Formula, ValueCellTest,
    testing::Values(
        CellCase{
            "number", {fixture::FormulaNumber(0, 0, 21, 2.5, kTokens)}, "V21 d4004000000000000"},
        CellCase{"number_with_byte_6_ff",
                 {Formula({0, 0, 0, 0, 0, 0, 0xFF, 0x7F})},
                 "V21 d7fff000000000000"},
        CellCase{"true", {Formula(FormulaNonNumber(1, 1))}, "V21 TRUE"},
        CellCase{"false", {Formula(FormulaNonNumber(1, 0))}, "V21 FALSE"},
        CellCase{"boolean_two_is_false", {Formula(FormulaNonNumber(1, 2))}, "V21 FALSE"},
        CellCase{"error", {Formula(FormulaNonNumber(2, 0x07))}, "V21"},
        CellCase{"empty_text", {Formula(FormulaNonNumber(3))}, "V21"},
        CellCase{"text_from_string",
                 {Formula(FormulaNonNumber(0)), fixture::String8("ab")},
                 "S14b00000 T21 X13"},
        CellCase{"text_behind_shared_formula",
                 {Formula(FormulaNonNumber(0)), fixture::ShrFmla(0, 1, 0, 0, kTokens),
                  fixture::String8("ab")},
                 "S14b00000 T21 X13"},
        CellCase{"text_behind_array",
                 {Formula(FormulaNonNumber(0)), fixture::ArrayFormula(0, 0, 0, 0, kTokens),
                  fixture::String8("ab")},
                 "S14b00000 T21 X13"},
        CellCase{"text_behind_table",
                 {Formula(FormulaNonNumber(0)), fixture::TableFormula(0, 0, 0, 0),
                  fixture::String8("ab")},
                 "S14b00000 T21 X13"},
        CellCase{"text_behind_two_records",
                 {Formula(FormulaNonNumber(0)), fixture::ShrFmla(0, 1, 0, 0, kTokens),
                  fixture::ArrayFormula(0, 0, 0, 0, kTokens), fixture::String8("ab")},
                 "S14b00000 T21 X13"},
        // No STRING: the next cell record is read as a cell of its own.
        CellCase{"text_without_string", {Formula(FormulaNonNumber(0))}, "V21"},
        CellCase{"text_without_string_behind_shared_formula",
                 {Formula(FormulaNonNumber(0)), fixture::ShrFmla(0, 1, 0, 0, kTokens)},
                 "V21"},
        // Only those three records are looked through for the STRING.
        CellCase{
            "text_behind_another_record",
            {Formula(FormulaNonNumber(0)), rec(0x1234, fixture::Fill(4)), fixture::String8("ab")},
            "V21"},
        // A STRING behind a number result is passed over.
        CellCase{"number_then_string",
                 {fixture::FormulaNumber(0, 0, 21, 2.5, kTokens), fixture::String8("ab")},
                 "V21 d4004000000000000"}),
    CaseName);

// Blank cells, and text cells as the grid sends them for now: a BIFF8 LABEL
// as the UTF-16 character set, a text cell and its end (no characters here),
// a LABELSST whose string is not in the (absent) shared string table as an
// empty cell of its XF.
INSTANTIATE_TEST_SUITE_P(
    BlankAndText, ValueCellTest,
    testing::Values(CellCase{"blank", {fixture::Blank(0, 0, 20)}, "B20"},
                    CellCase{"label", {fixture::Label8(0, 0, 17, "ab")}, "S14b00000 T17 X13"},
                    CellCase{"labelsst_beyond_the_table", {fixture::LabelSst(0, 0, 18, 0)}, "E18"}),
    CaseName);

// A formula with a text result as the sheet's last cell: what follows it is
// the sheet's EOF (after a SHRFMLA or not), which still ends the section.
TEST(ValueCellFormulaTest, TextResultWithoutStringAtTheEndOfTheSheet) {
  const Record formula = fixture::FormulaResult(0, 1, 21, FormulaNonNumber(0), kTokens);
  for (bool shared : {false, true}) {
    Records first = {RkAt(0, 0, 1), formula};
    if (shared) first.push_back(fixture::ShrFmla(0, 0, 1, 1, kTokens));
    FilterRun run(Book({first, {RkAt(0, 0, 5)}}), Window(0, 255));
    EXPECT_EQ(RunFile(run), (std::vector<std::string>{"Q0-255 V15 i1 C4 V21 R255 C4 C3",
                                                      "Q0-255 V15 i5 R255 C4 C2"}))
        << (shared ? "behind a SHRFMLA" : "right behind the formula");
    EXPECT_FALSE(run.rec.aborted);
  }
}

// BIFF5 text: LABEL and STRING carry 8-bit characters without an option
// byte, and no character set is sent ahead of the cell.
TEST(ValueCellTextTest, Biff5TextCells) {
  FilterRun run(fixture::Stream(fixture::Workbook(
                    Biff::k5, {{fixture::Label5(0, 0, 17, "ab"),
                                fixture::FormulaResult(0, 1, 21, FormulaNonNumber(0), kTokens),
                                fixture::String5("cd"), RkAt(0, 2, 2)}})),
                Window(0, 255));
  Drive drive;
  drive.file_id = testing_support::FileIdOf(Biff::k5);
  EXPECT_EQ(RunFile(run, drive),
            (std::vector<std::string>{"Q0-255 T17 X13 C4 T21 X13 C4 V15 i2 R255 C4 C2"}));
}

// The value record is 12 bytes, zero beyond the value: no byte of an
// earlier, longer value stays behind in it.
void CellValueKept(uint32_t type, uint32_t modifier, const void* value, SoUser user1,
                   SoUser user2) {
  host::RecordSoCellValue(type, modifier, value, user1, user2);
  auto* rec = static_cast<host::Recorder*>(user1);
  if (value == nullptr || rec->parts.back().calls.empty()) return;
  const auto* bytes = static_cast<const uint8_t*>(value);
  rec->parts.back().calls.back().units.assign(bytes, bytes + 12);
}

TEST(ValueCellRecordTest, ValueRecordIsZeroBeyondTheValue) {
  FilterRun run(
      Book({{fixture::Number(0, 0, 15, -1e300), RkAt(0, 1, -1), fixture::Number(0, 2, 15, -1e300),
             fixture::BoolErr(0, 3, 15, 1), fixture::Number(0, 4, 15, -1e300),
             fixture::BoolErr(0, 5, 15, 0x2A, true), fixture::Number(0, 6, 15, -1e300),
             fixture::Rk(0, 7, 15, 0xC0240000),
             fixture::MulRk(0, 8, {{15, 0xFFFFFFFE}, {15, 0xC0240001}, {15, RkInt(3)}})}}),
      Window(0, 255));
  VwSetSoRtn(kSoCellValue, reinterpret_cast<SoRoutine>(&CellValueKept), run.proc);
  const std::vector<std::string> sections = RunFile(run);
  ASSERT_EQ(sections.size(), 1u);
  int values = 0;
  for (const host::RecordedCall& call : run.Calls()) {
    if (call.id != kSoCellValue) continue;
    ++values;
    ASSERT_EQ(call.units.size(), 12u);
    const std::size_t size = call.words[0] == 4 ? 8 : 4;
    for (std::size_t i = size; i < 12; ++i)
      EXPECT_EQ(call.units[i], 0u)
          << "value " << values << " (type " << call.words[0] << "), byte " << i;
  }
  EXPECT_EQ(values, 11);
}

// MULRK entries, each with its own XF and its own RK form.
TEST(ValueCellMulRkTest, EntriesOfEachForm) {
  FilterRun run(
      Book({{fixture::MulRk(0, 0, {{16, RkInt(5)}, {17, 0x3FF00001}, {18, 0xFFFFFFFE}})}}),
      Window(0, 255));
  EXPECT_EQ(RunFile(run), (std::vector<std::string>{
                              "Q0-255 V16 i5 C4 V17 d3ff0000000000000/100 C4 V18 i-1 R255 C4 C2"}));
}

// Without XF records every XF index lies beyond the known cell styles: the
// style is the index as read, the number format 0.
TEST(ValueCellStyleTest, XfIndexesBeyondTheKnownStylesNameFormatZero) {
  FilterRun run(Book({{fixture::Number(0, 0, 0, 1.0), fixture::Rk(0, 1, 4095, RkInt(1)),
                       fixture::Blank(0, 2, 300), fixture::BoolErr(0, 3, 65535, 1),
                       fixture::FormulaNumber(0, 4, 1000, 1.0, kTokens),
                       fixture::MulRk(0, 5, {{64, RkInt(3)}, {20000, RkInt(4)}}),
                       fixture::MulBlank(0, 7, {4096, 7})}}),
                Window(0, 255));
  EXPECT_EQ(RunFile(run),
            (std::vector<std::string>{
                "Q0-255 V0 d3ff0000000000000 C4 V4095 i1 C4 B300 C4 V65535 bool1 C4 "
                "V1000 d3ff0000000000000 C4 V64 i3 C4 V20000 i4 C4 B4096 C4 B7 R255 C4 C2"}));
}

// A NUMBER, RK or MULRK entry at the top-left cell of a hyperlink range is
// wrapped in the hyperlinked-cell tag; the other cells of the range, and
// formula cells, are not.
TEST(ValueCellLinkTest, TopLeftCellsOfLinkRangesAreTagged) {
  FilterRun run(Book({{RkAt(0, 0, 1), fixture::Number(1, 1, 15, 2.0), RkAt(1, 2, 3),
                       fixture::MulRk(2, 1, {{15, RkInt(21)}, {15, RkInt(22)}}),
                       fixture::FormulaNumber(3, 0, 15, 4.0, kTokens)}}),
                Window(0, 255));
  InstallKeepers(run);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  // The links as the section start keeps them: (first row, first column,
  // last row, last column) and the attribute block named in the link record.
  struct Link {
    uint32_t first_row, first_col, last_row, last_col, block;
  };
  for (const Link& link :
       {Link{0, 0, 0, 0, 78}, Link{1, 1, 2, 2, 77}, Link{2, 1, 2, 1, 80}, Link{3, 0, 3, 0, 79}}) {
    xl::RowCacheEntry entry{};
    entry.Sheet = run.proc->Data.SheetNumber;
    entry.Row = 0xFFFFFFFF;
    entry.RangeFirstRow = link.first_row;
    entry.RangeFirstColumn = link.first_col;
    entry.RangeLastRow = link.last_row;
    entry.RangeLastColumn = link.last_col;
    const uint32_t info[3] = {0, link.block, 0xFFFFFFFF};
    std::memcpy(entry.LinkRecord, info, sizeof info);
    xl::AddToRowCache(&entry, 1, run.proc);
  }
  run.proc->Data.RowCacheHasLinks = 1;
  EXPECT_EQ(All(ReadSection(run)),
            "Q0-255 V15 TAG78 i1 /TAG C4 E15 C4 E15 R255 C4 "
            "E15 C4 V15 TAG77 d4000000000000000 /TAG C4 V15 i3 R255 C4 "
            "E15 C4 V15 TAG80 i21 /TAG C4 V15 i22 R255 C4 "
            "V15 d4010000000000000 C4 R255 P C4 P C4 C2");
}

// BIFF2 cells carry attribute bytes instead of an XF index; only their
// values are compared here (the begin call comes from the attribute
// bytes), together with the grid's own calls: empty positions of a BIFF2
// sheet have no style, row ends, checkpoints, padding. An INTEGER is
// unsigned: 65535 stays 65535.
bool KeptForBiff2(const std::string& t) {
  if (t == "E-" || t == "P" || t == "TRUE" || t == "FALSE") return true;
  if (t.rfind("bool", 0) == 0 || t.rfind("err", 0) == 0) return true;
  if (t.size() < 2) return false;
  const char c = t[0];
  const char n = t[1];
  const bool digit = n >= '0' && n <= '9';
  if ((c == 'R' || c == 'C' || c == 'Q') && digit) return true;
  if (c == 'i' && (digit || n == '-')) return true;
  if (c == 'd' && (digit || (n >= 'a' && n <= 'f'))) return true;
  return false;
}

TEST(Biff2ValueCellTest, ValuesOfEachRecord) {
  const Bytes tokens = {0x1E, 0x01, 0x00};
  const Records records = {fixture::Bof(Biff::k2, BofType::kWorksheet),
                           fixture::Dimensions(Biff::k2, 0, 3, 0, 3),
                           fixture::Integer2(0, 0, 65535),
                           fixture::Integer2(0, 1, 1),
                           fixture::Number2(0, 2, 2.5),
                           fixture::Ixfe(20),
                           fixture::BoolErr2(1, 0, 1),
                           fixture::BoolErr2(1, 1, 7, true),
                           fixture::Formula2Number(1, 2, 4.0, tokens),
                           fixture::Integer2(2, 1, 3),
                           fixture::Eof()};
  FilterRun run(fixture::Stream(records), Window(0, 255));
  Drive drive;
  drive.file_id = testing_support::FileIdOf(Biff::k2);
  const std::vector<std::string> sections = RunFile(run, drive);
  ASSERT_EQ(sections.size(), 1u);
  Tokens kept;
  std::string token;
  const std::string& all = sections[0];
  for (std::size_t i = 0; i <= all.size(); ++i) {
    if (i == all.size() || all[i] == ' ') {
      if (KeptForBiff2(token)) kept.push_back(token);
      token.clear();
    } else {
      token += all[i];
    }
  }
  EXPECT_EQ(
      Text(kept),
      "Q0-255 i65535 C4 i1 C4 d4004000000000000 R255 C4 bool1 C4 err7 C4 d4010000000000000 R255 C4 "
      "E- C4 i3 C4 R255 P C4 C2");
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
}

}  // namespace
