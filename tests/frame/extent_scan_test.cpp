// GetLastColumnAndRow: the used extent of a BIFF5/BIFF8 worksheet measured
// from its records, its first MERGEDCELLS and its supported drawings; and
// how every scan ends on damaged data.
#include "filter/frame/walker/extent_scan.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "filter/frame/base/open_state.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/sheet_prescan.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/test_instance.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::Fill;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U32;

// None of the extents expected below ends at 7, so a 7 read back after a scan means the field kept
// its starting value.
constexpr uint32_t kUnset = 7;  // LastRow and LastColumn before the scan

Record Blank(uint16_t row, uint16_t column) {
  return rec(0x0201, Cat({U16(row), U16(column), U16(15)}));
}

// MULRK / MULBLANK: row, first column, entries, last column.
Record MulRk(uint16_t row, uint16_t first, uint16_t last) {
  Bytes data = Cat({U16(row), U16(first)});
  for (uint32_t c = first; c <= last && c < first + 4u; ++c)
    fixture::Append(data, Cat({U16(15), U32(2)}));
  fixture::Append(data, U16(last));
  return rec(0x00BD, data);
}
Record MulBlank(uint16_t row, uint16_t first, uint16_t last) {
  return rec(0x00BE, Cat({U16(row), U16(first), U16(15), U16(15), U16(last)}));
}

Record Merged(std::vector<std::array<uint16_t, 4>> ranges, uint16_t count_override = 0) {
  Bytes data = U16(count_override != 0 ? count_override : static_cast<uint16_t>(ranges.size()));
  for (const auto& r : ranges)
    fixture::Append(data, Cat({U16(r[0]), U16(r[1]), U16(r[2]), U16(r[3])}));
  return rec(0x00E5, data);
}

// The length 0x12 covers type, id, flags and 12 further bytes, 18 in all. The default flags leave
// bit 0x0100 clear; the hidden picture sets it and must then add neither an extent nor an object.
Record Obj(uint16_t type, uint16_t flags = 0x6011) {
  return rec(0x005D, Cat({U16(0x15), U16(0x12), U16(type), U16(1), U16(flags), Fill(12)}));
}

Record Drawing(uint16_t first_column, uint16_t column, uint16_t row) {
  const Bytes anchor = Cat({U16(0x0000), U16(0xF010), U32(18), U16(0), U16(first_column), U16(0),
                            U16(3), U16(0), U16(column), U16(0), U16(row), U16(0)});
  return rec(0x00EC,
             Cat({U16(0x000F), U16(0xF004), U32(static_cast<uint32_t>(anchor.size())), anchor}));
}

Records Chart(Records body) {
  return fixture::Substream(Biff::k8, BofType::kChart, std::move(body));
}

struct ExtentCase {
  const char* label;
  Records records;  // from the sheet's BOF (or what stands where it should be)
  uint16_t skip_blanks;
  // The scan's return value. Merged ranges and MULBLANK records widen an extent that other cells
  // gave, but alone they leave this 0.
  uint16_t found;
  uint32_t last_row;
  uint16_t last_column;
  int merged_record;  // index of the record MergedCellsOffset names, -1 none
  // Independent of found: a shown OBJ without a drawing anchor gives 1 here and no extent.
  uint16_t has_objects;
};
void PrintTo(const ExtentCase& c, std::ostream* os) { *os << c.label; }

Records Sheet(Records body) {
  return fixture::Substream(Biff::k8, BofType::kWorksheet, std::move(body));
}

Records Join(std::initializer_list<Records> parts) { return fixture::Join(parts); }

