// The work budget: the grid a workbook declares (host/grid_scan.h), a run
// stopped and reported as a hang when the budget is set small, a run that
// ignores the stops ended, and the real budget's room for the largest grid
// a file may declare and for the corpus's costliest files.
#include "host/work_budget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "host/cfb_chain.h"
#include "host/disk_file.h"
#include "host/filter_reader_offset.h"
#include "host/grid_scan.h"
#include "host/mem_file.h"
#include "host/protocol.h"
#include "host/sweep/sweep_cases.h"
#include "host/sweep/sweep_run.h"
#include "host/watchdog.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_sample.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Records;

host::EntryTable FilterTable() {
  std::vector<std::string> errors;
  host::EntryTable table;
  EXPECT_TRUE(host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors));
  return table;
}

std::vector<uint8_t> Sheet8(const Records& body) {
  return fixture::Stream(fixture::Substream(Biff::k8, BofType::kWorksheet, body));
}

TEST(GridScan, CountsTheLargestRowAndColumnOfEachSubstream) {
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    uint64_t grid;
  };
  const std::vector<uint8_t> two_sheets = fixture::Stream(fixture::Join(
      {fixture::Substream(Biff::k8, BofType::kWorksheet,
                          {fixture::Dimensions(Biff::k8, 0, 10, 0, 4)}),
       fixture::Substream(Biff::k8, BofType::kWorksheet, {fixture::Number(2, 1, 15, 1.0)})}));
  // A chart inside a sheet has its own extent; the sheet's goes on around it.
  const std::vector<uint8_t> nested = fixture::Stream(fixture::Substream(
      Biff::k8, BofType::kWorksheet,
      fixture::Join(
          {{fixture::Number(9, 0, 15, 1.0)},
           fixture::Substream(Biff::k8, BofType::kChart, {fixture::Number(0, 99, 15, 1.0)}),
           {fixture::Number(0, 4, 15, 1.0)}})));
  // A drawing anchored from (1, 2) to (40, 8), inside its container.
  const fixture::Bytes anchor =
      fixture::Cat({fixture::U16(0x0000), fixture::U16(0xF010), fixture::U32(18), fixture::U16(0),
                    fixture::U16(2), fixture::U16(0), fixture::U16(1), fixture::U16(0),
                    fixture::U16(8), fixture::U16(0), fixture::U16(40), fixture::U16(0)});
  const fixture::Record drawing = fixture::rec(
      0x00EC, fixture::Cat({fixture::U16(0x000F), fixture::U16(0xF004),
                            fixture::U32(static_cast<uint32_t>(anchor.size())), anchor}));
  fixture::Record cut_drawing = drawing;
  cut_drawing.data.resize(cut_drawing.data.size() - 2);  // the anchor's last word is missing
  std::vector<uint8_t> cut =
      Sheet8({fixture::Number(3, 3, 15, 1.0), fixture::Number(500, 200, 15, 1.0)});
  cut.resize(cut.size() - 20);  // the second NUMBER's header claims more than is left
  std::vector<uint8_t> cut_cell =
      Sheet8({fixture::Number(3, 3, 15, 1.0), fixture::Number(500, 200, 15, 1.0)});
  cut_cell.resize(cut_cell.size() - 14);  // the second NUMBER keeps its row and column
  // SERIES: category and value types, category, value counts, then in
  // BIFF8 the bubble-size type and count.
  const auto series = [](std::vector<uint16_t> words) {
    fixture::Bytes body;
    for (const uint16_t w : words) body = fixture::Cat({body, fixture::U16(w)});
    return fixture::rec(0x1003, body);
  };
  const std::vector<uint8_t> chart_points = fixture::Stream(fixture::Substream(
      Biff::k8, BofType::kChart,
      {series({1, 1, 12, 0xFFFF, 1, 7}), series({1, 1, 3, 4}), series({1, 1, 5})}));
  const Case cases[] = {
      {"chart series count their declared points, as far as each record holds them", chart_points,
       12 + 0xFFFF + 7 + 3 + 4 + 5},
      {"DIMENSIONS of the full grid", Sheet8({fixture::Dimensions(Biff::k8, 0, 65536, 0, 256)}),
       65536ull * 256},
      {"DIMENSIONS past the grid is clamped",
       Sheet8({fixture::Dimensions(Biff::k8, 0, 1u << 30, 0, 9999)}), 65536ull * 256},
      {"BIFF5 DIMENSIONS", Sheet8({fixture::Dimensions(Biff::k5, 0, 20, 0, 3)}), 20 * 3},
      {"cells beyond DIMENSIONS widen it",
       Sheet8({fixture::Dimensions(Biff::k8, 0, 2, 0, 2), fixture::Number(7, 5, 15, 1.0)}), 8 * 6},
      {"MULBLANK names its last column", Sheet8({fixture::MulBlank(0, 10, {15, 15, 15})}), 1 * 13},
      {"ROW names its last column + 1", Sheet8({fixture::Row(4, 0, 30)}), 5 * 30},
      {"MERGEDCELLS widens to its ranges' last row and column",
       Sheet8(
           {fixture::Number(0, 0, 15, 1.0), fixture::MergedCells({{0, 1, 0, 9}, {3, 20, 2, 4}})}),
       21 * 10},
      {"MERGEDCELLS ranges past its length are not read",
       Sheet8({fixture::MergedCellsCounted(5, {{0, 6, 0, 2}})}), 7 * 3},
      {"MSODRAWING widens to its anchor's second corner", Sheet8({drawing, fixture::Obj8(8)}),
       41 * 9},
      {"MSODRAWING cut inside its anchor adds nothing", Sheet8({cut_drawing}), 0},
      {"two sheets are summed", two_sheets, 10 * 4 + 3 * 2},
      {"a nested chart is kept apart", nested, 10 * 5 + 1 * 100},
      {"a cut stream counts the records before the cut", cut, 4 * 4},
      {"a cell cut after its row and column counts them", cut_cell, 501 * 201},
      {"no records", {}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(host::GridScanStream(c.stream), c.grid) << c.what;
}

// A damaged BOUNDSHEET may point between the records a walk from the
// stream's start sees: here into the body of an unknown record that holds
// a whole worksheet substream, which the filter reads from that offset.
TEST(GridScan, WalksFromEveryBoundSheetOffsetTheStartWalkDidNotReach) {
  const std::vector<uint8_t> hidden = Sheet8({fixture::Dimensions(Biff::k8, 0, 100, 0, 5)});
  const std::vector<uint8_t> base = fixture::Stream(fixture::Join(
      {fixture::Substream(Biff::k8, BofType::kGlobals,
                          {fixture::BoundSheet(Biff::k8, u"S"),
                           fixture::rec(0x1234, fixture::Bytes(hidden.begin(), hidden.end()))}),
       fixture::Substream(Biff::k8, BofType::kWorksheet, {fixture::Number(1, 1, 15, 1.0)})}));
  // The BOUNDSHEET's offset field, and where the hidden substream begins.
  std::size_t boundsheet = 0;
  while (boundsheet + 4 <= base.size() && host::cfb::LoadU16(base, boundsheet) != 0x0085)
    boundsheet += 4 + host::cfb::LoadU16(base, boundsheet + 2);
  ASSERT_LT(boundsheet + 8, base.size());
  const auto inside = std::search(base.begin(), base.end(), hidden.begin(), hidden.end());
  ASSERT_NE(inside, base.end());
  const auto point_at = [&](uint64_t offset) {
    std::vector<uint8_t> stream = base;
    for (int i = 0; i < 4; ++i)
      stream[boundsheet + 4 + i] = static_cast<uint8_t>(offset >> (8 * i));
    return stream;
  };
  const uint64_t aligned = 2 * 2;  // the sheet of one cell at (1, 1)
  EXPECT_EQ(host::GridScanStream(base), aligned) << "the offset of the sheet that follows";
  EXPECT_EQ(host::GridScanStream(point_at(static_cast<uint64_t>(inside - base.begin()))),
            aligned + 100 * 5)
      << "inside a record";
  EXPECT_EQ(host::GridScanStream(point_at(base.size() + 10)), aligned) << "past the end";
  EXPECT_EQ(host::GridScanStream(point_at(0xFFFFFFFF)), aligned) << "far past the end";
}

TEST(GridScan, FindsTheWorkbookStreamOfACompoundFile) {
  const std::vector<uint8_t> stream = Sheet8({fixture::Dimensions(Biff::k8, 0, 100, 0, 7)});
  EXPECT_EQ(host::GridScanPositions(fixture::InCompoundFile(stream)), 700u);
  EXPECT_EQ(host::GridScanPositions(fixture::InCompoundFile(stream, u"Book")), 700u);
  EXPECT_EQ(host::GridScanPositions(fixture::BehindHeader(stream)), 700u);  // 128 bytes before it
  EXPECT_EQ(host::GridScanPositions(fixture::BehindHeader(fixture::InCompoundFile(stream))), 700u);
}

// The sample workbook run with a small budget, with and without the filter's
// reader offset: stopped, released, reported as a hang at an offset inside
// its workbook stream.
TEST(WorkBudget, ASmallBudgetStopsAnOrdinaryFileAndNamesWhereItGot) {
  const std::vector<uint8_t> file = fixture::SampleWorkbookFile();
  const std::regex message(
      "hang: over the work budget of (\\d+) host calls \\(file of (\\d+) bytes, grid of (\\d+) "
      "positions\\) at record offset (\\d+) \\((the filter's reader offset|the offset of the "
      "filter's last file read)\\)");
  struct Case {
    uint64_t limit;
    bool reader_offset;
  };
  for (const Case c : {Case{150, true}, Case{150, false}, Case{400, true}, Case{400, false}}) {
    const std::string what = std::to_string(c.limit) + (c.reader_offset ? " reader" : " read");
    host::WorkBudget budget;
    budget.limit = c.limit;
    if (c.reader_offset) budget.reader_offset = &host::FilterReaderOffset;
    host::ProtocolOptions options;
    options.budget = &budget;
    host::MemFile mem;
    host::MemFileInit(&mem, file);
    auto result = std::make_unique<host::ProtocolResult>();
    host::ProtocolRun(FilterTable(), &mem.file, options, host::Script{}, result.get());
    ASSERT_FALSE(result->errors.empty()) << what;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(result->errors[0], m, message))
        << what << ": " << result->errors[0];
    EXPECT_EQ(m[1], std::to_string(c.limit)) << what;
    EXPECT_EQ(m[2], std::to_string(file.size())) << what;
    EXPECT_EQ(m[5] == "the filter's reader offset", c.reader_offset) << what;
    // The reader is past the BOF it began with; a file read may be the one
    // that filled the reader's buffer from the stream's start.
    if (c.reader_offset) {
      EXPECT_GT(std::stoull(m[4]), 0u) << what << ": " << result->errors[0];
    }
    EXPECT_LT(std::stoull(m[4]), file.size()) << what;
    EXPECT_TRUE(result->over_budget) << what;
    EXPECT_FALSE(result->recorder.end_of_file) << what;
    EXPECT_TRUE(result->released) << what;
    EXPECT_LT(result->calls, host::BudgetAbortAt(c.limit)) << what;
  }
}

