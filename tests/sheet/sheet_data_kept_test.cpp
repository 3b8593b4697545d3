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
  // is its ROW records, its cells, its DBCELL. The INDEX (first row 5, row
  // limit 71) lists per block its DBCELL in a workbook, its first ROW record
  // in a BIFF3 sheet file; its rows are u32 in BIFF8, u16 before.
  auto body = [](Biff version, const std::vector<uint32_t>& positions,
                 const std::vector<uint32_t>& backs) {
    Bytes index = version == Biff::k8 ? Cat({U32(0), U32(5), U32(71), U32(0)})
                                      : Cat({U32(0), U16(5), U16(71), U32(0)});
    for (uint32_t p : positions) fixture::Append(index, U32(p));
    auto cell = [](uint16_t row) { return fixture::Number(row, 0, 15, row); };
    return Records{rec(0x020B, index),
                   fixture::Dimensions(version, 5, 71, 0, 1),
                   Row8(5, kDefault),
                   Row8(6, kDefault, 0x20),
                   cell(5),
                   cell(6),
                   DbCell(backs[0]),
                   Row8(33, kDefault, 0x20),
                   Row8(40, 600),
                   cell(33),
                   cell(40),
                   DbCell(backs[1]),
                   Row8(70, kDefault, 0x20),
                   cell(70),
                   DbCell(backs[2])};
  };
  // Record numbers of the body's first record in the laid-out stream (behind
  // the globals' BOF, BOUNDSHEET, EOF and the sheet's BOF, or the sheet
  // file's BOF), and of the blocks' first ROW records and DBCELLs in the body.
  constexpr std::size_t kRows[] = {2, 7, 12}, kDbCells[] = {6, 11, 14};
  for (const Biff version : {Biff::k8, Biff::k5, Biff::k3}) {
    SCOPED_TRACE(testing_support::FileIdOf(version));
    const bool workbook = version != Biff::k3;
    const std::size_t at = workbook ? 4 : 1;
    auto stream = [&](const Records& sheet) {
      return workbook ? fixture::Workbook(version, {sheet})
                      : fixture::Substream(version, fixture::BofType::kWorksheet, sheet);
    };
    const fixture::Laid draft = fixture::Lay(stream(body(version, {0, 0, 0}, {0, 0, 0})));
    std::vector<uint32_t> positions, backs;
    for (int b = 0; b < 3; ++b) {
      const uint32_t row = draft.offsets[at + kRows[b]], dbcell = draft.offsets[at + kDbCells[b]];
      positions.push_back(workbook ? dbcell : row);
      backs.push_back(dbcell - row);
    }
    FilterRun run(fixture::Stream(stream(body(version, positions, backs))), Window(0, 255));
    const std::vector<std::string> texts = RunFile(run, Drive{testing_support::FileIdOf(version)});
    ASSERT_FALSE(texts.empty());
    std::vector<std::string> expected;
    for (uint32_t row = 0; row <= 70; ++row) {
      const bool hidden = row == 6 || row == 33 || row == 70;
      expected.push_back("R" + std::to_string(hidden ? 0 : row == 40 ? 600 : kDefault));
    }
    EXPECT_EQ(RowEnds(texts[0]), expected) << texts[0];
  }
}

// ---------------------------------------------------------------------------
// The extent of a BIFF2 to BIFF4 sheet file covers every cell it holds

// A value cell of the version at (row, column) holding `value`: BIFF2
// INTEGER, else NUMBER of XF 15.
Record CellOf(Biff version, uint16_t row, uint16_t col, uint16_t value) {
  if (version == Biff::k2) return fixture::Integer2(row, col, value);
  return fixture::Number(row, col, 15, value);
}