std::vector<ExtentCase> Cases() {
  using fixture::Number;
  return {
      {"CellsAndAMergedRangeBeyondThem",
       Sheet({Number(99, 10, 15, 1), Number(5, 3, 15, 1), Merged({{110, 120, 11, 12}})}), 0, 1, 120,
       12, 3, 0},
      {"OnlyBlanksCountUnlessSkipped", Sheet({Blank(4, 6), Blank(2, 9)}), 0, 1, 4, 9, -1, 0},
      {"OnlyBlanksSkippedFindNothing", Sheet({Blank(4, 6), Blank(2, 9)}), 1, 0, kUnset, kUnset, -1,
       0},
      {"MulBlankAloneIsNotFound", Sheet({MulBlank(30, 2, 5)}), 0, 0, kUnset, kUnset, -1, 0},
      {"MulBlankRaisesTheExtentOfOtherCells", Sheet({Number(1, 1, 15, 1), MulBlank(30, 2, 5)}), 0,
       1, 30, 5, -1, 0},
      {"MulRkLastColumnIsCutTo256", Sheet({MulRk(3, 250, 300)}), 0, 1, 3, 256, -1, 0},
      {"MulRkFirstColumnBeyondTheGridIsPassedOver",
       Sheet({MulRk(9, 257, 300), Number(1, 1, 15, 1)}), 0, 1, 1, 1, -1, 0},
      {"CellBeyondColumn256IsNotCounted", Sheet({Number(50, 300, 15, 1), Number(2, 4, 15, 1)}), 0,
       1, 2, 4, -1, 0},
      {"CellAtColumn256Counts", Sheet({Number(2, 256, 15, 1)}), 0, 1, 2, 256, -1, 0},
      {"PictureReachesItsAnchorsCorner", Sheet({Drawing(2, 8, 40), Obj(8)}), 0, 1, 40, 8, -1, 1},
      // The drawing adds no extent; its OBJ still marks the sheet as having objects.
      {"PictureAnchoredPastTheGridAddsNoExtent", Sheet({Drawing(2, 300, 40), Obj(8)}), 0, 0, kUnset,
       kUnset, -1, 1},
      {"HiddenPictureDoesNotCount", Sheet({Drawing(2, 8, 40), Obj(8, 0x0100)}), 0, 0, kUnset,
       kUnset, -1, 0},
      {"CommentObjIsNoObject", Sheet({Obj(25)}), 0, 0, kUnset, kUnset, -1, 0},
      {"ShownObjSetsObjectsWithoutAnExtent", Sheet({Obj(8)}), 0, 0, kUnset, kUnset, -1, 1},
      {"EmbeddedChartCellsCountAndTheScanEndsAtTheSheetsEof",
       Join({{fixture::Bof(Biff::k8, BofType::kWorksheet), Number(1, 1, 15, 1)},
             Chart({Number(20, 3, 15, 1)}),
             {fixture::Eof(), fixture::Bof(Biff::k8, BofType::kWorksheet), Number(900, 9, 15, 1),
              fixture::Eof()}}),
       0, 1, 20, 3, -1, 0},
      {"TwoMergedRecordsTheFirstIsNoted",
       Sheet({Number(0, 0, 15, 1), Merged({{0, 1, 0, 1}}), Merged({{0, 2, 0, 2}})}), 0, 1, 2, 2, 2,
       0},
      {"MergedLastColumnIsCutTo256", Sheet({Number(0, 0, 15, 1), Merged({{0, 5, 0, 400}})}), 0, 1,
       5, 256, 2, 0},
      {"MergedAloneIsNotFound", Sheet({Merged({{0, 5, 0, 4}})}), 0, 0, kUnset, kUnset, 1, 0},
      {"MergedCountBeyondTheRecordReadsOnlyWhatItHolds",
       Sheet({Number(0, 0, 15, 1), Merged({{0, 6, 0, 3}}, 5000)}), 0, 1, 6, 3, 2, 0},
      {"OffsetMissingTheBofFindsNothing",
       {Number(3, 3, 15, 1), fixture::Eof(), fixture::Bof(Biff::k8, BofType::kWorksheet),
        Number(800, 8, 15, 1), fixture::Eof()},
       0,
       0,
       kUnset,
       kUnset,
       -1,
       0},
      {"EndOfDataInsideAChartEndsTheScan",
       {fixture::Bof(Biff::k8, BofType::kWorksheet), Number(4, 4, 15, 1),
        fixture::Bof(Biff::k8, BofType::kChart), rec(0x1001, U16(0))},
       0,
       1,
       4,
       4,
       -1,
       0},
      {"ShortCellRecordIsPassedOver", Sheet({rec(0x0203, U16(9)), Number(1, 2, 15, 1)}), 0, 1, 1, 2,
       -1, 0},
  };
}

