// The drawing support filter's runs at the start of a worksheet read: the
// first run after the section start gets the sheet's facts in the hand-over
// block and the read goes on where it was; an interrupted run is continued at
// the next read, which ends there while the run wants more.
#include <gtest/gtest.h>

#include <cstdint>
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
