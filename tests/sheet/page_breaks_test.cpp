// Page breaks and print ranges through the real section start: whole
// workbooks run by the protocol driver, each section's breaks and ranges
// read back from the view.
#include "filter/sheet/page_breaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/biff_writer_cells.h"
#include "tests/support/reference_workbook.h"

namespace {

using fixture::Area3d5;
using fixture::Area3d8;
using fixture::Biff;
using fixture::BuiltInName5;
using fixture::BuiltInName8;
using fixture::Bytes;
using fixture::Cat;
using fixture::ExternSheet8;
using fixture::kIdHPageBreaks;
using fixture::kIdVPageBreaks;
using fixture::kPrintArea;
using fixture::kPrintTitles;
using fixture::OwnSupBook;
using fixture::rec;
using fixture::Records;
using fixture::Ref3d8;
using fixture::SheetLayout;
using fixture::U16;
using fixture::U8;

// Tables of cases drive two parameterised tests: one on the breaks and print ranges each section
// carries, one on shortening a very long sheet to its print area. A case's sheets and global
// records become a workbook in ReferenceWorkbook, RunView reads it, and the sections that come
// back are held against values written by hand. The first test copies the view's entries into
// Break and Range, so that whole lists compare, order included. The second reads each sheet twice,
// in full and without the rows past the cut, and wants equal cells, empty positions and row
// counts.
constexpr uint32_t kWhole = 0xFFFFFFFF;

// One break as the view reports it: kind 2 comes from a horizontal record, kind 1 from a vertical
// one. The position is the recorded index less one, so a break stored at 5 is expected at 4, and
// one stored at 0 wraps round to 0xFFFFFFFF, which is kWhole.
struct Break {
  uint32_t kind, position, first, last;
  bool operator==(const Break&) const = default;
};
struct Range {
  bool titles;
  // The sheet is the zero-based index of the section, not the sheet's number in the workbook; the
  // two part as soon as an empty sheet comes first. A last row or column at the limit of the
  // format (65535 or 0x3FFF for rows, 255 for columns) is expected as kWhole.
  uint32_t sheet, first_row, last_row, first_column, last_column;
  bool operator==(const Range&) const = default;
};
// googletest picks this up by argument-dependent lookup when a comparison fails; without it the
// message would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Break& b) {
  return os << "{" << b.kind << "," << b.position << "," << b.first << "," << b.last << "}";
}
std::ostream& operator<<(std::ostream& os, const Range& r) {
  return os << "{" << (r.titles ? "titles" : "area") << " sheet " << r.sheet << " rows "
            << r.first_row << "-" << r.last_row << " columns " << r.first_column << "-"
            << r.last_column << "}";
}

// Both lists are compared as vectors, so a right set of entries in the wrong order fails. Ranges
// follow the order of the names in the globals, and within one formula the order of its areas.
struct Expected {
  std::vector<Break> breaks;
  std::vector<Range> ranges;
};

struct PrintCase {
  const char* name;
  Biff version;
  std::vector<SheetLayout> sheets;
  // Records shared by the whole workbook. XTI numbers in the name formulas index the entries of
  // the ExternSheet8 record given here, so changing the order of those entries changes which sheet
  // a formula points to.
  Records globals;
  // An empty sheet yields no section and must have no entry here: three sheets with the middle one
  // empty take two entries.
  std::vector<Expected> sections;  // per section, in order
};
void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

SheetLayout Sheet(std::u16string name, Records extra = {}) {
  // The extra records go ahead of the cell, so page breaks are in the stream before the first cell
  // of the sheet.
  Records body = std::move(extra);
  // This one cell is what makes the sheet a section. A sheet built without it would vanish from
  // the result and shift the index of each section after it.
  body.push_back(fixture::Number(0, 0, 15, 1.0));
  return SheetLayout{std::move(name), body};
}
// Still counts in the workbook's own sheet numbering, though not among the sections. In the BIFF5
// case the sheet behind this one is number 2 for its names, but its ranges are expected with sheet
// 0.
SheetLayout EmptySheet(std::u16string name) { return SheetLayout{std::move(name), {}}; }

// One sheet; XTI 0 names it.
Records OneSheetGlobals(Records names) {
  // The entry reads book, first sheet, last sheet: book 0 is the workbook's own SUPBOOK and 0 to 0
  // its only sheet. Areas in the names passed in must therefore use XTI 0.
  Records globals = {OwnSupBook(1), ExternSheet8({{0, 0, 0}})};
  globals.insert(globals.end(), names.begin(), names.end());
  return globals;
}

class PrintRangeTest : public testing::TestWithParam<PrintCase> {};

