// The drawing support filter's runs at the start of a worksheet read: the
// first run after the section start gets the sheet's facts in the hand-over
// block and the read goes on where it was; an interrupted run is continued at
// the next read, which ends there while the run wants more.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/support_filter.h"
#include "filter/frame/base/reader.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/fake_qx_fa.h"
#include "tests/support/filter_run.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Fill;
using fixture::rec;
using testing_support::FilterRun;

constexpr uint16_t kMsoDrawingGroup = 0x00EB;

// A BIFF8 worksheet with a drawing group and two numbers in A1 and B1,
// inside a compound file.
Bytes DrawingSheet() {
  const fixture::Records sheet = fixture::Substream(
      Biff::k8, BofType::kWorksheet,
      {rec(kMsoDrawingGroup, Fill(24, 0x11)), fixture::Dimensions(Biff::k8, 0, 1, 0, 2),
       fixture::Number(0, 0, 15, 1.5), fixture::Number(0, 1, 15, 2.5)});
  return fixture::InCompoundFile(fixture::Stream(sheet), u"Workbook");
}

int CountOf(const std::vector<std::string>& trace, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : trace) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

struct RunSeen {
  uint32_t record_word0 = 0, record_word1 = 1, charset = 0, sheet_number = 99;
  uint32_t first_font_height = 0, bound_sheet_offset = 1;
  uint16_t default_row_height = 0;
  bool grid_started = false;
};

// Reads until the header phase is over; returns the first content read's result.
int32_t ReadPastHeader(FilterRun* run) {
  for (int i = 0; i < 16; ++i) {
    const int32_t result = run->Read();
    if (run->proc->Data.HeaderRecordsDone != 0) return result;
  }
  return -99;
}

TEST(SupportFilterRunTest, TheFirstRunGetsTheSheetAndTheReadGoesOn) {
  fake::QxFaScript script;
  script.open_succeeds = true;
  FilterRun run(DrawingSheet());
  RunSeen seen;
  script.on_run = [&](XlProc* p) {
    const SupportFilterHandOver& a = p->Data.SupportFilterArea;
    seen.record_word0 = a.SupportFilterRecordWords[0];
    seen.record_word1 = a.SupportFilterRecordWords[1];
    seen.charset = a.SupportFilterCharset;
    seen.sheet_number = a.SupportFilterObjectInfo.sheet_number;
    seen.default_row_height = a.SupportFilterObjectInfo.default_row_height;
    seen.first_font_height = a.SupportFilterObjectInfo.first_font_height;
    seen.bound_sheet_offset = a.SupportFilterObjectInfo.bound_sheet_offset;
    seen.grid_started = CountOf(run.CallTrace(), "SoQueryHost") != 0;
    // Play the support filter: it reads the file through its own position.
    xl::MySeek(nullptr, 0, kBlockSeekSet, p);
  };
  fake::UseQxFaScript(&script);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  ASSERT_EQ(run.proc->Data.SupportFilterState, 3);

  EXPECT_EQ(ReadPastHeader(&run), -1);
  EXPECT_EQ(script.runs, 1);
  EXPECT_FALSE(seen.grid_started) << "the support filter runs before the grid";
  EXPECT_EQ(seen.record_word0, run.proc->Work.DrawingGroupOffset);
  EXPECT_NE(seen.record_word0, 0u);
  EXPECT_EQ(seen.record_word1, 0u);
  EXPECT_EQ(seen.charset, 0x14B00000u);
  EXPECT_EQ(seen.sheet_number, run.proc->Data.SheetNumber);
  EXPECT_EQ(seen.default_row_height, run.proc->Data.DefaultRowHeight);
  EXPECT_EQ(seen.first_font_height, run.proc->Work.FirstFontHeight);
  EXPECT_EQ(seen.bound_sheet_offset, run.proc->Data.BoundSheetOffset);
  EXPECT_EQ(run.proc->Data.SupportFilterState, 2);
  EXPECT_EQ(CountOf(run.CallTrace(), "SoCellValue"), 2) << "the reader went back to the cells";
  fake::UseQxFaScript(nullptr);
}

