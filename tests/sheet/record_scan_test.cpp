// The sheet record scan as the host sees it: what lies between the cell
// records (ROW records, drawing records, embedded chart substreams, records
// of no concern to the grid) is taken in or passed over without disturbing
// the grid; blank cells beyond the sheet's used rows; cell records behind the
// cursor or beyond the grid; records too short for their fields; the end of
// the data inside a sheet.
//
// Expectations are the content reads' calls in the short form of
// tests/support/grid_run.h: "Q0-255" the window query, "V15 i7" a value
// cell of XF 15 holding 7, "E15" an empty cell with style 15, "B20" a blank
// cell of XF 20, "R255" a row end with its height, "C4" a checkpoint, "P" a
// padding cell, "ABORT1" SoAbort(1).
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "core/common/vw_entry.h"
#include "filter/frame/base/xl_proc.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/filter_run.h"
#include "tests/support/grid_run.h"

namespace {

using namespace grid_run;
using fixture::Biff;
using fixture::BofType;
using fixture::Cat;
using fixture::Fill;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::RkInt;
using fixture::U16;
using fixture::U8;
using testing_support::FilterRun;

// ---------------------------------------------------------------------------
// Records between and around the cells.

struct ScanCase {
  const char* name;
  std::vector<Records> sheets;
  std::vector<std::string> expected;  // per section
  uint32_t open_flags = 0;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

// A record whose payload is a whole RK record (header and all) at (0, 1):
// read as a cell it would put 9 there.
Record RecordHoldingACell(uint16_t id) {
  const Record inner = fixture::Rk(0, 1, 15, RkInt(9));
  return rec(
      id, Cat({fixture::Header(inner.id, static_cast<uint16_t>(inner.data.size())), inner.data}));
}

std::vector<ScanCase> ScanCases() {
  // Rows 0 and 1 of two cells each; row 2 holds only blank cells.
  const std::vector<Records> blank_last_row = {{RkAt(0, 0, 1), RkAt(0, 1, 2), RkAt(1, 0, 3),
                                                fixture::Blank(2, 0, 20),
                                                fixture::Blank(2, 1, 21)}};
  return {
      // ROW records met between the cells: their heights end their rows and
      // a row's XF styles its empty positions.
      {"row_records_between_cells",
       {{fixture::RowFormatted(0, 300, 0, 0), RkAt(0, 0, 0), RkAt(0, 1, 1),
         fixture::RowFormatted(2, 500, 0x80, 20), RkAt(2, 1, 21)}},
       {"Q0-255 V15 i0 C4 V15 i1 R300 C4 E15 C4 E15 R255 C4 E20 C4 V15 i21 R500 C4 C2"}},
      // IXFE, unknown records (one empty, one holding a cell record's
      // bytes), a stray STRING, a comment OBJ and a drawing record are passed over.
      {"other_records_are_passed_over",
       {{RkAt(0, 0, 1), fixture::Ixfe(5), rec(0x1234, Fill(7, 3)), rec(0x00AB),
         RecordHoldingACell(0x00EF), fixture::String8("zz"), fixture::Obj8(0x19),
         fixture::MsoDrawingEmpty(), RkAt(0, 1, 2)}},
       {"Q0-255 V15 i1 C4 V15 i2 R255 C4 C2"}},
      // Blank cells not counted in the used range (open flag): row 1 is the
      // last row; the blank at (2, 0), read while row 1 was open, leaves the
      // rest of row 1 and itself unsent but counted; once row 2 has begun
      // the remaining blank is dropped, and the sheet ends there.
      {"blanks_beyond_the_used_rows",
       blank_last_row,
       {"Q0-255 V15 i1 C4 V15 i2 R255 C4 V15 i3 C4 R255 C4 C4 R255 P C4 C2"},
       kFilterFlagSkipBlankExtents},
      // Counted, the same blanks are cells of the last row.
      {"blanks_in_the_used_rows",
       blank_last_row,
       {"Q0-255 V15 i1 C4 V15 i2 R255 C4 V15 i3 C4 E15 R255 C4 B20 C4 B21 R255 C4 C2"}},
      // Behind the last used row only ROW records and blank cells: dropped
      // up to the sheet's EOF, and the next sheet is read as usual.
      {"blank_rows_dropped_up_to_the_end_of_the_sheet",
       {{RkAt(0, 0, 1), RkAt(0, 1, 2), fixture::Row(1, 0, 1), fixture::Blank(1, 0, 20),
         fixture::MulBlank(2, 0, {21, 22}), fixture::Row(3, 0, 2), fixture::Blank(3, 1, 23)},
        {RkAt(0, 0, 7)}},
       {"Q0-255 V15 i1 C4 V15 i2 R255 C4 C3", "Q0-255 V15 i7 R255 C4 C2"},
       kFilterFlagSkipBlankExtents},
      // Cell records behind the cursor (out of order, or a second record for
      // a position already delivered) are delivered at their positions, each
      // position once, the later of two records holding
      // (cell_order_test.cpp has the cases).
      {"cells_behind_the_cursor",
       {{RkAt(0, 1, 2), RkAt(0, 0, 1), RkAt(0, 1, 9), RkAt(1, 0, 10)}},
       {"Q0-255 V15 i1 C4 V15 i9 R255 C4 V15 i10 C4 R255 P C4 C2"}},
      // A column beyond the grid's 257 columns is no part of the sheet.
      {"column_beyond_the_grid",
       {{RkAt(0, 0, 1), RkAt(0, 300, 9), RkAt(0, 1, 2)}},
       {"Q0-255 V15 i1 C4 V15 i2 R255 C4 C2"}},
  };
}

class ScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, SectionsAsExpected) {
  const ScanCase& c = GetParam();
  FilterRun run(Book(c.sheets), Window(0, 255));
  Drive drive;
  drive.open_flags = c.open_flags;
  EXPECT_EQ(RunFile(run, drive), c.expected);
  EXPECT_FALSE(run.rec.aborted);
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
}

INSTANTIATE_TEST_SUITE_P(Sheets, ScanTest, testing::ValuesIn(ScanCases()),
                         [](const testing::TestParamInfo<ScanCase>& param) {
                           return std::string(param.param.name);
                         });

// ---------------------------------------------------------------------------
// Records too short for what their cell needs: passed over whole, their
// position an empty one, the records behind them read as usual.

struct ShortCase {
  const char* name;
  Record record;  // at (0, 1), between cells at (0, 0) and (0, 2)
};

void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.name; }