TEST(SheetFileExtent, CellsOutsideTheDeclaredExtentAreDelivered) {
  // A1 = 1, C1 = 3, B3 = 7: rows 0-2 by columns 0-2, the last position padded.
  const std::string biff2 =
      "Q0-255 SoBeginValueCell(0,0,0) i1 C4 E- C4 SoBeginValueCell(0,0,0) i3 R255 C4 E- C4 E- C4 "
      "E- R255 C4 E- C4 SoBeginValueCell(0,0,0) i7 C4 R255 P C4 C2";
  const std::string biff3_4 =
      "Q0-255 V15 d3ff0000000000000 C4 E15 C4 V15 d4008000000000000 R255 C4 E15 C4 E15 C4 E15 "
      "R255 C4 E15 C4 V15 d401c000000000000 C4 R255 P C4 C2";
  struct Case {
    const char* what;
    Biff version;
    bool with_dimensions;  // A1 alone declared: rows 0-0, columns 0-0
    const std::string& expected;
  };
  const Case cases[] = {
      {"BIFF2 without DIMENSIONS", Biff::k2, false, biff2},
      {"BIFF2 with a DIMENSIONS smaller than its cells", Biff::k2, true, biff2},
      {"BIFF3 without DIMENSIONS", Biff::k3, false, biff3_4},
      {"BIFF3 with a DIMENSIONS smaller than its cells", Biff::k3, true, biff3_4},
      {"BIFF4 without DIMENSIONS", Biff::k4, false, biff3_4},
      {"BIFF4 with a DIMENSIONS smaller than its cells", Biff::k4, true, biff3_4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Records body;
    if (c.with_dimensions) body.push_back(fixture::Dimensions(c.version, 0, 1, 0, 1));
    for (const Record& r :
         {CellOf(c.version, 0, 0, 1), CellOf(c.version, 0, 2, 3), CellOf(c.version, 2, 1, 7)}) {
      body.push_back(r);
    }
    FilterRun run(
        fixture::Stream(fixture::Substream(c.version, fixture::BofType::kWorksheet, body)),
        Window(0, 255));
    const std::vector<std::string> texts =
        RunFile(run, Drive{testing_support::FileIdOf(c.version)});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], c.expected);
  }
}

// ---------------------------------------------------------------------------
// An IXFE in front of a BIFF2 sheet's first cell

// INTEGER (BIFF2) whose first attribute byte names XF `xf` (63: the XF of
// the IXFE in front of it).
Record Integer2Xf(uint16_t row, uint16_t col, uint8_t xf, uint16_t value) {
  return rec(0x0002, Cat({U16(row), U16(col), fixture::U8(xf), fixture::U8(0), fixture::U8(0),
                          U16(value)}));
}

TEST(Biff2Ixfe, AnIxfeNamesTheXfOfTheNextCellWhereverItStands) {
  // A BIFF2 sheet file, and a BIFF8 workbook whose sheet carries the same
  // BIFF2 records; 21 XF records either way.
  struct Case {
    const char* what;
    bool workbook;
    Records cells;
    const char* expected;
  };
  const Records ixfe_first = {fixture::Ixfe(20), Integer2Xf(0, 0, 63, 1), Integer2Xf(0, 1, 5, 2)};
  const Case cases[] = {
      {"in front of the first cell", false, ixfe_first, "Q0-255 V20 i1 C4 V5 i2 R255 C4 C2"},
      {"between cells",
       false,
       {Integer2Xf(0, 0, 5, 1), fixture::Ixfe(20), Integer2Xf(0, 1, 63, 2)},
       "Q0-255 V5 i1 C4 V20 i2 R255 C4 C2"},
      {"in front of the first cell of a workbook's sheet", true, ixfe_first,
       "Q0-255 V20 i1 C4 V5 i2 R255 C4 C2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Records xfs;
    for (int i = 0; i < 21; ++i)
      xfs.push_back(rec(c.workbook ? 0x00E0 : 0x0043, fixture::Fill(c.workbook ? 20 : 4)));
    Records body = c.workbook ? Records{} : xfs;
    body.push_back(fixture::Dimensions(c.workbook ? Biff::k8 : Biff::k2, 0, 1, 0, 2));
    body.insert(body.end(), c.cells.begin(), c.cells.end());
    const Bytes file =
        c.workbook
            ? Book({body}, xfs)
            : fixture::Stream(fixture::Substream(Biff::k2, fixture::BofType::kWorksheet, body));
    FilterRun run(file, Window(0, 255));
    const std::vector<std::string> texts =
        RunFile(run, Drive{testing_support::FileIdOf(c.workbook ? Biff::k8 : Biff::k2)});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], c.expected);
  }
}

// ---------------------------------------------------------------------------
// A host window past the grid's last column (255, IV)

TEST(ColumnWindow, AWindowPastColumn255EndsTheRowAtColumn255) {
  // A1 and a cell of column 256 (IW), which no version's grid has; the
  // extent scan counts up to 256, so only the window stops it.
  struct Case {
    const char* what;
    uint16_t first, last;
    const char* expected;
  };
  const std::string row = "V15 i1 C4 " + Rep("E15 C4", 254) + " E15 R255 C4 C2";
  const Case cases[] = {
      {"window 0-65535", 0, 65535, nullptr},
      {"window 0-256", 0, 256, nullptr},
      {"window 256-300: no wanted column", 256, 300, "Q256-300 C2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FilterRun run(Book({{RkAt(0, 0, 1), RkAt(0, 256, 2)}}), Window(c.first, c.last));
    const std::vector<std::string> texts = RunFile(run);
    ASSERT_EQ(texts.size(), 1u);
    const std::string query = "Q" + std::to_string(c.first) + "-" + std::to_string(c.last) + " ";
    EXPECT_EQ(texts[0], c.expected != nullptr ? c.expected : query + row);
  }
}

}  // namespace