TEST_P(PrintRangeTest, EachSectionGetsItsBreaksAndRanges) {
  const PrintCase& c = GetParam();
  // Starts at a value other than the expected 0, so the check below cannot pass unless the run has
  // stored a result.
  int32_t open = -1;
  // The number handed to RunView goes with the version of the workbook, 1438 for k8 and 1424 for
  // k5, so a case for a further version needs its own choice here.
  const std::vector<host::ViewSection> sections =
      fixture::RunView(fixture::ReferenceWorkbook(c.version, c.sheets, c.globals),
                       c.version == Biff::k8 ? 1438 : 1424, &open);
  ASSERT_EQ(open, 0);
  // Must stop the test on a mismatch, since the loop indexes the expected sections by the position
  // of the received ones.
  ASSERT_EQ(sections.size(), c.sections.size());
  for (std::size_t s = 0; s < sections.size(); ++s) {
    std::vector<Break> breaks;
    for (const host::ViewPageBreak& b : sections[s].page_breaks) {
      breaks.push_back(Break{b.kind, b.position, b.first, b.last});
    }
    std::vector<Range> ranges;
    for (const host::ViewPrintRange& r : sections[s].print_ranges) {
      // Range has no field for the last sheet, so this is the one place where a range spanning
      // several sheets would be noticed.
      EXPECT_EQ(r.last_sheet, r.sheet);
      ranges.push_back(
          Range{r.titles, r.sheet, r.first_row, r.last_row, r.first_column, r.last_column});
    }
    // Expectations that do not stop the test, so that one run reports the wrong breaks and the
    // wrong ranges of each section.
    EXPECT_EQ(breaks, c.sections[s].breaks) << "section " << s;
    EXPECT_EQ(ranges, c.sections[s].ranges) << "section " << s;
  }
}

// The 23 is the byte length of what follows the memory function: two areas of 11 bytes (a token
// byte, the XTI word and four words of rows and columns) and one byte for the union. Change an
// operand and this number has to follow. The areas are column 0 over all rows, then row 0 over all
// columns, and are expected as two title ranges in that order.
const Bytes kTitlesFormula = Cat(
    {fixture::MemFunc(23), Area3d8(0, 0, 65535, 0, 0), Area3d8(0, 0, 0, 0, 255), fixture::Union()});