Record Cut(Record record, std::size_t bytes) {
  record.data.resize(record.data.size() - bytes);
  return record;
}

class ShortRecordTest : public testing::TestWithParam<ShortCase> {};

TEST_P(ShortRecordTest, PassedOverAsAnEmptyPosition) {
  const ShortCase& c = GetParam();
  FilterRun run(Book({{RkAt(0, 0, 1), c.record, RkAt(0, 2, 3)}}), Window(0, 255));
  EXPECT_EQ(RunFile(run), (std::vector<std::string>{"Q0-255 V15 i1 C4 E15 C4 V15 i3 R255 C4 C2"}));
  EXPECT_FALSE(run.rec.aborted);
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Records, ShortRecordTest,
    testing::Values(ShortCase{"number_of_row_and_column_only", rec(0x0203, Cat({U16(0), U16(1)}))},
                    ShortCase{"number_one_byte_short", Cut(fixture::Number(0, 1, 15, 2.0), 1)},
                    ShortCase{"number_of_two_bytes", rec(0x0203, U16(0))},
                    ShortCase{"number_empty", rec(0x0203)},
                    ShortCase{"rk_one_byte_short", Cut(fixture::Rk(0, 1, 15, RkInt(9)), 1)},
                    ShortCase{"rk_without_value", rec(0x027E, Cat({U16(0), U16(1), U16(15)}))},
                    ShortCase{"boolerr_without_flag", Cut(fixture::BoolErr(0, 1, 15, 1), 1)},
                    ShortCase{"formula_result_cut",
                              rec(0x0006, Cat({U16(0), U16(1), U16(15), Fill(7)}))},
                    ShortCase{"labelsst_index_cut", Cut(fixture::LabelSst(0, 1, 15, 0), 1)},
                    ShortCase{"label_without_length", rec(0x0204, Cat({U16(0), U16(1), U16(15)}))},
                    ShortCase{"blank_without_xf", rec(0x0201, Cat({U16(0), U16(1), U8(15)}))},
                    ShortCase{"mulrk_without_entry", rec(0x00BD, Cat({U16(0), U16(1), U16(1)}))},
                    ShortCase{"mulrk_with_part_of_an_entry",
                              rec(0x00BD, Cat({U16(0), U16(1), U16(15), Fill(3), U16(1)}))},
                    ShortCase{"mulblank_without_entry", rec(0x00BE, Cat({U16(0), U16(1), U16(1)}))},
                    ShortCase{"mulblank_with_half_an_entry",
                              rec(0x00BE, Cat({U16(0), U16(1), U8(15), U16(1)}))}),
    [](const testing::TestParamInfo<ShortCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------
// Cell records around the reader's buffer end: one lying whole in the buffer
// is made pending straight from it, one across the end through the record
// loop; both must give the grid the same cell. Rows of an RK, a MULRK, a
// MULBLANK and a BLANK record (60 bytes), led by a record of each length
// from 0 to 59 behind the first cell, put every byte of a row at the
// buffer's end once; 400 rows reach past it.

TEST(BufferEndScanTest, CellsOnBothSidesOfTheBufferEndAreDeliveredOnce) {
  constexpr int kRows = 400;
  std::string expected_rows;
  for (int r = 0; r < kRows; ++r) {
    const std::string a = std::to_string(3 * r), b = std::to_string(3 * r + 1),
                      c = std::to_string(3 * r + 2);
    expected_rows +=
        " V15 i" + a + " C4 V15 i" + b + " C4 V15 i" + c + " C4 B20 C4 B21 C4 B22 R255 C4";
  }
  for (uint16_t lead = 0; lead < 60; ++lead) {
    Records sheet;
    for (uint16_t r = 0; r < kRows; ++r) {
      const int32_t v = 3 * r;
      sheet.push_back(RkAt(r, 0, v));
      if (r == 0) sheet.push_back(rec(0x1234, Fill(lead)));
      sheet.push_back(fixture::MulRk(r, 1, {{15, RkInt(v + 1)}, {15, RkInt(v + 2)}}));
      sheet.push_back(fixture::MulBlank(r, 3, {20, 21}));
      sheet.push_back(fixture::Blank(r, 5, 22));
    }
    FilterRun run(Book({sheet}), Window(0, 255));
    EXPECT_EQ(RunFile(run), (std::vector<std::string>{"Q0-255" + expected_rows + " C2"}))
        << "lead of " << lead << " bytes";
    EXPECT_FALSE(run.rec.aborted);
  }
}

// ---------------------------------------------------------------------------
// Dense rows, whose next record is a cell at the cursor itself, in windows
// that start at, right of and inside a row's first cells, with the host
// stopping the read after every cell or every other one: each wanted
// position once, whatever the window and the stops. Row 1 starts at column
// 2, behind empty positions; MULRK entries stand amid single cells.

TEST(DenseRowScanTest, EachPositionOnceWhateverTheWindowAndTheStops) {
  const Records sheet = {RkAt(0, 0, 1),
                         RkAt(0, 1, 2),
                         fixture::MulRk(0, 2, {{15, RkInt(3)}, {15, RkInt(4)}}),
                         RkAt(0, 4, 5),
                         RkAt(1, 2, 6),
                         RkAt(1, 3, 7),
                         RkAt(2, 0, 8),
                         fixture::MulRk(2, 1, {{15, RkInt(9)}, {15, RkInt(10)}}),
                         RkAt(2, 3, 11)};
  struct Case {
    uint16_t first;
    uint16_t last;
    std::string expected;  // without a stop; each read begins with the window query
  };
  const Case cases[] = {
      {0, 255,
       "Q0-255 V15 i1 C4 V15 i2 C4 V15 i3 C4 V15 i4 C4 V15 i5 R255 C4 E15 C4 E15 C4 V15 i6 C4 "
       "V15 i7 C4 E15 R255 C4 V15 i8 C4 V15 i9 C4 V15 i10 C4 V15 i11 C4 R255 P C4 C2"},
      {2, 4,
       "Q2-4 V15 i3 C4 V15 i4 C4 V15 i5 R255 C4 V15 i6 C4 V15 i7 C4 E15 R255 C4 V15 i10 C4 "
       "V15 i11 C4 R255 P C4 C2"},
      {3, 3, "Q3-3 V15 i4 R255 C4 V15 i7 R255 C4 V15 i11 R255 C4 C2"},
  };
  for (const Case& c : cases) {
    const std::string query = c.expected.substr(0, c.expected.find(' '));
    for (const uint32_t stop_every : {0u, 1u, 2u}) {
      std::vector<host::CheckpointRule> rules;
      if (stop_every != 0) rules.push_back(host::CheckpointRule{4, stop_every, 1});
      FilterRun run(Book({sheet}), Window(c.first, c.last, rules));
      const std::vector<std::string> sections = RunFile(run);
      ASSERT_EQ(sections.size(), 1u);
      // The reads after a stop begin with their own query.
      std::string text = sections[0];
      for (std::size_t at = text.find(" " + query); at != std::string::npos;
           at = text.find(" " + query)) {
        text.erase(at, query.size() + 1);
      }
      EXPECT_EQ(text, c.expected) << "window " << c.first << "-" << c.last << ", stop every "
                                  << stop_every;
      EXPECT_FALSE(run.rec.aborted);
    }
  }
}

// ---------------------------------------------------------------------------
// Embedded charts inside a worksheet's cells: the chart substream is passed
// over (its records are no cells of the sheet) and the chart is queued; it
// becomes a section after the last sheet, so that sheet ends the section
// (checkpoint 3), not the file.

Records Chart(double inner_number) {
  return fixture::Substream(
      Biff::k8, BofType::kChart,
      {rec(0x1001, U16(0)), fixture::Number(0, 1, 15, inner_number), rec(0x1002, Fill(16))});
}

Records Join(std::initializer_list<Records> parts) {
  Records out;
  for (const Records& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(EmbeddedChartScanTest, ChartsAreQueuedAndTheirRecordsPassedOver) {
  struct Case {
    const char* name;
    std::vector<Records> sheets;
    std::vector<std::string> expected;
    uint16_t queued;
    uint32_t open_flags = 0;
  };
  const Case cases[] = {
      {"one_chart",
       {Join({{RkAt(0, 0, 1)}, Chart(99.0), {RkAt(0, 1, 2)}})},
       {"Q0-255 V15 i1 C4 V15 i2 R255 C4 C3"},
       1},
      {"two_charts",
       {Join({{RkAt(0, 0, 1)}, Chart(98.0), Chart(99.0), {RkAt(0, 1, 2)}})},
       {"Q0-255 V15 i1 C4 V15 i2 R255 C4 C3"},
       2},
      // In a sheet whose cells are out of order the chart is queued all the
      // same, and the chart's own cell is none of the sheet's.
      {"chart_in_a_sheet_out_of_order",
       {Join({{RkAt(0, 1, 2)}, Chart(99.0), {RkAt(0, 0, 1)}})},
       {"Q0-255 V15 i1 C4 V15 i2 R255 C4 C3"},
       1},
      // A chart in the first of two sheets comes after the second.
      {"chart_in_the_first_sheet",
       {Join({{RkAt(0, 0, 1)}, Chart(99.0), {RkAt(0, 1, 2)}}), {RkAt(0, 0, 5)}},
       {"Q0-255 V15 i1 C4 V15 i2 R255 C4 C3", "Q0-255 V15 i5 R255 C4 C3"},
       1},
      // Among blank cells dropped beyond the used rows (see
      // blanks_beyond_the_used_rows): the chart is queued all the same, its
      // cell is none of the sheet's, and the sheet's own blank and EOF
      // behind it end the sheet.
      {"chart_among_blanks_beyond_the_used_rows",
       {Join({{RkAt(0, 0, 1), RkAt(0, 1, 2), RkAt(1, 0, 3), fixture::Blank(2, 0, 20),
               fixture::Blank(2, 1, 21)},
              Chart(99.0),
              {fixture::Blank(2, 2, 22)}})},
       {"Q0-255 V15 i1 C4 V15 i2 R255 C4 V15 i3 C4 R255 C4 C4 R255 P C4 C3"},
       1,
       kFilterFlagSkipBlankExtents},
  };
  for (const Case& c : cases) {
    FilterRun run(Book(c.sheets), Window(0, 255));
    Drive drive;
    drive.open_flags = c.open_flags;
    drive.max_sections = c.sheets.size();
    EXPECT_EQ(RunFile(run, drive), c.expected) << c.name;
    EXPECT_EQ(run.proc->Data.EmbeddedChartCount, c.queued) << c.name;
    EXPECT_EQ(run.proc->Data.EmbeddedChartActive, 1)
        << c.name << ": the next section is the first chart";
    EXPECT_FALSE(run.rec.aborted) << c.name;
  }
}

// Every queued chart of a sheet is streamed in order after the sheet, each
// ending its section (C3) and the last one the file (C2): each chart passes
// over its own substream only, not the later charts of the sheet.
TEST(EmbeddedChartScanTest, EachChartEndsItsSectionAndTheLastTheFile) {
  for (const uint16_t charts : {1, 3, 300}) {
    Records sheet = {RkAt(0, 0, 1)};
    for (uint16_t i = 0; i < charts; ++i) sheet = Join({sheet, Chart(i)});
    sheet.push_back(RkAt(0, 1, 2));
    FilterRun run(Book({sheet}), Window(0, 255));
    Drive drive;
    drive.max_sections = 1u + charts + 1u;
    const std::vector<std::string> sections = RunFile(run, drive);
    ASSERT_EQ(sections.size(), 1u + charts) << charts;
    EXPECT_EQ(sections[0], "Q0-255 V15 i1 C4 V15 i2 R255 C4 C3") << charts;
    // Each chart section is one whole chart object and ends with its own
    // checkpoint: 3 while a chart follows, 2 after the last.
    for (uint16_t i = 1; i <= charts; ++i) {
      const std::string& chart = sections[i];
      const std::string end = i < charts ? " C3" : " C2";
      EXPECT_TRUE(chart.starts_with("SoChartObject(1040,0,0) ")) << charts << " " << i;
      EXPECT_TRUE(chart.ends_with("SoChartObject(1041,0,0)" + end)) << charts << " " << i;
      EXPECT_EQ(chart.find(" C3"), i < charts ? chart.size() - 3 : std::string::npos)
          << charts << " " << i;
    }
    EXPECT_EQ(run.proc->Data.EmbeddedChartNext, charts) << charts;
    EXPECT_FALSE(run.rec.aborted) << charts;
  }
}

// ---------------------------------------------------------------------------
// The end of the data inside a sheet (a single-sheet stream without its
// EOF): the sheet ends there as at its EOF, with the cells it holds, also
// when the end is met while blank cells beyond the sheet's rows are dropped
// or while an embedded chart substream is passed over (the chart then
// follows as a section, as it would after the EOF). Nothing is aborted.

TEST(EndOfDataScanTest, EndsTheSheetAsItsEofWould) {
  struct Case {
    const char* name;
    Records cells;
  };
  const Case cases[] = {
      // DIMENSIONS of a single-sheet stream give the grid rows 0 to 1 and
      // columns 0 to 2 (limits taken as the last indexes).
      {"after_the_cells",
       {fixture::Dimensions(Biff::k8, 0, 1, 0, 2), RkAt(0, 0, 1), RkAt(0, 1, 2)}},
      {"while_dropping_blank_rows",
       {fixture::Dimensions(Biff::k8, 0, 1, 0, 2), RkAt(0, 0, 1), RkAt(0, 1, 2), RkAt(0, 2, 3),
        RkAt(1, 0, 4), RkAt(1, 1, 5), RkAt(1, 2, 6), fixture::Blank(2, 0, 20),
        fixture::Blank(3, 0, 20)}},
      {"inside_an_embedded_chart",
       {fixture::Dimensions(Biff::k8, 0, 1, 0, 2), RkAt(0, 0, 1),
        fixture::Bof(Biff::k8, BofType::kChart), rec(0x1001, U16(0))}},
  };
  for (const Case& c : cases) {
    std::string texts[2];
    for (const bool cut : {true, false}) {
      Records records{fixture::Bof(Biff::k8, BofType::kWorksheet)};
      records.insert(records.end(), c.cells.begin(), c.cells.end());
      if (!cut) records.push_back(fixture::Eof());
      FilterRun run(fixture::Stream(records), Window(0, 255));
      InstallKeepers(run);
      ASSERT_EQ(run.Open(1438), 0) << c.name;
      ASSERT_EQ(run.proc->Data.LastRow, 1u) << c.name;
      ASSERT_EQ(run.proc->Data.LastColumn, 2u) << c.name;
      ASSERT_EQ(run.Section(), 0) << c.name;
      const std::vector<ContentRead> reads = ReadSection(run);
      ASSERT_EQ(reads.size(), 1u) << c.name;
      EXPECT_FALSE(run.rec.aborted) << c.name;
      texts[cut ? 0 : 1] = Text(reads[0].tokens);
    }
    EXPECT_EQ(texts[0], texts[1]) << c.name << ": the cut sheet reads as the whole one";
  }
}

}  // namespace