int32_t IgnoresStops(BlockFile*, XlProc* proc) {
  for (;;) {
    xl::SoBeginEmptyCell(1, 0, 0, 0, proc);
    xl::SoCheckpoint(4, 0, proc);
  }
}

TEST(WorkBudgetDeathTest, AFilterThatIgnoresTheStopsEndsTheProcess) {
  host::EntryTable table = FilterTable();
  table.slots[kVwSlotStreamRead] = reinterpret_cast<VwRoutine>(&IgnoresStops);
  const std::vector<uint8_t> file = fixture::SampleWorkbookFile();
  EXPECT_DEATH(
      {
        host::WorkBudget budget;
        budget.limit = 1000;
        host::ProtocolOptions options;
        options.budget = &budget;
        host::MemFile mem;
        host::MemFileInit(&mem, file);
        auto result = std::make_unique<host::ProtocolResult>();
        host::ProtocolRun(table, &mem.file, options, host::Script{}, result.get());
      },
      "hang: over the work budget of 1000 host calls .* ignoring the stops");
}

// The test watchdog's period: long beside the gaps between the filter's host
// calls even on a machine that is busy with other work.
constexpr uint32_t kTestWatchdogSeconds = 3;

// A reader of the host's output that stalls: its first write blocks for
// three watchdog periods while the filter makes no call.
void StalledSink(void* context, const host::RecordedCall&, const std::string*) {
  bool* stalled = static_cast<bool*>(context);
  if (*stalled) return;
  *stalled = true;
  std::this_thread::sleep_for(std::chrono::seconds(3 * kTestWatchdogSeconds));
}
void StalledPart(void*, const std::string&) {}