class ExtentScanTest : public testing::TestWithParam<ExtentCase> {};

TEST_P(ExtentScanTest, MeasuresTheSheet) {
  const ExtentCase& c = GetParam();
  // Something ahead of the sheet, so the scan must seek and come back.
  Records records = {rec(0x0042, U16(1252))};
  // The leading record moves the sheet's records up by one, which is why the offsets below are
  // taken at index 1 and at merged_record + 1.
  for (const Record& r : c.records) records.push_back(r);
  const fixture::Laid laid = fixture::Lay(records);
  testing_support::TestInstance inst(laid.bytes);
  XlProc* proc = inst.proc;
  proc->Work.BiffVersion = 6;
  proc->Work.SkipBlankExtents = c.skip_blanks;
  proc->Data.LastRow = kUnset;
  proc->Data.LastColumn = kUnset;
  // Position 2 lies inside the leading record, away from both the start of the data and the
  // sheet's BOF, so a reader that was not put back shows up in the check at the end.
  xl::MySeek(nullptr, 2, kBlockSeekSet, proc);

  EXPECT_EQ(xl::GetLastColumnAndRow(laid.offsets[1], proc), c.found);
  EXPECT_EQ(proc->Data.LastRow, c.last_row);
  EXPECT_EQ(proc->Data.LastColumn, c.last_column);
  // An offset of 0 stands for no merged record; it cannot be mistaken for a real one, since the
  // leading record occupies the start of the stream.
  EXPECT_EQ(proc->Data.MergedCellsOffset,
            c.merged_record < 0 ? 0u : laid.offsets[static_cast<size_t>(c.merged_record) + 1]);
  EXPECT_EQ(proc->Data.SheetHasObjects, c.has_objects);
  EXPECT_EQ(xl::MyTell(nullptr, proc), 2u) << "the reader is left where it was";
  EXPECT_LE(proc->Data.LastColumn, xl::kMaxCountedColumn);
}

INSTANTIATE_TEST_SUITE_P(Extents, ExtentScanTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ExtentCase>& param) {
                           // The label becomes part of the test's name, so it must be unique in
                           // the table and hold letters, digits or underscores only.
                           return std::string(param.param.label);
                         });

// The sheet pre-scan of the open takes the extent walk on its way and keeps
// it; the section start reads the kept walk instead of walking again. What
// it writes must be what the walk of its own writes, on every layout the
// walk knows and on those that end it early.
struct KeptWalkCase {
  const char* label;
  Records records;  // from the sheet's BOF
  uint16_t skip_blanks;
  bool kept;        // false: the pre-scan ends before the walk does, which is taken again
  Bytes tail = {};  // raw bytes behind the records
};
void PrintTo(const KeptWalkCase& c, std::ostream* os) { *os << c.label; }