// Breaks are expected horizontal first even where the vertical record stands first in the sheet.
// Counts and lengths larger than the data are cut to what is there: a count of 3 with one full
// entry and a stray word gives one break, and a formula declared as 22 bytes but holding an
// 11-byte area and 3 bytes more gives that one area. In both damaged formulas the titles name
// behind them must still arrive. BIFF5 break records hold no extent, so 0 to 255 and 0 to 65535
// are expected.
INSTANTIATE_TEST_SUITE_P(
    Workbooks, PrintRangeTest,
    testing::Values(
        PrintCase{"titles_with_memory_function_two_areas_and_union",
                  Biff::k8,
                  {Sheet(u"A")},
                  OneSheetGlobals({BuiltInName8(kPrintTitles, 1, kTitlesFormula)}),
                  {{{}, {{true, 0, 0, kWhole, 0, 0}, {true, 0, 0, 0, 0, kWhole}}}}},
        PrintCase{
            "whole_columns_and_whole_rows",
            Biff::k8,
            {Sheet(u"A")},
            OneSheetGlobals({BuiltInName8(kPrintArea, 1,
                                          Cat({Area3d8(0, 0, 65535, 1, 2), Area3d8(0, 3, 4, 0, 255),
                                               fixture::Union()}))}),
            {{{}, {{false, 0, 0, kWhole, 1, 2}, {false, 0, 3, 4, 0, kWhole}}}}},
        PrintCase{"three_sheets_each_with_its_own_area",
                  Biff::k8,
                  {Sheet(u"A"), Sheet(u"B"), Sheet(u"C")},
                  {OwnSupBook(3), ExternSheet8({{0, 0, 0}, {0, 1, 1}, {0, 2, 2}}),
                   BuiltInName8(kPrintArea, 1, Area3d8(0, 0, 1, 0, 0)),
                   BuiltInName8(kPrintArea, 2, Area3d8(1, 1, 2, 0, 1)),
                   BuiltInName8(kPrintArea, 3, Area3d8(2, 2, 3, 0, 2))},
                  {{{}, {{false, 0, 0, 1, 0, 0}}},
                   {{}, {{false, 1, 1, 2, 0, 1}}},
                   {{}, {{false, 2, 2, 3, 0, 2}}}}},
        PrintCase{"a_single_cell_goes_out_as_first_and_last",
                  Biff::k8,
                  {Sheet(u"A")},
                  OneSheetGlobals({BuiltInName8(kPrintArea, 1, Ref3d8(0, 7, 3))}),
                  {{{}, {{false, 0, 7, 7, 3, 3}}}}},
        PrintCase{"names_not_built_in_or_of_other_codes_are_passed_over",
                  Biff::k8,
                  {Sheet(u"A")},
                  OneSheetGlobals({fixture::UserName8(Area3d8(0, 0, 0, 0, 0)),
                                   BuiltInName8(5, 1, Area3d8(0, 1, 1, 1, 1)),
                                   BuiltInName8(kPrintArea, 1, Area3d8(0, 2, 2, 2, 2))}),
                  {{{}, {{false, 0, 2, 2, 2, 2}}}}},
        PrintCase{"an_unknown_token_ends_that_formula_only",
                  Biff::k8,
                  {Sheet(u"A")},
                  OneSheetGlobals({BuiltInName8(kPrintArea, 1,
                                                Cat({Area3d8(0, 1, 2, 1, 2), U8(0x17), U8(0),
                                                     Area3d8(0, 5, 6, 5, 6)})),
                                   BuiltInName8(kPrintTitles, 1, Area3d8(0, 0, 0, 0, 255))}),
                  {{{}, {{false, 0, 1, 2, 1, 2}, {true, 0, 0, 0, 0, kWhole}}}}},
        PrintCase{"a_formula_cut_by_its_record_sends_what_fits",
                  Biff::k8,
                  {Sheet(u"A")},
                  OneSheetGlobals({rec(fixture::kIdName,
                                       Cat({U16(0x0020), U8(0), U8(1), U16(22), U16(0), U16(1),
                                            fixture::Fill(4), U8(0), U8(kPrintArea),
                                            Area3d8(0, 1, 1, 1, 1), U8(0x3B), U16(0)})),
                                   BuiltInName8(kPrintTitles, 1, Area3d8(0, 0, 0, 0, 255))}),
                  {{{}, {{false, 0, 1, 1, 1, 1}, {true, 0, 0, 0, 0, kWhole}}}}},
        PrintCase{"a_built_in_name_of_16_bit_characters",
                  Biff::k8,
                  {Sheet(u"A")},
                  OneSheetGlobals({BuiltInName8(kPrintArea, 1, Area3d8(0, 0, 9, 0, 3), true)}),
                  {{{}, {{false, 0, 0, 9, 0, 3}}}}},
        PrintCase{
            "another_workbooks_sheet_is_never_this_one",
            Biff::k8,
            {Sheet(u"A")},
            {OwnSupBook(1), fixture::FileSupBook(), ExternSheet8({{1, 0, 0}, {0, 0, 0}}),
             BuiltInName8(kPrintArea, 1,
                          Cat({Area3d8(0, 4, 4, 4, 4), Area3d8(1, 5, 5, 5, 5), fixture::Union()}))},
            {{{}, {{false, 0, 5, 5, 5, 5}}}}},
        // Without a SUPBOOK of this workbook no XTI entry points into it,
        // whatever its book word says.
        PrintCase{
            "no_own_supbook_names_no_sheet",
            Biff::k8,
            {Sheet(u"A")},
            {ExternSheet8({{0xFFFF, 0, 0}}), BuiltInName8(kPrintArea, 1, Area3d8(0, 0, 9, 0, 3))},
            {{{}, {}}}},
        // Sheet2 is empty and no section: Sheet3 is section 1 and gets its
        // ranges with sheet word 1.
        PrintCase{
            "an_empty_sheet_before_the_named_one",
            Biff::k8,
            {Sheet(u"Sheet1"), EmptySheet(u"Sheet2"), Sheet(u"Sheet3")},
            {OwnSupBook(3), ExternSheet8({{0, 2, 2}}),
             BuiltInName8(kPrintArea, 3, Area3d8(0, 0, 3, 0, 13)),
             BuiltInName8(kPrintTitles, 3, kTitlesFormula)},
            {{{}, {}},
             {{},
              {{false, 1, 0, 3, 0, 13}, {true, 1, 0, kWhole, 0, 0}, {true, 1, 0, 0, 0, kWhole}}}}},
        PrintCase{"breaks_horizontal_before_vertical",
                  Biff::k8,
                  {Sheet(u"A", {fixture::PageBreaks8(kIdVPageBreaks, {{3, 0, 65535}}),
                                fixture::PageBreaks8(kIdHPageBreaks, {{5, 0, 255}, {0, 2, 9}})})},
                  OneSheetGlobals({}),
                  {{{{2, 4, 0, 255}, {2, kWhole, 2, 9}, {1, 2, 0, 65535}}, {}}}},
        PrintCase{
            "a_break_count_beyond_the_record",
            Biff::k8,
            {Sheet(u"A", {rec(kIdHPageBreaks, Cat({U16(3), U16(5), U16(0), U16(255), U16(9)}))})},
            OneSheetGlobals({}),
            {{{{2, 4, 0, 255}}, {}}}},
        PrintCase{"breaks_and_ranges_of_a_biff5_workbook",
                  Biff::k5,
                  {EmptySheet(u"E"), Sheet(u"Tab 1", {fixture::PageBreaks5(kIdHPageBreaks, {5, 10}),
                                                      fixture::PageBreaks5(kIdVPageBreaks, {3})})},
                  {BuiltInName5(kPrintArea, 2, Area3d5(1, 1, 0, 23, 0, 9)),
                   BuiltInName5(kPrintTitles, 2,
                                Cat({Area3d5(1, 1, 0, 0x3FFF, 0, 0), fixture::Ref3d5(0, 1, 1)}))},
                  {{{{2, 4, 0, 255}, {2, 9, 0, 255}, {1, 2, 0, 65535}},
                    {{false, 0, 0, 23, 0, 9}, {true, 0, 0, kWhole, 0, 0}}}}},
        PrintCase{"a_biff5_break_count_beyond_the_record",
                  Biff::k5,
                  {Sheet(u"A", {rec(kIdHPageBreaks, Cat({U16(4), U16(5), U16(7)}))})},
                  {},
                  {{{{2, 4, 0, 255}, {2, 6, 0, 255}}, {}}}}),
    [](const testing::TestParamInfo<PrintCase>& param) { return std::string(param.param.name); });

}  // namespace