// Watches a run whose output stalls, then a counter that does not move.
void RunWithStalledOutputThenIdle(const std::vector<uint8_t>& file) {
  host::Watchdog dog;
  host::WatchdogStart(&dog, "test", kTestWatchdogSeconds);
  host::Script script;
  bool stalled = false;
  script.sink = host::CallSink{&StalledSink, &StalledPart, &stalled};
  host::ProtocolOptions options;
  host::WorkBudget budget;
  options.budget = &budget;
  host::MemFile mem;
  host::MemFileInit(&mem, file);
  auto result = std::make_unique<host::ProtocolResult>();
  host::WatchdogWatch(&dog, &budget);
  host::ProtocolRun(FilterTable(), &mem.file, options, script, result.get());
  std::fprintf(stderr, "run ended\n");
  std::this_thread::sleep_for(std::chrono::seconds(5 * kTestWatchdogSeconds));  // no call now
  std::exit(0);
}

// Time inside the host's own output is not the filter's; a counter that is
// still outside it ends the process.
TEST(WatchdogDeathTest, WaitsOutBlockedOutputButNotASilentFilter) {
  const std::vector<uint8_t> file = fixture::SampleWorkbookFile();
  EXPECT_EXIT(RunWithStalledOutputThenIdle(file), ::testing::ExitedWithCode(host::kWatchdogExit),
              "run ended.*test: no host call for 3 s");
}