std::vector<KeptWalkCase> KeptWalkCases() {
  using fixture::Number;
  const Record hlink = rec(0x01B8, Cat({U16(1), U16(1), U16(0), U16(0), Fill(24)}));
  const Record colinfo = rec(0x007D, Cat({U16(0), U16(0), U16(10240), U16(15), U16(0), U16(0)}));
  std::vector<KeptWalkCase> cases = {
      {"HyperlinkAmongTheCells", Sheet({Number(0, 0, 15, 1), hlink, Number(1, 0, 15, 1)}), 0, true},
      {"RowRecordsAfterTheCells", Sheet({Number(0, 0, 15, 1), fixture::Row(0, 0, 1)}), 0, true},
      {"CellsOutOfOrder", Sheet({Number(5, 0, 15, 1), Number(2, 3, 15, 1)}), 0, true},
      {"SameCellTwice", Sheet({Number(5, 2, 15, 1), Number(5, 2, 15, 1)}), 0, true},
      {"ColumnRecordsAfterTheCells", Sheet({Number(0, 0, 15, 1), colinfo, colinfo}), 0, true},
      {"CellRecordRunsPastTheEnd",
       {fixture::Bof(Biff::k8, BofType::kWorksheet), Number(3, 3, 15, 1)},
       0,
       true,
       Cat({fixture::Header(0x0203, 400), U16(9), U16(9), Fill(6)})},
  };
  // A run of cells longer than the reader's buffer, led by a record of every
  // length from 0 to 17 so that the cells meet the buffer's end at each of
  // their 18 bytes. The largest row, and with it the cells out of order,
  // stands at each of the cells around the buffer's end in turn (the buffer
  // ends at 16386, the cells begin at 30 + lead): a cell left out or taken
  // twice there changes the extent or the order.
  constexpr uint16_t kFirstSpecial = 904, kSpecials = 8, kLeads = 18;
  static const std::vector<std::string> run_labels = [] {
    std::vector<std::string> labels;
    for (uint16_t lead = 0; lead < kLeads; ++lead) {
      for (uint16_t k = 0; k < kSpecials; ++k) {
        labels.push_back("RunOfCellsLed" + std::to_string(lead) + "LargestRowAtCell" +
                         std::to_string(kFirstSpecial + k));
      }
    }
    return labels;
  }();
  for (uint16_t lead = 0; lead < kLeads; ++lead) {
    for (uint16_t k = 0; k < kSpecials; ++k) {
      Records body = {rec(0x0055, Fill(lead))};
      for (uint16_t i = 0; i < 1000; ++i) {
        const uint16_t row = i == kFirstSpecial + k ? 5000 : i;
        body.push_back(Number(row, static_cast<uint16_t>(i % 8), 15, 1));
      }
      body.push_back(colinfo);
      cases.push_back({run_labels[lead * kSpecials + k].c_str(), Sheet(std::move(body)), 0, true});
    }
  }
  // Rows of the other records the pre-scan takes in its run (RK, MULRK,
  // MULBLANK, BLANK, ROW, DBCELL: 90 bytes), led as above; each record of
  // row 181, which meets the buffer's end, stands at row 5000 in turn, with
  // blanks counted and not.
  constexpr uint16_t kMixedRows = 250, kEndRow = 181, kKinds = 6;
  static const std::vector<std::string> mixed_labels = [] {
    std::vector<std::string> labels;
    for (uint16_t skip = 0; skip < 2; ++skip) {
      for (uint16_t lead = 0; lead < kLeads; ++lead) {
        for (uint16_t k = 0; k < kKinds; ++k) {
          labels.push_back(std::string(skip != 0 ? "BlanksSkipped" : "BlanksCounted") +
                           "MixedRunLed" + std::to_string(lead) + "LargestRowAtRecord" +
                           std::to_string(k));
        }
      }
    }
    return labels;
  }();
  auto mixed_record = [](uint16_t kind, uint16_t row) {
    switch (kind) {
      case 0:
        return fixture::Rk(row, 0, 15, fixture::RkInt(1));
      case 1:
        return fixture::MulRk(row, 1, {{15, fixture::RkInt(2)}, {15, fixture::RkInt(3)}});
      case 2:
        return fixture::MulBlank(row, 3, {20, 21});
      case 3:
        return fixture::Blank(row, 5, 22);
      case 4:
        return fixture::Row(row, 0, 6);
      default:
        return rec(0x00D7, Fill(6));
    }
  };
  for (uint16_t skip = 0; skip < 2; ++skip) {
    for (uint16_t lead = 0; lead < kLeads; ++lead) {
      for (uint16_t k = 0; k < kKinds; ++k) {
        Records body = {rec(0x0055, Fill(lead))};
        for (uint16_t r = 0; r < kMixedRows; ++r) {
          for (uint16_t kind = 0; kind < kKinds; ++kind) {
            body.push_back(mixed_record(kind, r == kEndRow && kind == k ? 5000 : r));
          }
        }
        body.push_back(colinfo);
        cases.push_back({mixed_labels[(skip * kLeads + lead) * kKinds + k].c_str(),
                         Sheet(std::move(body)), skip, true});
      }
    }
  }
  for (ExtentCase& c : Cases()) {
    // Sheets holding a substream of their own are walked again at the
    // section start; a sheet without its BOF is not walked past its first
    // record by either.
    const bool nested = std::string(c.label).find("Chart") != std::string::npos;
    cases.push_back({c.label, std::move(c.records), c.skip_blanks, !nested, {}});
  }
  return cases;
}

