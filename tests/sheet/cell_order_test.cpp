// Sheets whose cell records are not in (row, column) order: a range of
// blanks laid out first and the values written after it, the cells of a row
// after those of later rows, a cell after one right of it in its row. Every
// cell reaches the host at its position, in grid order; of two records for
// one position the later holds, but a blank never replaces a value. Stopping
// at every position and resuming, with the position copied out and back in
// and with the cell index built again, sends what one read sends. A sheet in
// order never builds the index.
//
// Expectations are the content reads' calls in the short form of
// tests/support/grid_run.h: "V15 i7" a value cell of XF 15 holding 7, "B20"
// a blank cell of XF 20, "E15" an empty cell with style 15, "R255" a row end
// with its height, "C4" a checkpoint, "P" a padding cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "filter/frame/base/open_state.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/walker/extent_scan.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/filter_run.h"
#include "tests/support/grid_run.h"

namespace {

using namespace grid_run;
using fixture::Records;
using fixture::RkInt;
using testing_support::FilterRun;

struct OrderCase {
  const char* name;
  std::vector<Records> sheets;
  std::vector<std::string> expected;  // per section
  Records globals = {};
};

// The XF records of a workbook whose sheets use XF 0 to 20.
Records TwentyOneXfs() { return Records(21, fixture::rec(0x00E0, fixture::Fill(20))); }

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

std::vector<OrderCase> OrderCases() {
  return {
      // Blanks for the whole range first: the values after them take their
      // positions, the rest stay blank.
      {"leading_blank_run_then_values",
       {{fixture::MulBlank(0, 0, {20, 20}), fixture::MulBlank(1, 0, {20, 20}), RkAt(1, 1, 2),
         RkAt(0, 0, 1)}},
       {"Q0-255 V15 i1 C4 B20 R255 C4 B20 C4 V15 i2 R255 C4 C2"}},
      // Rows written last to first; the next sheet, in order, reads as usual.
      {"rows_out_of_order",
       {{RkAt(2, 0, 3), RkAt(0, 0, 1), RkAt(1, 0, 2)}, {RkAt(0, 0, 7)}},
       {"Q0-255 V15 i1 R255 C4 V15 i2 R255 C4 V15 i3 R255 C4 C3", "Q0-255 V15 i7 R255 C4 C2"}},
      // Within a row, a cell after one right of it, also behind a MULRK.
      {"columns_out_of_order_within_a_row",
       {{RkAt(0, 3, 4), fixture::MulRk(0, 1, {{15, RkInt(2)}, {15, RkInt(3)}}), RkAt(0, 0, 1)}},
       {"Q0-255 V15 i1 C4 V15 i2 C4 V15 i3 C4 V15 i4 R255 C4 C2"}},
      // Two records for a position: A1 value then value (the later holds),
      // B1 value then blank, C1 blank then value (the value holds), D1
      // blank then blank (the later holds).
      {"two_records_for_one_position",
       {{RkAt(0, 0, 1), RkAt(0, 1, 2), fixture::MulBlank(0, 2, {20, 20}), RkAt(0, 0, 9),
         fixture::Blank(0, 1, 20), RkAt(0, 2, 3), fixture::Blank(0, 3, 21)}},
       {"Q0-255 V15 i9 C4 V15 i2 C4 V15 i3 C4 B21 R255 C4 C2"}},
      // A ROW record behind cells of later rows still gives its row's
      // height, as a ROW record ahead of its row's cells does.
      {"row_record_behind_the_cells",
       {{RkAt(1, 0, 2), RkAt(0, 0, 1), fixture::Row(1, 0, 1, 400)}},
       {"Q0-255 V15 i1 R255 C4 V15 i2 R400 C4 C2"}},
      // Hidden rows (height 0) whose ROW records stand behind later cells.
      {"hidden_rows_behind_the_cells",
       {{RkAt(3, 0, 4), RkAt(0, 0, 1), fixture::Row(1, 0, 1, 0), fixture::Row(2, 0, 1, 0),
         RkAt(1, 0, 2), RkAt(2, 0, 3)}},
       {"Q0-255 V15 i1 R255 C4 V15 i2 R0 C4 V15 i3 R0 C4 V15 i4 R255 C4 C2"}},
      // Rows written last to first, and the ROW records of hidden rows 2 to
      // 4 behind every cell: the rows' hidden state comes from the index
      // build, also where the index is built again.
      {"hidden_rows_behind_every_cell",
       {{RkAt(5, 0, 6), RkAt(4, 0, 5), RkAt(3, 0, 4), RkAt(2, 0, 3), RkAt(1, 0, 2), RkAt(0, 0, 1),
         fixture::Row(2, 0, 1, 0), fixture::Row(3, 0, 1, 0), fixture::Row(4, 0, 1, 0)}},
       {"Q0-255 V15 i1 R255 C4 V15 i2 R255 C4 V15 i3 R0 C4 V15 i4 R0 C4 V15 i5 R0 C4 V15 i6 R255 "
        "C4 C2"}},
      // A hidden row's ROW record ahead of cells written last to first, and
      // the ROW records of hidden rows 2 to 4 behind them: the row ahead
      // stays hidden when the rows behind join it.
      {"hidden_row_ahead_and_hidden_rows_behind",
       {{fixture::Row(1, 0, 1, 0), RkAt(5, 0, 6), RkAt(4, 0, 5), RkAt(3, 0, 4), RkAt(2, 0, 3),
         RkAt(1, 0, 2), RkAt(0, 0, 1), fixture::Row(2, 0, 1, 0), fixture::Row(3, 0, 1, 0),
         fixture::Row(4, 0, 1, 0)}},
       {"Q0-255 V15 i1 R255 C4 V15 i2 R0 C4 V15 i3 R0 C4 V15 i4 R0 C4 V15 i5 R0 C4 V15 i6 R255 C4 "
        "C2"}},
      // The same with row 0 hidden ahead of the cells, rows 2 to 4 behind:
      // row 1 between them stays visible.
      {"hidden_row_0_ahead_and_hidden_rows_behind",
       {{fixture::Row(0, 0, 1, 0), RkAt(5, 0, 6), RkAt(4, 0, 5), RkAt(3, 0, 4), RkAt(2, 0, 3),
         RkAt(1, 0, 2), RkAt(0, 0, 1), fixture::Row(2, 0, 1, 0), fixture::Row(3, 0, 1, 0),
         fixture::Row(4, 0, 1, 0)}},
       {"Q0-255 V15 i1 R0 C4 V15 i2 R255 C4 V15 i3 R0 C4 V15 i4 R0 C4 V15 i5 R0 C4 V15 i6 R255 C4 "
        "C2"}},
      // BIFF2 cells written last to first, an IXFE only ahead of the last
      // one: a cell whose attributes name XF 63 takes the IXFE ahead of it
      // in the file, and where none stands ahead, the XF in effect when the
      // sheet's cells begin (0), whatever a cell delivered before it took.
      {"biff2_cells_without_an_ixfe_ahead",
       {{fixture::Integer2(2, 0, 3, 63), fixture::Integer2(1, 0, 2, 5), fixture::Ixfe(20),
         fixture::Integer2(0, 0, 1, 63)}},
       {"Q0-255 V20 i1 R255 C4 V5 i2 R255 C4 V0 i3 R255 C4 C2"},
       TwentyOneXfs()},
  };
}

class OrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(OrderTest, EveryCellAtItsPosition) {
  const OrderCase& c = GetParam();
  FilterRun run(Book(c.sheets, c.globals), Window(0, 255));
  EXPECT_EQ(RunFile(run), c.expected);
  EXPECT_FALSE(run.rec.aborted);
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
}

// Reads the open section to its end, stopping at every position: after each
// read the position is copied out and back in, and with `drop_index` the
// working cell index is freed before every other read. The content reads'
// calls in short form, without the window queries.
std::string ReadStoppingEverywhere(FilterRun& run, bool drop_index) {
  Tokens all;
  int32_t result = 0;
  for (int i = 0; i < 400 && result == 0 && !run.rec.aborted; ++i) {
    result = run.Read();
    if (run.proc->Data.HeaderRecordsDone == 0) {
      result = 0;
      continue;
    }
    const Tokens tokens = TokensOf(run.Calls());
    all.insert(all.end(), tokens.begin(), tokens.end());
    std::vector<uint8_t> data = SavedData(run.proc);
    if (drop_index && i % 2 == 0) xl::ReleaseCellIndex(run.proc);
    VwSetData(data.data(), run.proc);
  }
  return WithoutQueries(Text(all));
}

// Stopped at every position, the position copied out and back in, and the
// working index dropped before every other read (as where the saved
// position is restored after the index was freed): the same calls.
TEST_P(OrderTest, StoppingAtEveryPositionLosesAndRepeatsNothing) {
  const OrderCase& c = GetParam();
  for (bool rebuild : {false, true}) {
    FilterRun run(Book(c.sheets, c.globals), Window(0, 255, {host::CheckpointRule{4, 1, 1}}));
    InstallKeepers(run);
    ASSERT_EQ(run.Open(1438), 0);
    std::vector<std::string> sections;
    for (std::size_t s = 0; s < c.expected.size(); ++s) {
      ASSERT_EQ(run.Section(), 0);
      sections.push_back(ReadStoppingEverywhere(run, rebuild));
    }
    std::vector<std::string> expected;
    for (const std::string& e : c.expected) expected.push_back(WithoutQueries(e));
    EXPECT_EQ(sections, expected) << (rebuild ? "with the index built again" : "");
    EXPECT_FALSE(run.rec.aborted);
  }
}

// Hidden rows whose ROW records stand behind every cell: a host that stops
// at every position and goes on in the same instance (the position copied
// out and back in, the index kept) sees every hidden row as one read shows
// it. The rows' hidden state comes from the index build, not from the
// resume words of a walk in file order.
TEST(OrderResumeTest, HiddenRowsBehindEveryCellStayHiddenAcrossStops) {
  Records sheet;
  for (int r = 5; r >= 0; --r) sheet.push_back(RkAt(static_cast<uint16_t>(r), 0, r + 1));
  for (uint16_t r = 2; r <= 4; ++r) sheet.push_back(fixture::Row(r, 0, 1, 0));
  const std::string plain =
      "Q0-255 V15 i1 R255 C4 V15 i2 R255 C4 V15 i3 R0 C4 V15 i4 R0 C4 V15 i5 R0 C4 V15 i6 R255 C4 "
      "C2";
  FilterRun whole(Book({sheet}), Window(0, 255));
  ASSERT_EQ(RunFile(whole), std::vector<std::string>{plain});

  FilterRun run(Book({sheet}), Window(0, 255, {host::CheckpointRule{4, 1, 1}}));
  InstallKeepers(run);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(ReadStoppingEverywhere(run, false), WithoutQueries(plain));
}

INSTANTIATE_TEST_SUITE_P(Sheets, OrderTest, testing::ValuesIn(OrderCases()),
                         [](const testing::TestParamInfo<OrderCase>& param) {
                           return std::string(param.param.name);
                         });

// Stopped after its first cell: a sheet in order holds no index and reads
// its records as they come; a sheet out of order holds one until its end.
TEST(OrderIndexTest, OnlyASheetOutOfOrderBuildsTheIndexAndItsEndFreesIt) {
  struct Case {
    Records sheet;
    uint16_t order;
    bool indexed;
  };
  const Case cases[] = {
      {{fixture::MulBlank(0, 0, {20, 20}), RkAt(0, 2, 2), RkAt(1, 0, 3)}, xl::kCellsInOrder, false},
      {{RkAt(0, 1, 2), RkAt(0, 0, 1)}, xl::kCellsOutOfOrder, true},
  };
  for (const Case& c : cases) {
    FilterRun run(Book({c.sheet}), Window(0, 255, {host::CheckpointRule{4, 1, 1}}));
    ASSERT_EQ(run.Open(1438), 0);
    ASSERT_EQ(run.Section(), 0);
    int32_t result = 0;
    do {
      result = run.Read();
    } while (result == 0 && run.proc->Data.HeaderRecordsDone == 0);
    ASSERT_EQ(result, 0) << "stopped after the first cell";
    EXPECT_EQ(run.proc->Data.CellOrder, c.order);
    EXPECT_EQ(run.proc->Work.CellIndexBlock != nullptr, c.indexed);
    while (result == 0) result = run.Read();
    EXPECT_EQ(run.proc->Work.CellIndexBlock, nullptr) << "freed at the sheet's end";
  }
}

}  // namespace
