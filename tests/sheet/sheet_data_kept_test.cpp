// Worksheet data that the grid used to lose, run through the recording host:
// the ROW records of a sheet whose INDEX starts past row 0, the cells of a
// BIFF2 to BIFF4 sheet that lie outside its DIMENSIONS (or that has none),
// the XF that an IXFE in front of a sheet's first cell names, and a host
// window wider than the grid's 256 columns.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/filter_run.h"
#include "tests/support/grid_run.h"

namespace {

using namespace grid_run;
using fixture::Biff;
using fixture::Bytes;
using fixture::Cat;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U32;
using testing_support::FilterRun;

// The row ends ("R<height>") of a section's calls, one per row.
std::vector<std::string> RowEnds(const std::string& text) {
  std::vector<std::string> ends;
  std::string token;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      if (token.size() > 1 && token[0] == 'R') ends.push_back(token);
      token.clear();
    } else {
      token += text[i];
    }
  }
  return ends;
}

// ---------------------------------------------------------------------------
// ROW records found through an INDEX whose first row is not 0

// ROW (0x0208) of the default height, hidden (option 0x20) or of `height`.
Record Row8(uint16_t row, uint16_t height, uint16_t options = 0) {
  return rec(0x0208, Cat({U16(row), U16(0), U16(1), U16(height), U16(0), U16(0), U16(options),
                          U16(0x000F)}));
}
Record DbCell(uint32_t back) { return rec(0x00D7, Cat({U32(back), U16(0)})); }

TEST(RowsOfAnIndex, IndexStartingPastRowZeroGivesEveryRow) {
  constexpr uint16_t kDefault = 255;
  // Blocks of 32 rows aligned on row 0: rows 5-6, 33 and 40, 70. Each block
  // is its ROW records, its cells, its DBCELL.
  auto sheet = [](const std::vector<uint32_t>& dbcells, const std::vector<uint32_t>& backs) {
    Bytes index = Cat({U32(0), U32(5), U32(71), U32(0)});
    for (uint32_t p : dbcells) fixture::Append(index, U32(p));
    return Records{rec(0x020B, index),
                   fixture::Dimensions(Biff::k8, 5, 71, 0, 1),
                   Row8(5, kDefault),
                   Row8(6, kDefault, 0x20),
                   RkAt(5, 0, 5),
                   RkAt(6, 0, 6),
                   DbCell(backs[0]),
                   Row8(33, kDefault, 0x20),
                   Row8(40, 600),
                   RkAt(33, 0, 33),
                   RkAt(40, 0, 40),
                   DbCell(backs[1]),
                   Row8(70, kDefault, 0x20),
                   RkAt(70, 0, 70),
                   DbCell(backs[2])};
  };
  // Record numbers in the laid-out workbook: globals BOF, BOUNDSHEET, EOF,
  // then the sheet's BOF and the records above.
  constexpr std::size_t kAt = 4, kRows[] = {kAt + 2, kAt + 7, kAt + 12},
                        kDbCells[] = {kAt + 6, kAt + 11, kAt + 14};
  const fixture::Laid draft = fixture::Lay(fixture::Workbook8({sheet({0, 0, 0}, {0, 0, 0})}));
  std::vector<uint32_t> dbcells, backs;
  for (int b = 0; b < 3; ++b) {
    dbcells.push_back(draft.offsets[kDbCells[b]]);
    backs.push_back(draft.offsets[kDbCells[b]] - draft.offsets[kRows[b]]);
  }
  FilterRun run(fixture::Stream(fixture::Workbook8({sheet(dbcells, backs)})), Window(0, 255));
  const std::vector<std::string> texts = RunFile(run);
  ASSERT_FALSE(texts.empty());
  std::vector<std::string> expected;
  for (uint32_t row = 0; row <= 70; ++row) {
    const bool hidden = row == 6 || row == 33 || row == 70;
    expected.push_back("R" + std::to_string(hidden ? 0 : row == 40 ? 600 : kDefault));
  }
  EXPECT_EQ(RowEnds(texts[0]), expected) << texts[0];
}

}  // namespace