// What a walk leaves in the instance block.
struct WalkOutcome {
  uint16_t found;
  uint32_t last_row, merged, columns, row_stop_bof, row_stop, link_resume;
  uint16_t last_column, objects, order, row_stop_known, links_clean;
  bool operator==(const WalkOutcome&) const = default;
};
std::ostream& operator<<(std::ostream& os, const WalkOutcome& o) {
  return os << "found " << o.found << " rows " << o.last_row << " columns " << o.last_column
            << " merged " << o.merged << " column records " << o.columns << " objects " << o.objects
            << " order " << o.order << " row stop " << o.row_stop_known << "@" << o.row_stop
            << " from " << o.row_stop_bof << " links " << o.links_clean << "@" << o.link_resume;
}

void ClearWalkFields(XlProc* proc) {
  proc->Data.LastRow = kUnset;
  proc->Data.LastColumn = kUnset;
  proc->Data.MergedCellsOffset = 0;
  proc->Data.ColumnRecordsOffset = 0;
  proc->Data.SheetHasObjects = 0;
  proc->Data.CellOrder = xl::kCellsInOrder;
}

WalkOutcome Outcome(uint16_t found, const XlProc* proc) {
  const xl::XlData& d = proc->Data;
  const xl::XlWorkState& w = proc->Work;
  return {found,
          d.LastRow,
          d.MergedCellsOffset,
          d.ColumnRecordsOffset,
          w.RowStopSheetBof,
          w.RowStopKnown != 0 ? w.RowStopOffset : 0,
          w.LinkWalkResume,
          d.LastColumn,
          d.SheetHasObjects,
          d.CellOrder,
          w.RowStopKnown,
          w.LinkWalkClean};
}

class KeptExtentWalkTest : public testing::TestWithParam<KeptWalkCase> {};

TEST_P(KeptExtentWalkTest, SectionStartReadsWhatTheWalkWouldFind) {
  const KeptWalkCase& c = GetParam();
  Records records = {rec(0x0042, U16(1252))};
  for (const Record& r : c.records) records.push_back(r);
  fixture::Laid laid = fixture::Lay(records);
  fixture::Append(laid.bytes, c.tail);
  const uint32_t bof = laid.offsets[1];
  auto set_up = [&](XlProc* proc) {
    proc->Work.BiffVersion = 6;
    proc->Work.SkipBlankExtents = c.skip_blanks;
    proc->Work.FileSize = static_cast<uint32_t>(laid.bytes.size());
    xl::MySeek(nullptr, 2, kBlockSeekSet, proc);
  };

  testing_support::TestInstance walked(laid.bytes);
  set_up(walked.proc);
  ClearWalkFields(walked.proc);
  const WalkOutcome expected = Outcome(xl::GetLastColumnAndRow(bof, walked.proc), walked.proc);

  testing_support::TestInstance kept(laid.bytes);
  XlProc* proc = kept.proc;
  set_up(proc);
  ASSERT_TRUE(xl::ReserveSheet(1, proc));
  ASSERT_EQ(xl::PrescanSheet(1, bof, xl::SheetRole::kWorksheet, proc), 0);
  EXPECT_EQ(proc->Work.SheetExtentCapacity > 1 && proc->Work.SheetExtentTable[1].kept, c.kept);
  ClearWalkFields(proc);
  EXPECT_EQ(Outcome(xl::SheetLastColumnAndRow(1, bof, proc), proc), expected);
  EXPECT_EQ(xl::MyTell(nullptr, proc), 2u) << "the reader is left where it was";

  // The kept walk is read again as often as the section start asks; for
  // another BOF, or with blanks counted otherwise, the sheet is walked.
  ClearWalkFields(proc);
  EXPECT_EQ(Outcome(xl::SheetLastColumnAndRow(1, bof, proc), proc), expected);
  auto walk_both = [&](uint32_t at) {
    ClearWalkFields(proc);
    ClearWalkFields(walked.proc);
    walked.proc->Work.SkipBlankExtents = proc->Work.SkipBlankExtents;
    EXPECT_EQ(Outcome(xl::SheetLastColumnAndRow(1, at, proc), proc),
              Outcome(xl::GetLastColumnAndRow(at, walked.proc), walked.proc));
  };
  walk_both(0);
  proc->Work.SkipBlankExtents = c.skip_blanks == 0 ? 1 : 0;
  walk_both(bof);
  xl::MyCloseFile(proc);
}

