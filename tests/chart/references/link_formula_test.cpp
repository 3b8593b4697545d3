// Link formulas: a formula's bytes in, the references, the result and the
// reader's place behind the record out, in BIFF8 and BIFF5 layouts.
#include "filter/chart/references/link_formula.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "filter/chart/references/sheet_numbering.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/sheet_kinds.h"
#include "filter/frame/base/xl_proc.h"
#include "tests/support/biff_writer_bytes.h"
#include "tests/support/test_instance.h"

namespace {

using fixture::Bytes;
using fixture::Cat;
using fixture::Fill;
using fixture::U16;
using fixture::U8;
using testing_support::TestInstance;

// Type of the record that wraps the formula. Its payload here starts straight at the formula
// length, without link or format fields in front, so ParseThing gets a cursor that already stands
// on the length.
constexpr uint16_t kAi = 0x1051;

// The workbook both versions read against: BOUNDSHEET positions 0 to 5 are
// a worksheet, an empty worksheet (no section), a worksheet, a module, a
// chart sheet and a worksheet; sections 0, 1, 2 and 3 are positions 0, 2,
// 4 and 5. The BIFF8 XTI entries: 0 -> position 2, 1 -> position 1, 2 ->
// position 5, 3 -> 0xFFFE (a deleted sheet), 4 -> position 0 of another
// workbook, 5 -> position 9 (beyond the directory).
constexpr uint8_t kKinds[] = {xl::kSheetWorksheet, xl::kSheetEmpty, xl::kSheetWorksheet,
                              xl::kSheetModule,    xl::kSheetChart, xl::kSheetWorksheet};
// Runs parallel to kXtiOwn: entry i of both describes one XTI, so the two must stay equally long.
constexpr uint16_t kXtiSheets[] = {2, 1, 5, 0xFFFE, 0, 9};
constexpr uint8_t kXtiOwn[] = {1, 1, 1, 1, 0, 1};

// Fills the instance by hand instead of opening a file. It returns void because ASSERT_TRUE can
// only be used in a void function. The BIFF5 cases get the XTI entries too, although their tokens
// carry BOUNDSHEET positions.
void SetUpWorkbook(XlProc* proc, uint16_t version, bool extern_sheet = true) {
  proc->Work.BiffVersion = version;
  proc->Data.BoundSheetCount = sizeof kKinds;
  for (uint32_t i = 0; i < sizeof kKinds; ++i) {
    // The directory is addressed by ordinals from 1, while formulas and XTI entries count
    // positions from 0: the chart sheet at position 4 is reserved as ordinal 5.
    ASSERT_TRUE(xl::ReserveSheet(i + 1, proc));
    xl::SetSheetKind(i + 1, kKinds[i], proc);
  }
  // Leaves the EXTERNSHEET fields as the new instance has them, for the case in which a BIFF8
  // index has no table to look in.
  if (!extern_sheet) return;
  proc->Data.ExternSheetPresent = 1;
  // sizeof gives the number of entries only because kXtiOwn holds bytes; the same on kXtiSheets
  // would give 12 instead of 6.
  proc->Data.ExternSheetCount = sizeof kXtiOwn;
  for (uint32_t i = 0; i < sizeof kXtiOwn; ++i) {
    proc->Data.ExternSheetMap[i] = kXtiSheets[i];
    proc->Data.ExternSheetOwnBook[i] = kXtiOwn[i];
  }
}

// Seven bytes, row before column. The top two bits of the column word are flags, so 0xC001 must
// come out as column 1.
Bytes Ref8(uint16_t xti, uint16_t row, uint16_t column) {
  return Cat({U8(0x3A), U16(xti), U16(row), U16(column)});
}
// Eleven bytes, both rows before both columns. The cut-token case puts this behind a 7-byte Ref8
// and sets the length to 7 + 6, so the area ends after 6 of its 11 bytes and must add nothing.
Bytes Area8(uint16_t xti, uint16_t r1, uint16_t r2, uint16_t c1, uint16_t c2) {
  return Cat({U8(0x3B), U16(xti), U16(r1), U16(r2), U16(c1), U16(c2)});
}
// BIFF5: an EXTERNSHEET index of -1 names this workbook.
Bytes Ref5(int16_t ixals, uint16_t sheet, uint16_t row, uint8_t column) {
  // Eighteen bytes; the sheet is written twice, as first and last of a span of one. In this layout
  // the flags sit in the row word, so 0xC007 must be read as row 7, and the column is a single
  // byte.
  return Cat({U8(0x3A), U16(static_cast<uint16_t>(ixals)), Fill(8), U16(sheet), U16(sheet),
              U16(row), U8(column)});
}
Bytes Area5(int16_t ixals, uint16_t s1, uint16_t s2, uint16_t r1, uint16_t r2, uint8_t c1,
            uint8_t c2) {
  // Twenty-one bytes. The BIFF5 cut case allows 17 + 1 + 10: a whole Ref5 of 18 and the first 10
  // bytes of this token.
  return Cat({U8(0x3B), U16(static_cast<uint16_t>(ixals)), Fill(8), U16(s1), U16(s2), U16(r1),
              U16(r2), U8(c1), U8(c2)});
}

// One expected cell. The sheet is a section number, not a position, and the column comes before
// the row, the reverse of the token builders: Ref8(0, 20000, 0xC001) is expected as {1, 1, 20000}.
struct Ref {
  uint32_t sheet, column, row;
  bool operator==(const Ref&) const = default;
};

struct FormulaCase {
  const char* name;
  uint16_t version;
  Bytes formula;  // the tokens
  // Signed so that -1 can stand for "as long as the tokens"; 0 and 500 are real lengths that
  // disagree with the bytes.
  int32_t cce;    // the formula length field; -1: the tokens' size
  uint16_t result;
  std::vector<Ref> refs;
  uint32_t count = 0;  // when refs is empty and many are expected: their number
  bool extern_sheet = true;
};
// Found by GoogleTest through argument-dependent lookup, so a failure shows the case name instead
// of a dump of the struct.
void PrintTo(const FormulaCase& c, std::ostream* os) { *os << c.name; }

class ParseThingTest : public testing::TestWithParam<FormulaCase> {};

TEST_P(ParseThingTest, ReferencesResultAndReaderPlace) {
  const FormulaCase& c = GetParam();
  const uint16_t cce =
      c.cce < 0 ? static_cast<uint16_t>(c.formula.size()) : static_cast<uint16_t>(c.cce);
  // These bytes belong to the record but not to the formula, so a reader that stops at the
  // formula's end is caught by the position check.
  const Bytes trailing = {0xEE, 0xEE, 0xEE};  // what follows the formula in the record
  const Bytes payload = Cat({U16(cce), c.formula, trailing});
  const Bytes after = Cat({U16(0x000A), U16(0)});
  // Type, size, payload, then the header of a next record. For a lone Ref8 the payload is 2 + 7 +
  // 3 = 12 bytes and the next record starts at 16.
  TestInstance t(Cat({U16(kAi), U16(static_cast<uint16_t>(payload.size())), payload, after}));
  SetUpWorkbook(t.proc, c.version, c.extern_sheet);

  xl::RecCursor cursor{};
  xl::OpenRecord(&cursor, t.proc);
  xl::ChartRefList list{};
  ASSERT_TRUE(xl::NewChartRefList(&list));
  xl::ChartRefRange range{};
  EXPECT_EQ(xl::ParseThing(&cursor, &range, &list, t.proc), c.result);
  // The 4 is the record header. This holds for walks that end early as well: an error token or a
  // wrong length must not leave the reader inside the record.
  EXPECT_EQ(xl::MyTell(nullptr, t.proc), 4 + payload.size()) << "the reader is behind the record";
  EXPECT_EQ(cursor.left, 0u);
  // Compares just the number for the 65536-cell cases. With no references and a count of 0 the
  // other branch runs and demands an empty list.
  if (c.refs.empty() && c.count != 0) {
    EXPECT_EQ(list.count, c.count);
  } else {
    std::vector<Ref> got;
    for (uint32_t i = 0; i < list.count; ++i) {
      // Copies up to count, not capacity, since a grown list may have room beyond its filled
      // entries.
      got.push_back(Ref{list.refs[i].sheet, list.refs[i].column, list.refs[i].row});
    }
    EXPECT_EQ(got, c.refs);
  }
  EXPECT_LE(list.count, list.capacity);
  xl::FreeChartRefList(&list);
  // The sheet directory SetUpWorkbook made (an open's close frees it).
  std::free(t.proc->Work.SheetKindTable);
  std::free(t.proc->Work.ChartSectionBits);
  std::free(t.proc->Work.SheetBofTable);
}

// The values Work.BiffVersion takes for the two layouts.
constexpr uint16_t k8 = 6;
constexpr uint16_t k5 = 5;

// Both ends are included: rows 0 to 69 give 70 references.
std::vector<Ref> Column(uint32_t sheet, uint32_t column, uint32_t first, uint32_t last) {
  std::vector<Ref> refs;
  for (uint32_t row = first; row <= last; ++row) refs.push_back(Ref{sheet, column, row});
  return refs;
}

// The result tells a lone area (kRefsOneArea) from a single cell or several tokens (kRefsMixed)
// and from nothing found (kRefsNone). Error tokens, and areas on a deleted sheet or beyond the
// directory, end the walk, so the Ref8 behind them must not appear; a cell on a deleted sheet, a
// sheet without a section or another workbook is skipped and the walk goes on. A BIFF5 area over
// positions 0 to 2 yields sections 0 and 1, as position 1 is the empty worksheet. Names become
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formulas, ParseThingTest,
    testing::Values(
        // XTI 0 names position 2, the second section: behind the empty worksheet.
        FormulaCase{"area_three_cells",
                    k8,
                    Area8(0, 1, 3, 1, 1),
                    -1,
                    xl::kRefsOneArea,
                    {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}}},
        FormulaCase{"cell_row_20000_column_flags",
                    k8,
                    Ref8(0, 20000, 0xC001),
                    -1,
                    xl::kRefsMixed,
                    {{1, 1, 20000}}},
        FormulaCase{"union_of_two_areas_in_order",
                    k8,
                    Cat({Area8(2, 0, 0, 0, 1), Area8(0, 4, 4, 2, 2), U8(0x10)}),
                    -1,
                    xl::kRefsMixed,
                    {{3, 0, 0}, {3, 1, 0}, {1, 2, 4}}},
        FormulaCase{"memory_function_entered",
                    k8,
                    Cat({U8(0x29), U16(21), Area8(0, 0, 0, 0, 0), Area8(2, 1, 1, 3, 3), U8(0x10)}),
                    -1,
                    xl::kRefsMixed,
                    {{1, 0, 0}, {3, 3, 1}}},
        FormulaCase{"cce_zero", k8, Area8(0, 0, 0, 0, 0), 0, xl::kRefsNone, {}},
        FormulaCase{"seventy_cells_grow_the_list", k8, Area8(0, 0, 69, 0, 0), -1, xl::kRefsOneArea,
                    Column(1, 0, 0, 69)},
        FormulaCase{
            "whole_column_is_65536", k8, Area8(0, 0, 65535, 4, 4), -1, xl::kRefsOneArea, {}, 65536},
        FormulaCase{"no_more_than_a_column_per_formula",
                    k8,
                    Cat({Area8(0, 0, 65535, 4, 4), Ref8(0, 7, 7)}),
                    -1,
                    xl::kRefsMixed,
                    {},
                    65536},
        FormulaCase{"error_reference_ends_the_walk",
                    k8,
                    Cat({Ref8(0, 1, 1), U8(0x3C), Fill(6), Ref8(0, 2, 2)}),
                    -1,
                    xl::kRefsMixed,
                    {{1, 1, 1}}},
        FormulaCase{"error_area_ends_the_walk",
                    k8,
                    Cat({U8(0x3D), Fill(10), Ref8(0, 2, 2)}),
                    -1,
                    xl::kRefsNone,
                    {}},
        FormulaCase{"sheet_that_is_no_section",
                    k8,
                    Cat({Ref8(1, 1, 1), Ref8(0, 2, 2)}),
                    -1,
                    xl::kRefsMixed,
                    {{1, 2, 2}}},
        FormulaCase{"deleted_sheet_area_ends_the_walk",
                    k8,
                    Cat({Area8(3, 0, 0, 0, 0), Ref8(0, 2, 2)}),
                    -1,
                    xl::kRefsNone,
                    {}},
        FormulaCase{"deleted_sheet_cell_adds_nothing",
                    k8,
                    Cat({Ref8(3, 0, 0), Ref8(0, 2, 2)}),
                    -1,
                    xl::kRefsMixed,
                    {{1, 2, 2}}},
        FormulaCase{"another_workbook_adds_nothing",
                    k8,
                    Cat({Area8(4, 0, 0, 0, 0), Ref8(4, 1, 1), Ref8(0, 2, 2)}),
                    -1,
                    xl::kRefsMixed,
                    {{1, 2, 2}}},
        FormulaCase{"beyond_the_directory_ends_the_walk",
                    k8,
                    Cat({Area8(5, 0, 0, 0, 0), Ref8(0, 2, 2)}),
                    -1,
                    xl::kRefsNone,
                    {}},
        FormulaCase{"index_beyond_the_xti_table",
                    k8,
                    Cat({Ref8(6, 0, 0), Area8(200, 0, 0, 0, 0), Ref8(2, 3, 3)}),
                    -1,
                    xl::kRefsMixed,
                    {{3, 3, 3}}},
        FormulaCase{"no_externsheet_adds_nothing",
                    k8,
                    Cat({Ref8(0, 0, 0), Area8(0, 0, 0, 0, 0)}),
                    -1,
                    xl::kRefsNone,
                    {},
                    0,
                    false},
        FormulaCase{"cce_beyond_the_record", k8, Ref8(0, 5, 5), 500, xl::kRefsMixed, {{1, 5, 5}}},
        FormulaCase{"token_cut_by_the_formula_end",
                    k8,
                    Cat({Ref8(0, 5, 5), Area8(0, 0, 9, 0, 0)}),
                    7 + 6,
                    xl::kRefsMixed,
                    {{1, 5, 5}}},
        FormulaCase{"cut_memory_function", k8, Cat({U8(0x29), U8(5)}), -1, xl::kRefsNone, {}},
        // BIFF5: the sheet fields are BOUNDSHEET positions.
        FormulaCase{"biff5_cell_on_last_sheet",
                    k5,
                    Ref5(-1, 5, 0xC007, 3),
                    -1,
                    xl::kRefsMixed,
                    {{3, 3, 7}}},
        FormulaCase{"biff5_area_over_sheets",
                    k5,
                    Area5(-1, 0, 2, 1, 2, 4, 4),
                    -1,
                    xl::kRefsOneArea,
                    {{0, 4, 1}, {0, 4, 2}, {1, 4, 1}, {1, 4, 2}}},
        FormulaCase{"biff5_another_workbook",
                    k5,
                    Cat({Area5(0, 0, 0, 0, 0, 0, 0), Ref5(2, 0, 0, 0), Ref5(-1, 2, 9, 9)}),
                    -1,
                    xl::kRefsMixed,
                    {{1, 9, 9}}},
        FormulaCase{"biff5_module_is_no_section", k5, Ref5(-1, 3, 1, 1), -1, xl::kRefsNone, {}},
        FormulaCase{"biff5_beyond_the_directory",
                    k5,
                    Area5(-1, 6, 0xFFFF, 0, 0, 0, 0),
                    -1,
                    xl::kRefsNone,
                    {}},
        FormulaCase{"biff5_cut_token",
                    k5,
                    Cat({Ref5(-1, 0, 1, 1), Area5(-1, 0, 0, 0, 0, 0, 0)}),
                    17 + 1 + 10,
                    xl::kRefsMixed,
                    {{0, 1, 1}}}),
    [](const testing::TestParamInfo<FormulaCase>& param) { return std::string(param.param.name); });

// The braces give three first bounds, then three last ones, with the column second in each group.
// Bounds are inclusive, so 0 to 255 counts as 256.
TEST(RangeSizeTest, CountsInSixtyFourBits) {
  EXPECT_EQ(xl::RangeSize({0, 0, 0, 0, 255, 255}), 65536u);
  EXPECT_EQ(xl::RangeSize({0, 0, 0, 0, 255, 65535}), 256u * 65536u);
  // Columns 3 to 2 must count as none; an unsigned 2 - 3 + 1 happens to give 0, but a wider gap
  // would wrap to a huge number.
  EXPECT_EQ(xl::RangeSize({0, 3, 0, 0, 2, 5}), 0u) << "a last column before the first";
  // Every extent is 2^32, already too large for 32 bits, and the product would be 2^96.
  EXPECT_EQ(xl::RangeSize({0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}), UINT64_MAX)
      << "a product past 64 bits saturates instead of wrapping";
}

}  // namespace