// A read step that opens one record over and over and makes no host call:
// what a chart loop over records that send nothing does when it never
// moves on. The reader's buffer holds the record, so not even a file read
// reaches the host.
int32_t ReopensOneRecord(BlockFile*, XlProc* proc) {
  const uint32_t at = xl::MyTell(nullptr, proc);
  for (;;) {
    xl::RecCursor cursor{};
    xl::OpenRecord(&cursor, proc);
    xl::MySeek(nullptr, static_cast<int32_t>(at), kBlockSeekSet, proc);
  }
}

void RunReopeningOneRecord(const std::vector<uint8_t>& file) {
  host::EntryTable table = FilterTable();
  table.slots[kVwSlotStreamRead] = reinterpret_cast<VwRoutine>(&ReopensOneRecord);
  host::Watchdog dog;
  host::WatchdogStart(&dog, "test", host::kWatchdogSeconds);
  host::ProtocolOptions options;
  host::WorkBudget budget;
  budget.record_count = &host::FilterRecordCount;
  options.budget = &budget;
  host::MemFile mem;
  host::MemFileInit(&mem, file);
  auto result = std::make_unique<host::ProtocolResult>();
  host::WatchdogWatch(&dog, &budget);
  host::ProtocolRun(table, &mem.file, options, host::Script{}, result.get());
  std::exit(0);
}