INSTANTIATE_TEST_SUITE_P(KeptWalks, KeptExtentWalkTest, testing::ValuesIn(KeptWalkCases()),
                         [](const testing::TestParamInfo<KeptWalkCase>& param) {
                           return std::string(param.param.label);
                         });

TEST(ExtentScanEndTest, RecordIdFFFFInTheDataEndsTheScan) {
  const Records records = {fixture::Bof(Biff::k8, BofType::kWorksheet),
                           fixture::Number(1, 1, 15, 1), rec(0xFFFF, Fill(4)),
                           fixture::Number(60, 6, 15, 1), fixture::Eof()};
  testing_support::TestInstance inst(fixture::Stream(records));
  inst.proc->Work.BiffVersion = 6;
  EXPECT_EQ(xl::GetLastColumnAndRow(0, inst.proc), 1);
  EXPECT_EQ(inst.proc->Data.LastRow, 1u);
}

// Column records after the cells (some writers put them there) are noted for
// the column list; those of an embedded chart are not the sheet's.
TEST(ExtentScanColumnsTest, FirstColumnRecordOfTheSheetIsNoted) {
  const Record colinfo = rec(0x007D, Cat({U16(0), U16(0), U16(10240), U16(15), U16(0), U16(0)}));
  const Records records =
      Join({{fixture::Bof(Biff::k8, BofType::kWorksheet), fixture::Number(1, 1, 15, 1)},
            Chart({colinfo}),
            {colinfo, colinfo, fixture::Eof()}});
  const fixture::Laid laid = fixture::Lay(records);
  testing_support::TestInstance inst(laid.bytes);
  inst.proc->Work.BiffVersion = 6;
  EXPECT_EQ(xl::GetLastColumnAndRow(0, inst.proc), 1);
  EXPECT_EQ(inst.proc->Data.ColumnRecordsOffset, laid.offsets[5]);

  // One the section-start scan already found is kept.
  inst.proc->Data.ColumnRecordsOffset = 3;
  EXPECT_EQ(xl::GetLastColumnAndRow(0, inst.proc), 1);
  EXPECT_EQ(inst.proc->Data.ColumnRecordsOffset, 3u);
}

TEST(ExtentScanEndTest, OffsetBeyondTheFileFindsNothing) {
  testing_support::TestInstance inst(fixture::Stream(Sheet({fixture::Number(1, 1, 15, 1)})));
  inst.proc->Work.BiffVersion = 6;
  EXPECT_EQ(xl::GetLastColumnAndRow(0x7FFFFFF0u, inst.proc), 0);
  // As a signed 32-bit number this offset is -16, so the pair covers a large positive position and
  // one that may turn negative.
  EXPECT_EQ(xl::GetLastColumnAndRow(0xFFFFFFF0u, inst.proc), 0);
}

}  // namespace