namespace {

// A very long sheet is cut to its print area: LastRow above 50000 and more
// than 1000 rows beyond the area's largest last row. The sheet's cells
// stand at column 0 of the rows listed, with one more at column 3 of row 0,
// so that every row has positions right of its last cell. A sheet cut to
// row K gives exactly what the same sheet with its rows beyond K removed
// gives: the same cells, the same empty positions (the last kept row padded
// to the last column) and no row beyond K.
struct CutCase {
  const char* name;
  // Row 0 is written whether listed or not. The others are written in the order given, and the
  // expected rows are compared in order too.
  std::vector<uint16_t> rows;  // rows of the sheet's column-0 cells
  fixture::Bytes area;         // the Print_Area formula
  std::vector<uint32_t> sent;  // rows of the column-0 value cells the host receives
  // The last row sent plus one, as rows count from 0. It follows the last cell kept and not the
  // end of the area: an area down to row 30000 over cells in rows 0 and 20000 gives 20001.
  uint32_t rows_ended;         // rows the host sees ended
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class LongSheetCutTest : public testing::TestWithParam<CutCase> {};

std::vector<host::ViewSection> ViewOfLongSheet(const std::vector<uint16_t>& rows,
                                               const Bytes& area) {
  // The cell at column 3 makes the sheet four columns wide, which the count of positions in the
  // test relies on. It sits in row 0, so no cut removes it and the trimmed sheet has the same
  // width.
  Records body = {fixture::Number(0, 0, 15, 0), fixture::Number(0, 3, 15, 0.5)};
  for (uint16_t row : rows) {
    // Row 0 already has its cell, and a second one at the same position would upset the cell
    // counts. Each value equals its row number, so a cell delivered for the wrong row shows up in
    // the number as well.
    if (row != 0) body.push_back(fixture::Number(row, 0, 15, row));
  }
  return fixture::RunView(
      fixture::ReferenceWorkbook(Biff::k8, {SheetLayout{u"Long", body}},
                                 OneSheetGlobals({BuiltInName8(kPrintArea, 1, area)})),
      1438);
}

// The first half checks against the table, the second against a workbook that never held the
// dropped rows. In the cases without a cut both workbooks are the same, so there the table alone
// decides.
TEST_P(LongSheetCutTest, ACutSheetReadsAsTheSheetWithoutTheRowsBeyondTheCut) {
  const CutCase& c = GetParam();
  const std::vector<host::ViewSection> sections = ViewOfLongSheet(c.rows, c.area);
  ASSERT_EQ(sections.size(), 1u);
  std::vector<uint32_t> sent;
  for (const host::ViewCell& cell : sections[0].cells) {
    // Leaves out the cell at column 3 of row 0, which would otherwise list row 0 twice.
    if (cell.column == 0) sent.push_back(cell.row);
  }
  EXPECT_EQ(sent, c.sent);
  // With the sum below this pins the padding. For the cut at row 99, 100 rows of 4 columns are 400
  // positions; 3 hold cells (two in row 0, one in row 99), so 397 must be empty.
  EXPECT_EQ(sections[0].rows, c.rows_ended);
  // Every position of the rows ended is a cell or an empty position.
  EXPECT_EQ(sections[0].empty_cells + sections[0].cells.size(), 4u * c.rows_ended);

  std::vector<uint16_t> kept;
  for (uint16_t row : c.rows) {
    // The expected row count serves as the cut, so a wrong number in the table would also trim the
    // wrong rows here.
    if (row < c.rows_ended) kept.push_back(row);
  }
  // The same area is kept, yet no trimmed sheet in the table is cut again: its last row is at most
  // 50000 or within 1000 rows of the area's end.
  const std::vector<host::ViewSection> trimmed = ViewOfLongSheet(kept, c.area);
  ASSERT_EQ(trimmed.size(), 1u);
  EXPECT_EQ(sections[0].rows, trimmed[0].rows);
  EXPECT_EQ(sections[0].empty_cells, trimmed[0].empty_cells);
  // Stops the test on unequal sizes, because the loop below indexes both lists.
  ASSERT_EQ(sections[0].cells.size(), trimmed[0].cells.size());
  for (std::size_t i = 0; i < trimmed[0].cells.size(); ++i) {
    EXPECT_EQ(sections[0].cells[i].row, trimmed[0].cells[i].row) << i;
    EXPECT_EQ(sections[0].cells[i].column, trimmed[0].cells[i].column) << i;
    EXPECT_EQ(sections[0].cells[i].number, trimmed[0].cells[i].number) << i;
  }
}

// With the sheet ending at row 60000 either area alone would cause a cut. Taking the end at 99
// would lose the cell in row 20000, so keeping it shows that the larger end counts; the twin below
// swaps the areas to rule out a result that depends on the first or the last one.
const Bytes kTwoAreasLowFirst =
    Cat({Area3d8(0, 0, 99, 0, 3), Area3d8(0, 0, 30000, 0, 3), fixture::Union()});
const Bytes kTwoAreasHighFirst =
    Cat({Area3d8(0, 0, 30000, 0, 3), Area3d8(0, 0, 99, 0, 3), fixture::Union()});

// The cases sit on both sides of each limit. A last row of 50000 is not above 50000, so nothing is
// cut although the area ends at 99. From row 60000, an area ending at 59000 is exactly 1000 rows
// short and cuts nothing, while one ending at 58999 is 1001 short and does. The single cell in row
// 5 is far more than 1000 rows short and still cuts nothing.
INSTANTIATE_TEST_SUITE_P(
    Cuts, LongSheetCutTest,
    testing::Values(
        // Cut to row 99: rows 0 to 99, row 99 padded behind its cell.
        CutCase{"cut_to_an_area_ending_at_row_99",
                {0, 99, 100, 20000, 60000},
                Area3d8(0, 0, 99, 0, 3),
                {0, 99},
                100},
        CutCase{"not_cut_when_the_sheet_ends_at_row_50000",
                {0, 20000, 50000},
                Area3d8(0, 0, 99, 0, 3),
                {0, 20000, 50000},
                50001},
        CutCase{"not_cut_within_1000_rows_of_the_area",
                {0, 20000, 60000},
                Area3d8(0, 0, 59000, 0, 3),
                {0, 20000, 60000},
                60001},
        // Cut to row 58999, the area's last row holding a cell.
        CutCase{"cut_at_1001_rows_beyond_the_area",
                {0, 20000, 58999, 60000},
                Area3d8(0, 0, 58999, 0, 3),
                {0, 20000, 58999},
                59000},
        CutCase{"not_cut_under_whole_columns",
                {0, 20000, 60000},
                Area3d8(0, 0, 65535, 0, 3),
                {0, 20000, 60000},
                60001},
        CutCase{"a_single_cell_area_cuts_nothing",
                {0, 20000, 60000},
                fixture::Ref3d8(0, 5, 0),
                {0, 20000, 60000},
                60001},
        // Cut to row 30000, the larger of the two areas' ends, in either
        // order: row 20000 keeps its cell, and the sheet ends there.
        CutCase{
            "two_areas_the_lower_first", {0, 20000, 60000}, kTwoAreasLowFirst, {0, 20000}, 20001},
        CutCase{"two_areas_the_higher_first",
                {0, 20000, 60000},
                kTwoAreasHighFirst,
                {0, 20000},
                20001}),
    [](const testing::TestParamInfo<CutCase>& param) { return std::string(param.param.name); });

}  // namespace
