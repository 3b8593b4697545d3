// The chart read loop (StreamReadChart) through VwStreamSection and
// VwStreamRead with the recording host: the chart calls of each read call,
// as chart_test::ChartTokens writes them, worked out by hand from the record
// layouts and the loop's rules (which records count as output and get
// checkpoint 10, the end of the chart, the move to the next section).
#include "filter/chart/read_loop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "tests/chart/chart_test_support.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_charts.h"
#include "tests/support/grid_run.h"

namespace {

using fixture::Biff;
using fixture::Records;
namespace chart = fixture::chart;
using chart_test::ChartTokens;
using chart_test::Join;

// The three empty default-text styles, in tag order.
const std::string kEmptyTags = "T+FFFD T-FFFD T+FFFE T-FFFE T+FFFF T-FFFF";
// Four pie slices, each formatted by a DATAFORMAT block with only a
// LINEFORMAT (its pen, then the default fill and pen), and their explosions.
const std::string kPieSlices =
    "O400 A101 A102 A101 O401 O400 A101 A102 A101 O401 O400 A101 A102 A101 O401 "
    "O400 A101 A102 A101 O401";
const std::string kPieExplosions = "O400 V O401 O400 V O401 O400 V O401 O400 V O401";

// The chart calls of every read call of each section, one string per read
// call, sections in order, until the file ends (checkpoint 2), the filter
// aborts or `max_reads` read calls were made. Between read calls the host
// may save both regions, scramble them and copy them back.
struct Reads {
  std::vector<std::vector<std::string>> sections;
  std::vector<std::vector<int32_t>> results;
};

Reads ReadAll(testing_support::FilterRun& run, uint16_t file_id, bool scramble = false,
              int max_reads = 200) {
  Reads out;
  EXPECT_EQ(run.Open(file_id), 0);
  for (int reads = 0; reads < max_reads && !run.rec.end_of_file && !run.rec.aborted;) {
    EXPECT_EQ(run.Section(), 0);
    out.sections.emplace_back();
    out.results.emplace_back();
    run.rec.end_of_section = false;
    while (reads++ < max_reads && !run.rec.end_of_section && !run.rec.end_of_file &&
           !run.rec.aborted) {
      const int32_t result = run.Read();
      if (run.proc->Data.HeaderRecordsDone == 0) continue;
      out.sections.back().push_back(Join(ChartTokens(run.Calls())));
      out.results.back().push_back(result);
      if (scramble) {
        std::vector<uint8_t> data = grid_run::SavedData(run.proc);
        std::vector<uint8_t> section_data = grid_run::SavedSectionData(run.proc);
        std::memset(&run.proc->Data, 0x5A, sizeof run.proc->Data);
        std::memset(&run.proc->SectionData, 0x5A, sizeof run.proc->SectionData);
        std::memset(&run.proc->Work.ChartHeader, 0x5A, sizeof run.proc->Work.ChartHeader);
        VwSetData(data.data(), run.proc);
        VwSetSectionData(section_data.data(), run.proc);
      }
    }
  }
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors.front();
  return out;
}

// The chart calls of a file read without stops: every chart section's calls
// in one string.
std::vector<std::string> ChartSections(const Records& records, uint16_t file_id = 1438) {
  testing_support::FilterRun run(fixture::Stream(records));
  const Reads reads = ReadAll(run, file_id);
  std::vector<std::string> out;
  for (const auto& section : reads.sections) {
    std::string all;
    for (const std::string& call : section)
      if (!call.empty()) all += (all.empty() ? "" : " ") + call;
    out.push_back(all);
  }
  return out;
}

Records OneChart(const Records& inside, uint16_t dx = 400, uint16_t dy = 200) {
  return chart::Workbook(Biff::k8, {{true, chart::Body(inside, dx, dy)}});
}

std::string Ends(const std::string& type_and_flags, const std::string& version = "A413=3") {
  return "A412 " + version + " " + type_and_flags + " O411";
}

TEST(ChartReadLoopTest, SendsTheChartTreeInFileOrder) {
  using namespace chart;
  struct Case {
    const char* name;
    Records records;
    std::string expected;
  };
  const Records bar_chart = OneChart(fixture::Join({SeriesBlock(0), Group(Bar())}));
  const Case cases[] = {
      // Checkpoint 10 after CHART, SERIES and BAR; a BAR was read, so no
      // default bar spacing; no default text defined a font.
      {"one_bar_group", bar_chart,
       "O410 C10 O470=0 O471 C10 O493[60,1] C10 " + kEmptyTags + " " + Ends("A414=1 A415=0") +
           " C2"},
      // No BAR: the default bar spacing with BarSeriesCount (no bar series).
      // The PIE sends its two pseudo-series (ids 2 and 3, after the real
      // ones) over the first series' 4 values, each slice formatted by the
      // series-wide DATAFORMAT (a LINEFORMAT, no fill: the default slice
      // format follows), then the pie geometry.
      {"pie", OneChart(fixture::Join({SeriesBlock(0), SeriesBlock(0), Group(Pie(0, 0))})),
       "O410 C10 O470=0 O471 C10 O470=1 O471 C10 O470=2 A472=258 A473=0 O47C " + kPieSlices +
           " O47D O471 O470=3 A472=257 A473=0 O47C " + kPieExplosions +
           " O47D O471 O490 C10 O493[25,0] " + kEmptyTags + " " + Ends("A414=7 A415=0") + " C2"},
      // DEFAULTTEXT then a record that is no TEXT: that record is read by
      // the loop (the series goes out); no checkpoint for the default text.
      {"default_text_then_series", OneChart(fixture::Join({{DefaultText(0)}, SeriesBlock(0)})),
       "O410 C10 O470=0 O471 C10 O493[25,0] " + kEmptyTags + " " + Ends("A414=0 A415=0") + " C2"},
      // DEFAULTTEXT 2 with its TEXT block: the style 0x0500FFFF, no
      // checkpoint; its FONTX means the chart's end sends no empty tag for it.
      {"default_text_with_text",
       OneChart({DefaultText(2), Text(), Begin(), FontX(5), End(), Line()}),
       "O410 C10 T+FFFF T-FFFF C10 O493[25,0] T+FFFD T-FFFD T+FFFE T-FFFE " +
           Ends("A414=4 A415=0") + " C2"},
      // PLOTAREA then a SERIES: the SERIES record is passed over once and no
      // series goes out; no checkpoint.
      {"plot_area_then_series", OneChart(fixture::Join({{PlotArea()}, SeriesBlock(0)})),
       "O410 C10 O493[25,0] " + kEmptyTags + " " + Ends("A414=0 A415=0") + " C2"},
      // PLOTAREA with its FRAME counts as output.
      {"plot_area_with_frame",
       OneChart({PlotArea(), Frame(), Begin(), LineFormat(0, 0, 0), AreaFormat(0, 0, 1), End()}),
       "O410 C10 C10 O493[25,0] " + kEmptyTags + " " + Ends("A414=0 A415=0") + " C2"},
      // LEGEND, AXIS and TEXT count as output. The legend (position byte
      // 3, flags 0x1F: vertical, placed automatically) with its text style
      // 0x35000000 and no series: no entries.
      {"legend_axis_text",
       OneChart({Legend(), Begin(), Pos(0, 0, 0, 0), Text(), Begin(), End(), End(), Axis(), Begin(),
                 Text(), Begin(), End(), End(), Text(), Begin(), ObjectLink(1), End()}),
       "O410 C10 O420 A426=4 A424=1 T+0 T-0 A422 A423=0 A425=0 O421 C10 C10 C10 O493[25,0] " +
           kEmptyTags + " " + Ends("A414=0 A415=0") + " C2"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> sections = ChartSections(c.records);
    ASSERT_EQ(sections.size(), 1u) << c.name;
    EXPECT_EQ(sections[0], c.expected) << c.name;
  }
}

// The plot area the end of the chart sends: POS while the plot area is
// placed by hand, AXISPARENT always, scaled to a BIFF8 chart's area of
// 8000 x 4000 twips (dx 400 pt, dy 200 pt); an older chart's words as they
// stand.
TEST(ChartReadLoopTest, PlotAreaFromAxisParentAndPos) {
  using namespace chart;
  struct Case {
    const char* name;
    Records records;
    uint16_t file_id;
    std::vector<int32_t> rect;
  };
  const Case cases[] = {
      {"shtprops_then_pos",
       OneChart({ShtProps(0x0008), Pos(100, 200, 2000, 1000)}),
       1438,
       {200, 200, 4200, 1200}},
      {"shtprops_without_bit_3",
       OneChart({ShtProps(0x0000), Pos(100, 200, 2000, 1000)}),
       1438,
       {0, 0, 0, 0}},
      {"axis_parent",
       OneChart({AxisParent(0, 400, 400, 3200, 3200)}),
       1438,
       {800, 400, 7200, 3600}},
      {"pos_after_axis_parent",
       OneChart({AxisParent(0, 400, 400, 3200, 3200), Pos(100, 200, 2000, 1000)}),
       1438,
       {800, 400, 7200, 3600}},
      {"older_chart",
       ChartFile(Biff::k4, {}, BodyOld({AxisParent(0, 400, 400, 3200, 3200)})),
       chart::ChartFileId(Biff::k4),
       {400, 400, 3600, 3600}},
      // F10: products and sums beyond 32 bits are cut to the signed range.
      {"out_of_range",
       OneChart({AxisParent(0, 0x60000000, 0x90000000, 0x60000000, 0x90000000)}),
       1438,
       {INT32_MAX, -1879048192, INT32_MAX, INT32_MIN}},
  };
  for (const Case& c : cases) {
    testing_support::FilterRun run(fixture::Stream(c.records));
    ReadAll(run, c.file_id);
    std::vector<int32_t> rect;
    for (const host::RecordedCall& call : run.rec.parts.back().calls) {
      if (call.id != kSoChartAttribute || call.words[0] != 0x412) continue;
      for (std::size_t i = 0; i < 4; ++i)
        rect.push_back(static_cast<int32_t>(chart_test::PayloadWord(call, i)));
    }
    EXPECT_EQ(rect, c.rect) << c.name;
  }
}

// The host's answer to checkpoint 10 is cut to 16 bits: 1 and 0x10001 stop
// the call after the record (the next call goes on with the next record),
// 0x10000 counts as 0.
TEST(ChartReadLoopTest, AnswersToCheckpointTenCutTo16Bits) {
  using namespace chart;
  const Records records = OneChart(fixture::Join({SeriesBlock(0), Group(Bar())}));
  const std::string end = kEmptyTags + " " + Ends("A414=1 A415=0") + " C2";
  struct Case {
    int32_t answer;
    std::vector<std::string> calls;
    std::vector<int32_t> results;
  };
  const Case cases[] = {
      {1, {"O410 C10", "O470=0 O471 C10", "O493[60,1] C10", end}, {1, 1, 1, 0}},
      {0x10001, {"O410 C10", "O470=0 O471 C10", "O493[60,1] C10", end}, {1, 1, 1, 0}},
      {0x10000, {"O410 C10 O470=0 O471 C10 O493[60,1] C10 " + end}, {0}},
  };
  for (const Case& c : cases) {
    testing_support::FilterRun run(fixture::Stream(records),
                                   grid_run::Window(0, 255, {{10, 1, c.answer}}));
    const Reads reads = ReadAll(run, 1438);
    ASSERT_EQ(reads.sections.size(), 1u) << c.answer;
    EXPECT_EQ(reads.sections[0], c.calls) << c.answer;
    EXPECT_EQ(reads.results[0], c.results) << c.answer;
  }
}

// F9: the state the end of the chart depends on survives the calls. The
// records are read in five calls (CHART | AXISPARENT, SERIES | POS,
// PLOTAREA with FRAME | BAR | the end), the regions saved, scrambled and
// copied back between them; the calls are those of one call without stops:
// the POS after the AXISPARENT of an earlier call is still ignored, the BAR
// of an earlier call still suppresses the default bar spacing.
TEST(ChartReadLoopTest, StoppedAndRestoredBetweenRecordsSendsWhatOneCallSends) {
  using namespace chart;
  const Records records = OneChart(fixture::Join(
      {{AxisParent(0, 400, 400, 3200, 3200)},
       SeriesBlock(0),
       {Pos(100, 200, 2000, 1000), PlotArea(), Frame(), Begin(), AreaFormat(0, 0, 1), End()},
       Group(Bar())}));
  testing_support::FilterRun whole(fixture::Stream(records));
  const Reads one = ReadAll(whole, 1438);
  testing_support::FilterRun stopped(fixture::Stream(records),
                                     grid_run::Window(0, 255, {{10, 1, 1}}));
  const Reads many = ReadAll(stopped, 1438, /*scramble=*/true);
  ASSERT_EQ(one.sections.size(), 1u);
  ASSERT_EQ(many.sections.size(), 1u);
  EXPECT_EQ(many.sections[0].size(), 5u);
  std::string joined;
  for (const std::string& call : many.sections[0]) joined += (joined.empty() ? "" : " ") + call;
  EXPECT_EQ(joined, one.sections[0][0]);
  const auto& a = whole.rec.parts.back().calls;
  const auto& b = stopped.rec.parts.back().calls;
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  // The plot frame of the end of the chart, byte for byte.
  auto frame = [](const std::vector<host::RecordedCall>& calls) {
    for (const host::RecordedCall& call : calls)
      if (call.id == kSoChartAttribute && call.words[0] == 0x412) return call.value;
    return std::vector<uint8_t>{};
  };
  EXPECT_EQ(frame(a), frame(b));
  const std::vector<uint8_t> sent = frame(b);
  ASSERT_EQ(sent.size(), sizeof(ChartFrameInfo));
  ChartFrameInfo info{};
  std::memcpy(&info, sent.data(), sizeof info);
  EXPECT_EQ(info.right, 7200) << "the AXISPARENT's plot area, not the later POS's";
}

// Sections in order: a worksheet holding two embedded charts, then a chart
// sheet as the last sheet; the queued charts come after it. Each chart ends
// its section with checkpoint 3, the last with 2.
TEST(ChartReadLoopTest, ChartSheetThenQueuedEmbeddedCharts) {
  using namespace chart;
  const Records embedded = chart::Substream(Biff::k8, Body({Line()}));
  const Records sheet =
      fixture::Join({{grid_run::RkAt(0, 0, 1)}, embedded, embedded, {grid_run::RkAt(0, 1, 2)}});
  const Records records = chart::Workbook(Biff::k8, {{false, sheet}, {true, Body({AreaGroup()})}});
  const std::vector<std::string> sections = ChartSections(records);
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[0], "V C4 V C4 C3");
  const std::string tail = kEmptyTags + " ";
  EXPECT_EQ(sections[1], "O410 C10 C10 O493[25,0] " + tail + Ends("A414=5 A415=0") + " C3");
  EXPECT_EQ(sections[2], "O410 C10 C10 O493[25,0] " + tail + Ends("A414=4 A415=0") + " C3");
  EXPECT_EQ(sections[3], "O410 C10 C10 O493[25,0] " + tail + Ends("A414=4 A415=0") + " C2");
}

// Chart files of Excel 2.x, 3.0 and 4.0: one chart section, 0x413 = 0, the
// end of the file with checkpoint 2; the fonts stand before the chart body,
// so the chart's fonts are the file's.
TEST(ChartReadLoopTest, ChartFilesEndToEnd) {
  using namespace chart;
  for (const Biff biff : {Biff::k2, Biff::k3, Biff::k4}) {
    const Records records = ChartFile(biff, DataSheet(biff, {1, 2}),
                                      BodyOld(fixture::Join({SeriesBlock(0), Group(Line())})));
    testing_support::FilterRun run(fixture::Stream(records));
    const Reads reads = ReadAll(run, chart::ChartFileId(biff));
    ASSERT_EQ(reads.sections.size(), 1u) << static_cast<int>(biff);
    std::string all;
    for (const std::string& call : reads.sections[0]) all += (all.empty() ? "" : " ") + call;
    EXPECT_EQ(all, "O410 C10 O470=0 O471 C10 C10 O493[25,0] " + kEmptyTags + " " +
                       Ends("A414=4 A415=0", "A413=0") + " C2")
        << static_cast<int>(biff);
    EXPECT_NE(run.proc->Data.FontRecordsOffset, 0u);
    EXPECT_EQ(run.proc->Data.ChartFontRecordsOffset, run.proc->Data.FontRecordsOffset);
    const ChartSectionHeader h = chart_test::HeaderOf(run.rec.parts[1].calls);
    EXPECT_EQ(h.flags, 0x10000006u) << static_cast<int>(biff);
    EXPECT_EQ(h.top, 700) << static_cast<int>(biff);
  }
}

// A chart whose CHART record is missing, or stands after its first series,
// still sends every chart object inside 0x410: the chart object opens before
// the first record whose reader sends, and a later CHART opens nothing more
// (it keeps its checkpoint). The header keeps the default chart area.
TEST(ChartReadLoopTest, ChartObjectOpensBeforeTheFirstObjectWithoutChartRecord) {
  using namespace chart;
  struct Case {
    const char* name;
    Records records;
    uint16_t file_id;
    std::string expected;
    int32_t left, top, right, bottom;
  };
  const Records series_line = fixture::Join({SeriesBlock(0), Group(Line())});
  const Case cases[] = {
      {"excel4_file_without_chart",
       ChartFile(Biff::k4, DataSheet(Biff::k4, {1, 2}),
                 fixture::Join({{Units(), Begin()}, series_line, {End()}})),
       ChartFileId(Biff::k4),
       "O410 O470=0 O471 C10 C10 O493[25,0] " + kEmptyTags + " " + Ends("A414=4 A415=0", "A413=0") +
           " C2",
       0, 12240, 15840, 0},
      {"biff8_chart_after_first_series",
       chart::Workbook(
           Biff::k8,
           {{true,
             fixture::Join(
                 {{Units()}, SeriesBlock(0), {Area8(400, 200), Begin()}, Group(Bar()), {End()}})}}),
       1438,
       "O410 O470=0 O471 C10 C10 O493[60,1] C10 " + kEmptyTags + " " + Ends("A414=1 A415=0") +
           " C2",
       0, 0, 8000, 4000},
  };
  for (const Case& c : cases) {
    testing_support::FilterRun run(fixture::Stream(c.records));
    const Reads reads = ReadAll(run, c.file_id);
    ASSERT_EQ(reads.sections.size(), 1u) << c.name;
    std::string all;
    for (const std::string& call : reads.sections[0]) all += (all.empty() ? "" : " ") + call;
    EXPECT_EQ(all, c.expected) << c.name;
    const ChartSectionHeader h = chart_test::HeaderOf(run.rec.parts[1].calls);
    EXPECT_EQ(h.left, c.left) << c.name;
    EXPECT_EQ(h.top, c.top) << c.name;
    EXPECT_EQ(h.right, c.right) << c.name;
    EXPECT_EQ(h.bottom, c.bottom) << c.name;
  }
}

// A chart cut before its EOF still ends: the end-of-chart sequence and the
// move; cut before its CHART record, the chart object is opened at the end
// so that 0x411 closes an object that was opened.
TEST(ChartReadLoopTest, ChartCutBeforeItsEofStillEnds) {
  using namespace chart;
  const Records records = OneChart(fixture::Join({SeriesBlock(0), Group(Bar())}));
  const fixture::Laid laid = fixture::Lay(records);
  struct Case {
    const char* name;
    uint32_t cut;  // bytes kept
    std::string expected;
  };
  const uint32_t after_bar = chart_test::OffsetOf(records, laid, 0x1017) + 4 + 6;
  const uint32_t before_chart = chart_test::OffsetOf(records, laid, 0x1002);
  const Case cases[] = {
      {"after_bar", after_bar,
       "O410 C10 O470=0 O471 C10 O493[60,1] C10 " + kEmptyTags + " " + Ends("A414=1 A415=0") +
           " C2"},
      {"before_chart", before_chart,
       "O410 O493[25,0] " + kEmptyTags + " " + Ends("A414=0 A415=0") + " C2"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(laid.bytes.begin(), laid.bytes.begin() + c.cut);
    testing_support::FilterRun run(bytes);
    const Reads reads = ReadAll(run, 1438);
    ASSERT_EQ(reads.sections.size(), 1u) << c.name;
    std::string all;
    for (const std::string& call : reads.sections[0]) all += (all.empty() ? "" : " ") + call;
    EXPECT_EQ(all, c.expected) << c.name;
  }
}

}  // namespace
