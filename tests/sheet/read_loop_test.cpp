// The worksheet grid as the host receives it: row by row over the wanted
// columns, one position after another, each an empty cell with the row's or
// the column's style or a cell record's cell, each row ended with its
// height, a checkpoint after every counted position, and the end of the
// section (checkpoint 3) or of the file (checkpoint 2) with the rest of the
// last row padded. Also: merged ranges once per section, the host's window
// (narrow, beyond the sheet, empty, not answered), MULRK and MULBLANK records
// across the window's edges, sheets with drawing objects, the OLESIZE range,
// and stopping at a checkpoint and going on from the saved position.
//
// Each expectation is the list of calls of the content reads in the short
// form of tests/support/grid_run.h: "Q0-255" the window query, "V15 i7" a
// value cell of XF 15 holding the integer 7, "E15" an empty cell with style
// 15, "R255" the row end with its height, "C4" a checkpoint, "P" a padding
// cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/common/vw_entry.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "host/recording_host.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_formats.h"
#include "tests/support/filter_run.h"
#include "tests/support/grid_run.h"

namespace {

using namespace grid_run;
using fixture::Biff;
using fixture::Records;
using testing_support::FilterRun;

// A MULRK of XF 15 integers from `first_col` on.
fixture::Record MulRkInts(uint16_t row, uint16_t first_col, std::vector<int32_t> values) {
  std::vector<fixture::MulRkEntry> entries;
  for (int32_t v : values) entries.push_back({15, fixture::RkInt(v)});
  return fixture::MulRk(row, first_col, entries);
}

// ---------------------------------------------------------------------------
// The table: small workbooks, the host's window, and what each section's
// content reads send, worked out from the grid rules by hand.

struct GridCase {
  const char* name;
  std::vector<Records> sheets;
  uint16_t first = 0;
  uint16_t last = 255;
  std::vector<std::string> expected;  // per section
  Records globals{};
  uint32_t open_flags = 0;
  std::vector<host::CheckpointRule> rules{};
};

// Three empty positions in a row, each counted, none the row's last.
const std::string kThreeEmpty = "E15 C4 E15 C4 E15 C4";

std::vector<GridCase> GridCases() {
  // MULRK records over rows 0 and 1 and a cell in row 2; columns 0 to 4.
  const std::vector<Records> mulrk_rows = {
      {MulRkInts(0, 1, {1, 2, 3}), MulRkInts(1, 0, {10, 11, 12, 13, 14}), RkAt(2, 2, 22)}};
  // A row of a number, a MULBLANK over columns 1 to 3, and a cell below.
  const std::vector<Records> mulblank_row = {
      {RkAt(0, 0, 0), fixture::MulBlank(0, 1, {21, 22, 23}), RkAt(1, 3, 13)}};
  // Columns 0 to 3 in rows 0 and 1, a cell at (2, 1).
  const std::vector<Records> wide = {{RkAt(0, 0, 0), RkAt(0, 1, 1), RkAt(0, 2, 2), RkAt(0, 3, 3),
                                      RkAt(1, 0, 10), RkAt(1, 3, 13), RkAt(2, 1, 21)}};
  return {
      {"two_cells_in_one_row",
       {{RkAt(0, 0, 1), RkAt(0, 1, 2)}},
       0,
       255,
       {"Q0-255 V15 i1 C4 V15 i2 R255 C4 C2"}},
      // Positions without a cell record are empty cells with the column's
      // default style (XF 15 without COLINFO); the last row ends where the
      // sheet ends and its rest is padded.
      {"empty_positions_and_padding",
       {{RkAt(0, 2, 2), RkAt(2, 0, 20)}},
       0,
       255,
       {"Q0-255 E15 C4 E15 C4 V15 i2 R255 C4 E15 C4 E15 C4 E15 R255 C4 V15 i20 C4 R255 P C4 P C4 "
        "C2"}},
      // Column 1 has its style from COLINFO, row 2 its own from its ROW
      // record (which wins over the column's), rows 0 and 2 their heights.
      {"row_style_beats_column_style_and_heights",
       {{fixture::ColInfo(1, 1, 2320, 22), fixture::RowFormatted(0, 300, 0, 0),
         fixture::RowFormatted(2, 400, 0x80, 20), RkAt(0, 2, 2), RkAt(3, 0, 30)}},
       0,
       255,
       {"Q0-255 E15 C4 E22 C4 V15 i2 R300 C4 E15 C4 E22 C4 E15 R255 C4 E20 C4 E20 C4 E20 R400 C4 "
        "V15 i30 C4 R255 P C4 P C4 C2"}},
      // A ROW record among the cells of its own row (read by the scan, not
      // by the section start): the empty position after it takes the row's
      // style, the one before it the column's.
      {"row_record_among_its_cells",
       {{fixture::RowFormatted(1, 400, 0, 0), RkAt(0, 0, 1), RkAt(0, 2, 2),
         fixture::RowFormatted(0, 300, 0x80, 20), RkAt(0, 4, 4), RkAt(1, 0, 10)}},
       0,
       255,
       {"Q0-255 V15 i1 C4 E15 C4 V15 i2 C4 E20 C4 V15 i4 R300 C4 V15 i10 C4 R400 P C4 P C4 P C4 P "
        "C4 "
        "C2"}},
      // All columns of that sheet: what the windows below show in theirs.
      {"wide_all_columns",
       wide,
       0,
       255,
       {"Q0-255 V15 i0 C4 V15 i1 C4 V15 i2 C4 V15 i3 R255 C4 V15 i10 C4 E15 C4 E15 C4 V15 i13 R255 "
        "C4 "
        "E15 C4 V15 i21 C4 R255 P C4 P C4 C2"}},
      // Positions left of the window and right of it send nothing and get no
      // checkpoint; the cells of records outside the window are not sent.
      {"window_inside_the_sheet",
       wide,
       1,
       2,
       {"Q1-2 V15 i1 C4 V15 i2 R255 C4 E15 C4 E15 R255 C4 V15 i21 C4 R255 P C4 C2"}},
      // The same rows whatever the window: a cell record within the sheet's
      // columns holds the grid cursor even when none of its columns is
      // wanted, and at the sheet's EOF a row counts as open (row end, then
      // padding of its wanted columns from the cursor) when a position of it
      // was produced or, with a window right of column 0, when a cell record
      // of it was read. Row 2 holds only the cell at (2, 1), left of the
      // window: it still ends, and its column 3 is padded, as in the run of
      // all columns.
      {"window_of_the_last_column",
       wide,
       3,
       3,
       {"Q3-3 V15 i3 R255 C4 V15 i13 R255 C4 R255 P C4 C2"}},
      // A window wider than the sheet ends at the sheet's last column.
      // The grid's last column is 255 (IV): a cell of column 256, which the
      // extent counts, lies past it and is not delivered.
      {"last_grid_column", {{RkAt(0, 256, 256)}}, 255, 65535, {"Q255-65535 E15 R255 C4 C2"}},
      {"window_wider_than_the_sheet",
       {{RkAt(0, 0, 1), RkAt(1, 1, 11)}},
       0,
       40,
       {"Q0-40 V15 i1 C4 E15 R255 C4 E15 C4 V15 i11 R255 C4 C2"}},
      // MULRK entries across the window's edges: every wanted position once,
      // entries left of the window or of the cursor included. Each window
      // shows the rows of the run of all columns with the same positions in
      // its columns, also where the last row's only cell, (2, 2), lies
      // outside the window: that cell holds the cursor, so left of it (0-1)
      // the row's wanted positions are empty cells and the row ends before
      // the EOF; right of it (3-4, 4-4) the EOF ends the row and pads its
      // wanted columns.
      {"mulrk_all_columns",
       mulrk_rows,
       0,
       255,
       {"Q0-255 E15 C4 V15 i1 C4 V15 i2 C4 V15 i3 C4 E15 R255 C4 V15 i10 C4 V15 i11 C4 V15 i12 C4 "
        "V15 i13 C4 V15 i14 R255 C4 E15 C4 E15 C4 V15 i22 C4 R255 P C4 P C4 C2"}},
      {"mulrk_window_in_the_middle",
       mulrk_rows,
       2,
       3,
       {"Q2-3 V15 i2 C4 V15 i3 R255 C4 V15 i12 C4 V15 i13 R255 C4 V15 i22 C4 R255 P C4 C2"}},
      {"mulrk_window_at_the_right",
       mulrk_rows,
       3,
       4,
       {"Q3-4 V15 i3 C4 E15 R255 C4 V15 i13 C4 V15 i14 R255 C4 R255 P C4 P C4 C2"}},
      {"mulrk_window_at_the_left",
       mulrk_rows,
       0,
       1,
       {"Q0-1 E15 C4 V15 i1 R255 C4 V15 i10 C4 V15 i11 R255 C4 E15 C4 E15 R255 C4 C2"}},
      {"mulrk_window_of_its_last_entry",
       mulrk_rows,
       4,
       4,
       {"Q4-4 E15 R255 C4 V15 i14 R255 C4 R255 P C4 C2"}},
      // Columns 0 to 5 wanted of 0 to 9: the MULRK in row 2 gives entries 3
      // to 5, the rest of it is passed over, the scan goes on behind it.
      {"mulrk_beyond_the_last_wanted_column",
       {{RkAt(0, 9, 9), MulRkInts(2, 3, {23, 24, 25, 26, 27}), RkAt(3, 0, 30)}},
       0,
       5,
       {"Q0-5 " + Rep("E15 C4", 5) + " E15 R255 C4 " + Rep("E15 C4", 5) + " E15 R255 C4 " +
        kThreeEmpty + " V15 i23 C4 V15 i24 C4 V15 i25 R255 C4 V15 i30 C4 R255 " + Rep("P C4", 5) +
        " C2"}},
      // Wanted columns 5 and 6, a MULRK in row 4 over columns 3 to 7, read
      // while the cursor was still in row 3 ...
      {"mulrk_read_a_row_ahead",
       {{RkAt(3, 5, 35), MulRkInts(4, 3, {43, 44, 45, 46, 47})}},
       5,
       6,
       {"Q5-6 " + Rep("E15 C4 E15 R255 C4", 3) +
        " V15 i35 C4 E15 R255 C4 V15 i45 C4 V15 i46 R255 C4 C2"}},
      // ... or read in its own row with the cursor beyond its first column.
      {"mulrk_read_past_its_first_column",
       {{RkAt(3, 6, 36), MulRkInts(4, 3, {43, 44, 45, 46, 47})}},
       5,
       6,
       {"Q5-6 " + Rep("E15 C4 E15 R255 C4", 3) +
        " E15 C4 V15 i36 R255 C4 V15 i45 C4 V15 i46 R255 C4 C2"}},
      {"mulblank_all_columns",
       mulblank_row,
       0,
       255,
       {"Q0-255 V15 i0 C4 B21 C4 B22 C4 B23 R255 C4 " + kThreeEmpty + " V15 i13 R255 C4 C2"}},
      {"mulblank_window_in_the_middle",
       mulblank_row,
       2,
       3,
       {"Q2-3 B22 C4 B23 R255 C4 E15 C4 V15 i13 R255 C4 C2"}},
      // Row 1's only cell, (1, 3), lies right of the window: the grid walks
      // up to it all the same, so row 1 has its empty columns 0 and 1 and
      // its end, as in the run of all columns.
      {"mulblank_window_at_the_left",
       mulblank_row,
       0,
       1,
       {"Q0-1 V15 i0 C4 B21 R255 C4 E15 C4 E15 R255 C4 C2"}},
      // The sheet's end with the cursor at the first wanted column: no
      // position of that row was produced and no cell record of it read, so
      // no row end and no padding.
      {"end_at_the_first_wanted_column",
       {{RkAt(0, 3, 3), RkAt(1, 4, 14)}},
       3,
       255,
       {"Q3-255 V15 i3 C4 E15 R255 C4 E15 C4 V15 i14 R255 C4 C2"}},
      {"end_inside_the_window",
       {{RkAt(0, 4, 4), RkAt(1, 3, 13)}},
       3,
       4,
       {"Q3-4 E15 C4 V15 i4 R255 C4 V15 i13 C4 R255 P C4 C2"}},
      // The end of a sheet with another one behind it is the end of a
      // section (padding, checkpoint 3); the last sheet's is the end of the file.
      {"two_sheets",
       {{RkAt(0, 0, 1), RkAt(0, 1, 2), RkAt(1, 0, 3)}, {RkAt(0, 0, 5)}},
       0,
       255,
       {"Q0-255 V15 i1 C4 V15 i2 R255 C4 V15 i3 C4 R255 P C4 C3", "Q0-255 V15 i5 R255 C4 C2"}},
      // An empty sheet between two others is no section.
      {"empty_sheet_between",
       {{RkAt(0, 0, 1)}, {}, {RkAt(0, 0, 3)}},
       0,
       255,
       {"Q0-255 V15 i1 R255 C4 C3", "Q0-255 V15 i3 R255 C4 C2"}},
      // Merged ranges: all MERGEDCELLS records of a sheet in one group ahead
      // of the grid, once per section.
      {"merged_ranges_of_two_records",
       {{RkAt(0, 0, 1), RkAt(1, 2, 12), fixture::MergedCells({{0, 0, 0, 1}}),
         fixture::MergedCells({{1, 1, 0, 1}, {0, 1, 2, 2}})},
        {RkAt(0, 0, 5), fixture::MergedCells({{0, 0, 0, 0}})},
        {RkAt(0, 0, 6)}},
       0,
       255,
       {"M3 m0-0:0-1 m1-1:0-1 m0-1:2-2 /M Q0-255 V15 i1 C4 E15 C4 E15 R255 C4 E15 C4 E15 C4 V15 "
        "i12 R255 C4 C3",
        "M1 m0-0:0-0 /M Q0-255 V15 i5 R255 C4 C3", "Q0-255 V15 i6 R255 C4 C2"}},
      // A count word beyond what the record holds sends the ranges it holds;
      // one below sends that many.
      {"merged_counts_bounded_by_the_record",
       {{RkAt(0, 0, 1), RkAt(1, 2, 12), fixture::MergedCellsCounted(5, {{0, 0, 0, 1}}),
         fixture::MergedCellsCounted(1, {{1, 1, 0, 1}, {0, 1, 2, 2}})}},
       0,
       255,
       {"M2 m0-0:0-1 m1-1:0-1 /M Q0-255 V15 i1 C4 E15 C4 E15 R255 C4 E15 C4 E15 C4 V15 i12 R255 C4 "
        "C2"}},
      // An empty window (first above last): no cell and no row end; the
      // section ends as at the sheet's end.
      {"empty_window",
       {{RkAt(0, 0, 1), RkAt(0, 1, 2)}, {RkAt(0, 0, 5), RkAt(0, 1, 6)}},
       1,
       0,
       {"Q1-0 C3", "Q1-0 C2"}},
      // A sheet whose columns all lie left of the first wanted column sends
      // nothing and ends as at its EOF, not the file: the next sheet may
      // have cells in the wanted columns. Checkpoint 3 when another section
      // follows, else 2.
      {"window_beyond_the_last_column",
       {{RkAt(0, 0, 1), RkAt(0, 1, 2)}, {RkAt(0, 0, 5), RkAt(0, 4, 6)}},
       2,
       255,
       {"Q2-255 C3", "Q2-255 E15 C4 E15 C4 V15 i6 R255 C4 C2"}},
      {"window_beyond_the_last_column_of_the_last_sheet",
       {{RkAt(0, 0, 1), RkAt(0, 4, 6)}, {RkAt(0, 0, 5), RkAt(0, 1, 2)}},
       2,
       255,
       {"Q2-255 E15 C4 E15 C4 V15 i6 R255 C4 C3", "Q2-255 C2"}},
      // A sheet with a drawing object: checkpoint 11 before every empty
      // position; answered 0 the position is not counted (no checkpoint 4) ...
      // The picture OBJ has no shape before it and the workbook no BLIP
      // store: it goes out with its BLIP not found (offset 0, length 0).
      {"drawing_objects_positions_uncounted",
       {{RkAt(0, 0, 1), fixture::Obj8(8), RkAt(1, 1, 2)}},
       0,
       255,
       {"Q0-255 V15 i1 C4 "
        "SoOpenTag(2684944384,0,0) SoBeginAttrBlock(1) SoSetAttribute(193,256,0,0) "
        "SoSetAttribute(194,0,0,0) SoEmbeddedPicture(1) SoCloseTag(2684944384,0) "
        "SoPlaceObject(0,0,1) "
        "E15 C11 R255 E15 C11 V15 i2 R255 C4 C2"}},
      // ... answered non-zero it is, and the read is not stopped.
      {"drawing_objects_positions_counted",
       {{RkAt(0, 0, 1), fixture::Obj8(8), RkAt(1, 1, 2)}},
       0,
       255,
       {"Q0-255 V15 i1 C4 "
        "SoOpenTag(2684944384,0,0) SoBeginAttrBlock(1) SoSetAttribute(193,256,0,0) "
        "SoSetAttribute(194,0,0,0) SoEmbeddedPicture(1) SoCloseTag(2684944384,0) "
        "SoPlaceObject(0,0,1) "
        "E15 C11 R255 C4 E15 C11 C4 V15 i2 R255 C4 C2"},
       {},
       0,
       {{11, 1, 1}}},
      {"drawing_objects_answer_two",
       {{RkAt(0, 0, 1), fixture::Obj8(8), RkAt(1, 1, 2)}},
       0,
       255,
       {"Q0-255 V15 i1 C4 "
        "SoOpenTag(2684944384,0,0) SoBeginAttrBlock(1) SoSetAttribute(193,256,0,0) "
        "SoSetAttribute(194,0,0,0) SoEmbeddedPicture(1) SoCloseTag(2684944384,0) "
        "SoPlaceObject(0,0,1) "
        "E15 C11 R255 C4 E15 C11 C4 V15 i2 R255 C4 C2"},
       {},
       0,
       {{11, 1, 2}}},
      // OLESIZE names the active sheet (the first of two) and rows 1 to 1,
      // which widen to the sheet's rows 0 to 2: only that sheet is output,
      // and its end is the end of the file.
      {"olesize_active_sheet_only",
       {{fixture::Dimensions(Biff::k8, 0, 3, 0, 2), RkAt(0, 0, 1), RkAt(1, 1, 2), RkAt(2, 0, 3)},
        {RkAt(0, 0, 5)}},
       0,
       255,
       {"Q0-255 V15 i1 C4 E15 R255 C4 E15 C4 V15 i2 R255 C4 V15 i3 C4 R255 P C4 C2"},
       {fixture::OleSize(1, 1, 0, 0), fixture::Window1(0)}},
      // In OLESIZE mode a cell record beyond the range's last row ends the
      // range: here a blank cell beyond the used rows (blank cells not
      // counted), which also leaves the position it was read at unsent.
      {"olesize_range_exhausted",
       {{fixture::Dimensions(Biff::k8, 0, 2, 0, 2), RkAt(0, 0, 1), RkAt(0, 1, 2), RkAt(1, 0, 3),
         fixture::Blank(2, 0, 20)},
        {RkAt(0, 0, 5)}},
       0,
       255,
       {"Q0-255 V15 i1 C4 V15 i2 R255 C4 V15 i3 C4 R255 C4 C2"},
       {fixture::OleSize(0, 1, 0, 1), fixture::Window1(0)},
       kFilterFlagSkipBlankExtents},
  };
}

void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GridTest : public testing::TestWithParam<GridCase> {};

TEST_P(GridTest, SectionsAsExpected) {
  const GridCase& c = GetParam();
  FilterRun run(Book(c.sheets, c.globals), Window(c.first, c.last, c.rules));
  Drive drive;
  drive.open_flags = c.open_flags;
  const std::vector<SectionRun> sections = RunSections(run, drive);
  EXPECT_EQ(SectionTexts(sections), c.expected);
  for (const SectionRun& s : sections) {
    ASSERT_EQ(s.reads.size(), 1u) << "without a stop each section is one content read";
    EXPECT_EQ(s.reads[0].result, -1);
  }
  EXPECT_FALSE(run.rec.aborted);
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
}

// Stopping at checkpoints: the host answers 1 at every n-th checkpoint 4.
// The read returns 0 right after that checkpoint; the next read (after the
// position was copied out and back in, or not) goes on with the next
// position: all reads together send what one read sends, apart from the
// window query that every read makes, with no cell twice and none lost, the
// final padding included.
TEST_P(GridTest, StopsAtCheckpointsLoseAndRepeatNothing) {
  const GridCase& c = GetParam();
  for (uint32_t every : {1u, 2u, 3u}) {
    for (bool round_trip : {false, true}) {
      std::vector<host::CheckpointRule> rules = c.rules;
      rules.insert(rules.begin(), host::CheckpointRule{4, every, 1});
      FilterRun run(Book(c.sheets, c.globals), Window(c.first, c.last, rules));
      Drive drive;
      drive.open_flags = c.open_flags;
      drive.round_trip_at_stops = round_trip;
      const std::vector<SectionRun> sections = RunSections(run, drive);
      const std::string label =
          "stop every " + std::to_string(every) + (round_trip ? " with round trip" : "");
      ASSERT_EQ(sections.size(), c.expected.size()) << label;
      for (std::size_t s = 0; s < sections.size(); ++s) {
        EXPECT_EQ(WithoutQueries(All(sections[s].reads)), WithoutQueries(c.expected[s]))
            << label << ", section " << s;
        const std::vector<ContentRead>& reads = sections[s].reads;
        for (std::size_t r = 0; r + 1 < reads.size(); ++r) {
          EXPECT_EQ(reads[r].result, 0) << label << ", section " << s << ", read " << r;
          ASSERT_FALSE(reads[r].tokens.empty()) << label;
          EXPECT_EQ(reads[r].tokens.back(), "C4") << label << ", section " << s << ", read " << r
                                                  << ": a stopped read ends at the checkpoint";
        }
        EXPECT_EQ(reads.back().result, -1) << label << ", section " << s;
      }
      EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, GridTest, testing::ValuesIn(GridCases()),
                         [](const testing::TestParamInfo<GridCase>& param) {
                           return std::string(param.param.name);
                         });

// A position the host saved at a stop, and what the read after the stop sent.
struct SavedStop {
  std::vector<uint8_t> data, section;
  Tokens next;
};

// Goes back to each saved position in turn and reads once: the read sends
// again what the read after that stop sent (the window queries aside).
void ExpectEachStopRepeatsItsNextRead(FilterRun& run, std::vector<SavedStop>& stops) {
  for (std::size_t k = 0; k < stops.size(); ++k) {
    VwSetData(stops[k].data.data(), run.proc);
    VwSetSectionData(stops[k].section.data(), run.proc);
    run.Read();
    EXPECT_EQ(WithoutQueries(Text(TokensOf(run.Calls()))), WithoutQueries(Text(stops[k].next)))
        << "stop " << k;
  }
}

// The host stops at every cell and saves the position each time. Going back
// to any saved position later, after the file has ended, and reading again
// sends again exactly what the read after that stop sent.
TEST(GridResumeTest, ARestoredStopPositionRepeatsTheNextRead) {
  const std::vector<Records> sheets = {
      {RkAt(0, 2, 2), MulRkInts(1, 0, {10, 11, 12}), RkAt(2, 0, 20)}};
  FilterRun run(Book(sheets), Window(0, 255, {{4, 1, 1}}));
  InstallKeepers(run);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  std::vector<SavedStop> stops;
  Tokens all;
  for (int i = 0; i < 200; ++i) {
    const int32_t result = run.Read();
    if (run.proc->Data.HeaderRecordsDone == 0) continue;
    const Tokens tokens = TokensOf(run.Calls());
    if (!stops.empty() && stops.back().next.empty()) stops.back().next = tokens;
    all.insert(all.end(), tokens.begin(), tokens.end());
    if (result != 0) break;
    stops.push_back(SavedStop{SavedData(run.proc), SavedSectionData(run.proc), {}});
  }
  EXPECT_EQ(WithoutQueries(Text(all)),
            "E15 C4 E15 C4 V15 i2 R255 C4 V15 i10 C4 V15 i11 C4 V15 i12 R255 C4 V15 i20 C4 R255 P "
            "C4 P C4 C2");
  ASSERT_EQ(stops.size(), 9u) << "one stop per checkpoint 4";
  ExpectEachStopRepeatsItsNextRead(run, stops);
}

// The same across sections: a position saved in the first sheet, restored
// after the second sheet was read, goes on in the first sheet with its own
// rows and columns.
TEST(GridResumeTest, ARestoredStopPositionOfAnEarlierSheetRepeatsTheNextRead) {
  const std::vector<Records> sheets = {
      {fixture::ColInfo(1, 1, 2320, 22), fixture::RowFormatted(1, 300, 0, 0), RkAt(0, 0, 1),
       RkAt(1, 2, 12)},
      {fixture::RowFormatted(0, 400, 0x80, 30), RkAt(0, 1, 5), RkAt(1, 0, 6)}};
  FilterRun run(Book(sheets), Window(0, 255, {{4, 1, 1}}));
  InstallKeepers(run);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  std::vector<SavedStop> stops;
  std::vector<std::string> texts(1);
  for (int i = 0; i < 200; ++i) {
    const int32_t result = run.Read();
    if (run.proc->Data.HeaderRecordsDone == 0) continue;
    const Tokens tokens = TokensOf(run.Calls());
    if (!stops.empty() && stops.back().next.empty()) stops.back().next = tokens;
    texts.back() += (texts.back().empty() ? "" : " ") + WithoutQueries(Text(tokens));
    if (result == 0) {
      stops.push_back(SavedStop{SavedData(run.proc), SavedSectionData(run.proc), {}});
      continue;
    }
    if (tokens.empty() || tokens.back() != "C3") break;
    ASSERT_EQ(run.Section(), 0);
    texts.emplace_back();
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "V15 i1 C4 E22 C4 E15 R255 C4 E15 C4 E22 C4 V15 i12 R300 C4 C3",
                       "E30 C4 V15 i5 R400 C4 V15 i6 C4 R255 P C4 C2"}));
  ASSERT_EQ(stops.size(), 10u) << "one stop per checkpoint 4, the padding's included";
  ExpectEachStopRepeatsItsNextRead(run, stops);
}

// A stop during the padding at the end of the file: the next read sends the
// padding cells still missing and then the end of the file.
TEST(GridResumeTest, AStopDuringTheFinalPaddingIsResumed) {
  const std::vector<Records> sheets = {{RkAt(0, 3, 3), RkAt(1, 0, 10)}};
  // Checkpoints 4: three empty cells and a cell in row 0, a cell in row 1,
  // then three padding cells; the 7th is the second padding cell.
  FilterRun run(Book(sheets), Window(0, 255, {{4, 7, 1}}));
  const std::vector<SectionRun> sections = RunSections(run, Drive{});
  ASSERT_EQ(sections.size(), 1u);
  ASSERT_EQ(sections[0].reads.size(), 2u);
  EXPECT_EQ(sections[0].reads[0].result, 0);
  EXPECT_EQ(Text(sections[0].reads[0].tokens),
            "Q0-255 E15 C4 E15 C4 E15 C4 V15 i3 R255 C4 V15 i10 C4 R255 P C4 P C4");
  EXPECT_EQ(sections[0].reads[1].result, -1);
  EXPECT_EQ(WithoutQueries(Text(sections[0].reads[1].tokens)), "P C4 C2");
}

// A host that answers nothing to the window query gets every column.
TEST(GridWindowTest, AnUnansweredQueryWantsEveryColumn) {
  FilterRun run(Book({{RkAt(0, 0, 1), RkAt(0, 1, 2), RkAt(1, 1, 11)}}));
  Drive drive;
  drive.answer_query = false;
  const std::vector<SectionRun> sections = RunSections(run, drive);
  EXPECT_EQ(SectionTexts(sections),
            (std::vector<std::string>{"V15 i1 C4 V15 i2 R255 C4 E15 C4 V15 i11 R255 C4 C2"}));
}

// The merged ranges go out in the first read of a section only: a read
// after a stop does not send them again.
TEST(GridMergedTest, MergedRangesOnlyInTheFirstRead) {
  const std::vector<Records> sheets = {
      {RkAt(0, 0, 1), RkAt(0, 1, 2), fixture::MergedCells({{0, 0, 0, 1}})}};
  FilterRun run(Book(sheets), Window(0, 255, {{4, 1, 1}}));
  const std::vector<SectionRun> sections = RunSections(run, Drive{});
  ASSERT_EQ(sections.size(), 1u);
  ASSERT_EQ(sections[0].reads.size(), 3u);
  EXPECT_EQ(Text(sections[0].reads[0].tokens), "M1 m0-0:0-1 /M Q0-255 V15 i1 C4");
  EXPECT_EQ(Text(sections[0].reads[1].tokens), "Q0-255 V15 i2 R255 C4");
  EXPECT_EQ(Text(sections[0].reads[2].tokens), "Q0-255 C2");
}

}  // namespace