TEST(SupportFilterRunTest, AnInterruptedRunIsContinuedUntilItIsDone) {
  fake::QxFaScript script;
  script.open_succeeds = true;
  script.run_answers = {1, 0, 1};  // the first run; then the continuation wants more, then done
  FilterRun run(DrawingSheet());
  fake::UseQxFaScript(&script);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  const uint32_t content = run.proc->Data.SavedPosition;

  // The host stops at the first cell: the grid is left after A1.
  run.rec.script.checkpoints = {{4, 1, 1}};
  ASSERT_EQ(ReadPastHeader(&run), 0);
  EXPECT_EQ(script.runs, 1);
  EXPECT_EQ(CountOf(run.CallTrace(), "SoCellValue"), 1);
  run.rec.script.checkpoints.clear();

  // A drawing hand-over was interrupted by the host; its resume point is
  // where the grid stands.
  const uint32_t grid_position = run.proc->Data.SavedPosition;
  run.proc->Data.SupportFilterState = 1;
  run.proc->Data.SupportFilterArea.SupportFilterResumeOffset = grid_position;
  EXPECT_EQ(run.Read(), 0) << "the continued run wants to be called again";
  EXPECT_EQ(script.runs, 2);
  EXPECT_EQ(run.proc->Data.SupportFilterState, 1);
  EXPECT_EQ(CountOf(run.CallTrace(), "SoQueryHost"), 0) << "the read ends before the grid";

  EXPECT_EQ(run.Read(), -1);
  EXPECT_EQ(script.runs, 3);
  EXPECT_EQ(run.proc->Data.SupportFilterState, 2);
  const std::vector<std::string> trace = run.CallTrace();
  EXPECT_EQ(CountOf(trace, "SoCellValue"), 1) << "B1 follows, A1 is not sent twice";
  EXPECT_EQ(CountOf(trace, "SoCheckpoint(2,0)"), 1);
  EXPECT_GT(grid_position, content);
  fake::UseQxFaScript(nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// MSODRAWING records handed to the support filter.

constexpr uint16_t kMsoDrawing = 0x00EC;

// A BIFF8 sheet whose DIMENSIONS give `rows` rows and columns A and B, with
// A1, then a shape and a picture OBJ, then B1 (in row 1 when the sheet has
// more than one row).
Bytes HandOverSheet(uint16_t rows) {
  const fixture::Records sheet = fixture::Substream(
      Biff::k8, BofType::kWorksheet,
      {rec(kMsoDrawingGroup, Fill(24, 0x11)), fixture::Dimensions(Biff::k8, 0, rows, 0, 2),
       fixture::Number(0, 0, 15, 1.5), rec(kMsoDrawing, Fill(40, 0x22)), fixture::Obj8(8),
       fixture::Number(rows > 1 ? 1 : 0, 1, 15, 2.5)});
  return fixture::InCompoundFile(fixture::Stream(sheet), u"Workbook");
}

// The support filter as the fake plays it: every run leaves an anchor
// whose top-left column is the run's number and BLIP index 7.
void PlayAnchors(fake::QxFaScript* script) {
  script->on_run = [script](XlProc* p) {
    SupportFilterHandOver& a = p->Data.SupportFilterArea;
    ObjFrame frame{};
    frame.top_left = ObjPos{0, static_cast<uint32_t>(script->runs), 4, 0, 0};
    frame.bottom_right = ObjPos{0, 9, 9, 0, 0};
    std::memcpy(a.SupportFilterAnchor, reinterpret_cast<const uint8_t*>(&frame) + 4,
                sizeof a.SupportFilterAnchor);
    a.SupportFilterObjectInfo.blip_index = 7;
  };
}

// The column of the placed picture's top-left corner, or -1.
int64_t PlacedColumn(const std::vector<host::RecordedCall>& calls) {
  for (const host::RecordedCall& call : calls) {
    if (call.id != kSoPlaceObject || call.value.size() != sizeof(ObjFrame)) continue;
    ObjFrame frame;
    std::memcpy(&frame, call.value.data(), sizeof frame);
    return frame.top_left.column;
  }
  return -1;
}

TEST(SupportFilterHandOverTest, RunsUntilDoneAndTheObjTakesTheirAnchor) {
  fake::QxFaScript script;
  script.open_succeeds = true;
  script.run_answers = {1, 0, 0, 1};  // the sheet's first run; then the drawing's three
  PlayAnchors(&script);
  uint32_t record_word = 0;
  uint32_t resume_asked = 1;
  auto play = script.on_run;
  script.on_run = [&](XlProc* p) {
    play(p);
    record_word = p->Data.SupportFilterArea.SupportFilterRecordWords[0];
    resume_asked = p->Data.SupportFilterArea.SupportFilterResumeOffset;
  };
  FilterRun run(HandOverSheet(1));
  fake::UseQxFaScript(&script);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(ReadPastHeader(&run), -1);
  EXPECT_EQ(script.runs, 4);
  EXPECT_EQ(resume_asked, 0u) << "the resume offset is cleared before the runs";
  EXPECT_NE(record_word, run.proc->Work.DrawingGroupOffset) << "the MSODRAWING's own offset";
  const std::vector<std::string> trace = run.CallTrace();
  // A resume offset of 0: the read went on after the record, at the OBJ.
  EXPECT_EQ(PlacedColumn(run.Calls()), 4) << "the last run's anchor";
  // The hand-over finished the grid (rows 0 to LastRow 1): B1 lies behind it.
  EXPECT_EQ(CountOf(trace, "SoCellValue"), 1);
  EXPECT_EQ(run.proc->Data.SupportFilterState, 2);
  fake::UseQxFaScript(nullptr);
}

TEST(SupportFilterHandOverTest, AStoppedHandOverResumesAtTheNextReads) {
  fake::QxFaScript script;
  script.open_succeeds = true;
  script.run_answers = {1, 0, 0, 1};
  PlayAnchors(&script);
  FilterRun run(HandOverSheet(1));
  fake::UseQxFaScript(&script);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  // Checkpoint 11 answers 0, then 1: one run of the drawing, then the stop.
  run.rec.script.checkpoints = {{11, 2, 1}};
  EXPECT_EQ(ReadPastHeader(&run), 0);
  EXPECT_EQ(script.runs, 2);
  EXPECT_EQ(run.proc->Data.SupportFilterState, 1);
  run.rec.script.checkpoints.clear();
  EXPECT_EQ(run.Read(), 0) << "the continued run wants another";
  EXPECT_EQ(script.runs, 3);
  EXPECT_EQ(run.Read(), -1);
  EXPECT_EQ(script.runs, 4);
  EXPECT_EQ(PlacedColumn(run.Calls()), 4) << "the OBJ after the resumed runs gets their anchor";
  EXPECT_EQ(run.proc->Data.SupportFilterState, 2);
  fake::UseQxFaScript(nullptr);
}

// Before the hand-over the grid is finished: the open row from the cursor,
// then each later row over the wanted columns, each with its row end; the
// cursor then stands behind the last row, so the sheet's end sends no
// further row end.
TEST(SupportFilterHandOverTest, TheGridIsFinishedOverTheWantedColumns) {
  fake::QxFaScript script;
  script.open_succeeds = true;
  FilterRun run(HandOverSheet(3));
  fake::UseQxFaScript(&script);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(ReadPastHeader(&run), -1);
  std::vector<std::string> grid;
  for (const std::string& line : run.CallTrace()) {
    if (line.rfind("SoBeginEmptyCell", 0) == 0) grid.push_back(line);
    if (line.rfind("SoSetAttribute(145,", 0) == 0) grid.push_back("row end");
  }
  // DIMENSIONS gives LastRow 3 and LastColumn 2: row 0 from the cursor
  // behind A1 (columns 1 and 2), rows 1 to 3 over columns 0 to 2.
  EXPECT_EQ(grid,
            (std::vector<std::string>{
                "SoBeginEmptyCell(2,0,0,0)", "row end", "SoBeginEmptyCell(3,0,0,0)", "row end",
                "SoBeginEmptyCell(3,0,0,0)", "row end", "SoBeginEmptyCell(3,0,0,0)", "row end"}));
  EXPECT_EQ(run.proc->Data.SupportFilterArea.SupportFilterLastRow, 3u);
  fake::UseQxFaScript(nullptr);
}