// The records the loop opens are counted: the watchdog ends it by that
// count at its next poll, long before its ten minutes without a call.
TEST(WatchdogDeathTest, ASilentLoopOverRecordsIsEndedByItsCount) {
  const std::vector<uint8_t> file = fixture::SampleWorkbookFile();
  const uint64_t limit = 65536 + 4 * file.size();
  EXPECT_EXIT(RunReopeningOneRecord(file), ::testing::ExitedWithCode(host::kWatchdogExit),
              "test: hang: [0-9]+ records read without a host call, past the bound of " +
                  std::to_string(limit));
}

// The costliest runs a file can legitimately ask for: sheets whose every
// position of the whole 65536 x 256 grid is walked (the sweep's stops make
// a read, a save and a restore every 61 of them) must stay well within the
// real budget.
struct WholeGridCase {
  const char* name;
  Records sheet;
};

TEST(WorkBudget, TheRealBudgetLetsTheWholeGridThrough) {
  const WholeGridCase cases[] = {
      // DIMENSIONS of the whole grid around two cells.
      {"dimensions",
       {fixture::Dimensions(Biff::k8, 0, 65536, 0, 256), fixture::Number(0, 0, 15, 1.0),
        fixture::Number(65535, 255, 15, 2.0)}},
      // Two cells at opposite rows and a merged range across every column:
      // the grid is walked though the cells name one column.
      {"merged range",
       {fixture::Number(0, 0, 15, 1.0), fixture::Number(65535, 0, 15, 2.0),
        fixture::MergedCells({{0, 1, 0, 255}})}},
  };
  for (const WholeGridCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Records globals = {fixture::BoundSheet(Biff::k8, u"Full")};
    const std::vector<uint8_t> file = fixture::InCompoundFile(fixture::Stream(
        fixture::Join({fixture::Substream(Biff::k8, BofType::kGlobals, globals),
                       fixture::Substream(Biff::k8, BofType::kWorksheet, c.sheet)})));
    host::SweepRunResult result;
    host::SweepRun(FilterTable(), file, 1438, &result);
    EXPECT_TRUE(result.problems.empty()) << result.problems[0];
    EXPECT_EQ(result.sections, 1u);
    EXPECT_GT(result.work, 65536ull * 256);  // the grid was walked
    EXPECT_LT(result.work * 10, result.budget_limit);
  }
}

// The corpus files with the largest ratio of calls to budget: the largest
// declared grid, and a damaged copy whose open re-reads a small file.
TEST(WorkBudget, TheCorpusCostliestFilesStayTenTimesBelowTheBudget) {
  const std::filesystem::path corpus = XL_CORPUS_DIR;
  struct Case {
    const char* path;
    const char* sweep_case;
  };
  const Case cases[] = {
      {"poi/test-data/spreadsheet/SharedFormulaTest.xls", "intact"},
      {"calamine/tests/date.xls", "flip-3"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes;
    if (!host::ReadWholeFile((corpus / c.path).c_str(), &bytes))
      GTEST_SKIP() << "corpus file absent: " << c.path;
    host::SweepCase which;
    ASSERT_TRUE(host::SweepParseCase(c.sweep_case, &which));
    const host::SweepLayout layout = host::SweepFindLayout(bytes, 0);
    host::SweepRunResult result;
    host::SweepRun(FilterTable(), host::SweepCaseBytes(bytes, layout, which), 1438, &result);
    EXPECT_FALSE(result.bound) << c.path;
    EXPECT_LT(result.work * 10, result.budget_limit) << c.path << " " << c.sweep_case;
  }
}

}  // namespace
