// FindSeriesType (the chart group a SERTOCRT names) and PutSeriesData (the
// values a chart carries itself), on hand-built charts announced through the
// section start, so ChartStreamOffset and ChartDataSheetOffset are the
// pre-scan's.
#include "filter/chart/series_type.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "filter/chart/series_values.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "tests/chart/chart_test_support.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_charts.h"

namespace {

using fixture::Biff;
using fixture::Records;
namespace chart = fixture::chart;

// Opens the file and announces its first section, then starts a fresh recorder part. Calls() then
// holds what the function under test sends, not what opening and announcing sent. A failed open or
// announcement is reported by EXPECT, so the test body still runs after it.
struct Announced {
  testing_support::FilterRun run;
  Announced(const Records& records, uint16_t file_id) : run(fixture::Stream(records)) {
    EXPECT_EQ(run.Open(file_id), 0);
    EXPECT_EQ(run.Section(), 0);
    host::RecorderBeginPart(&run.rec, "call");
  }
};

// Each element of the list becomes the body of one chart sheet in a single BIFF8 workbook. The
// outer braces therefore separate charts and the inner ones hold records: {{Series()}} is one
// chart with one record, while two Records give two charts.
Records Sheets(std::initializer_list<Records> charts) {
  std::vector<chart::Sheet> sheets;
  for (const Records& inside : charts) sheets.push_back({true, chart::Body(inside)});
  return chart::Workbook(Biff::k8, sheets);
}

// The pen set before each lookup. Its style 5 and width 7 occur in none of the pens expected from
// a LINEFORMAT, so an untouched pen can be told from a written one.
constexpr ChartPen kCallerPen{5, 7, 7, 0x02123456};

TEST(FindSeriesTypeTest, TakesTypeFlagsAxisAndLineOfTheNamedGroup) {
  using namespace chart;
  // One lookup and the state expected after it. `vary` counts only where `type` is not 0.
  struct Case {
    const char* name;
    Records records;
    uint16_t group;
    uint32_t type, group_flags, chart_flags;
    uint16_t secondary, vary;
    ChartPen pen;
  };
  // The two groups differ in type (1 and 4) and in the expected vary value, so picking the wrong
  // one shows up in both.
  const Records combination = fixture::Join({Group(Bar()), Group(Line(), {}, 1)});
  // The pen cases work out as follows: weight 1 with pattern 2 gives style 2 and both widths 10,
  // while weight 0xFFFF with pattern 7 gives style 0 and both widths 1. The colour gains 0x02 as
  // its top byte, so 0x00112233 becomes 0x02112233. A group without a LINEFORMAT leaves the
  // caller's pen alone.
  const Case cases[] = {
      {"combination_group_0", Sheets({combination}), 0, 1, 0, 0, 0, 0, kCallerPen},
      {"combination_group_1", Sheets({combination}), 1, 4, 0, 0, 0, 1, kCallerPen},
      {"bar_flags_5", Sheets({Group(Bar(0x0005))}), 0, 1, 0xC, 0x4, 0, 0, kCallerPen},
      {"stacked_100_line", Sheets({Group(Line(0x0003))}), 0, 4, 0x6, 0x4, 0, 0, kCallerPen},
      {"surface_with_chart3d", Sheets({Group(Surface(), {Chart3d()})}), 0, 13, 0x1, 0x1, 0, 0,
       kCallerPen},
      {"pie", Sheets({Group(Pie(0, 0))}), 0, 256, 0, 0, 0, 0, kCallerPen},
      {"bubbles", Sheets({Group(Scatter(0x0001))}), 0, 4, 0, 0, 0, 0, kCallerPen},
      {"radar_area", Sheets({Group(fixture::rec(0x1040, fixture::U16(0)))}), 0, 12, 0, 0, 0, 0,
       kCallerPen},
      {"second_axis_group",
       Sheets({fixture::Join({{AxisParent(1, 0, 0, 0, 0), Begin()}, Group(Line()), {End()}})}), 0,
       4, 0, 0, 1, 0, kCallerPen},
      {"line_format_weight_1_pattern_2",
       Sheets({Group(Line(), {LineFormat(0x00112233, 2, 1)})}),
       0,
       4,
       0,
       0,
       0,
       0,
       {2, 10, 10, 0x02112233}},
      {"hairline_pattern_7",
       Sheets({Group(Line(), {LineFormat(0x00FF0000, 7, 0xFFFF)})}),
       0,
       4,
       0,
       0,
       0,
       0,
       {0, 1, 1, 0x02FF0000}},
      // F18: a group the chart does not have, though the next substream has
      // one: type 0, the pen as the caller set it.
      {"missing_group", Sheets({Group(Bar()), Group(Line(), {LineFormat(0, 3, 2)})}), 1, 0, 0, 0, 0,
       1, kCallerPen},
  };
  for (const Case& c : cases) {
    Announced a(c.records, 1438);
    XlProc* proc = a.run.proc;
    // The flags are compared for equality, so a bit left from the announcement would fail the
    // case.
    proc->SectionData.ChartFlags = 0;
    proc->Work.SeriesPen = kCallerPen;
    // Starts at 1 so that a case expecting 0 passes only if the lookup wrote the field.
    proc->Data.GroupVaryColors = 1;
    const uint32_t at = xl::MyTell(nullptr, proc);
    xl::FindSeriesType(c.group, proc);
    EXPECT_EQ(proc->Data.SeriesGroupType, c.type) << c.name;
    EXPECT_EQ(proc->Data.SeriesGroupFlags, c.group_flags) << c.name;
    EXPECT_EQ(proc->SectionData.ChartFlags, c.chart_flags) << c.name;
    EXPECT_EQ(proc->Data.SeriesOnSecondaryAxis, c.secondary) << c.name;
    // For a missing group the test leaves the vary value open.
    if (c.type != 0) {
      EXPECT_EQ(proc->Data.GroupVaryColors, c.vary) << c.name;
    }
    const ChartPen& pen = proc->Work.SeriesPen;
    EXPECT_EQ(pen.style, c.pen.style) << c.name;
    EXPECT_EQ(pen.width, c.pen.width) << c.name;
    EXPECT_EQ(pen.width_again, c.pen.width_again) << c.name;
    EXPECT_EQ(pen.color, c.pen.color) << c.name;
    EXPECT_EQ(xl::MyTell(nullptr, proc), at) << c.name << ": the reader is put back";
    EXPECT_TRUE(a.run.Calls().empty()) << c.name;
  }
}

// The pre-scan looks up the group of every series. Many series naming a
// group the chart lacks, in a chart far larger than the reader's buffer,
// still cost a few passes over the chart, not one pass per series: the
// chart's reads stay within a handful of buffer loads per pass.
TEST(FindSeriesTypeTest, ManyLookupsOfAMissingGroupCostAFewPasses) {
  using namespace chart;
  // All 255 series name group 9, and the one group that follows them is not it, so no lookup can
  // succeed.
  Records inside;
  for (int i = 0; i < 255; ++i) inside = fixture::Join({inside, SeriesBlock(9)});
  inside = fixture::Join({inside, Group(Line())});
  // Filler that makes each pass expensive: 40000 records of a 4-byte header and 2 data bytes come
  // to 240000 bytes.
  for (int i = 0; i < 40000; ++i) inside.push_back(fixture::rec(0x1099, fixture::U16(0)));
  const Records records = ChartFile(Biff::k4, {}, BodyOld(inside));
  testing_support::FilterRun run(fixture::Stream(records));
  ASSERT_EQ(run.Open(ChartFileId(Biff::k4)), 0);
  // Taken after Open, so that only the announcement's reads are counted.
  const uint32_t reads_before = run.mem.calls.read;
  ASSERT_EQ(run.Section(), 0);
  // The loads one pass over the file needs; the added 1 covers the partly filled last buffer.
  const uint32_t buffer_loads = static_cast<uint32_t>(run.bytes.size() / xl::kIoBufferSize) + 1;
  // Room for four passes. A pass for each series would take about 255 times buffer_loads.
  EXPECT_LE(run.mem.calls.read - reads_before, 4 * buffer_loads);
  // The series are counted even though their group is missing.
  EXPECT_EQ(run.proc->SectionData.SeriesCount, 255u);
  EXPECT_EQ(run.proc->Data.BarSeriesCount, 0u);
  EXPECT_EQ(run.proc->Data.SeriesGroupType, 0u) << "the group is missing";
}

// Copies the bytes out with memcpy, as the buffer need not be aligned for a double. A payload
// under 8 bytes gives 0, a value no case expects, so it shows up as a mismatch.
double ValueOf(const host::RecordedCall& call) {
  double value = 0;
  if (call.value.size() >= 8) std::memcpy(&value, call.value.data(), 8);
  return value;
}

// In cache8 the categories 10 to 13 and the values 1 to 4 share column 0 and differ only in the
// SIINDEX before them. Series 0 must give 1 to 4, and series 1 the single 99 of column 1.
TEST(PutSeriesDataTest, SendsTheSeriesColumnFromTheChartsOwnData) {
  using namespace chart;
  using fixture::Number;
  // The BIFF8 cache: the categories (SIINDEX 2) lie below the first row the
  // DIMENSIONS gives until SIINDEX 1 sets it to 0.
  const Records cache8 = {fixture::Dimensions(Biff::k8, 0, 12, 0, 1),
                          SiIndex(2),
                          Number(0, 0, 0, 10),
                          Number(1, 0, 0, 11),
                          Number(2, 0, 0, 12),
                          Number(3, 0, 0, 13),
                          SiIndex(1),
                          Number(0, 0, 0, 1),
                          Number(1, 0, 0, 2),
                          Number(2, 0, 0, 3),
                          Number(3, 0, 0, 4),
                          Number(0, 1, 0, 99)};
  // `series` picks the column. `result` is 1 when the column was sent and 0 when there was nothing
  // to send, in which case no calls are expected either.
  struct Case {
    const char* name;
    Records records;
    uint16_t file_id;
    uint32_t series;
    uint32_t result;
    std::string tokens;
    std::vector<double> values;
  };
  // Four items, each an O400 and O401 pair around its value.
  const std::string four = "O400 V O401 O400 V O401 O400 V O401 O400 V O401";
  // The label still gets its O400 and O401 pair but no value between them, so three items go out
  // with only two values.
  Records label_in_data = DataSheet(Biff::k3, {1, 2});
  label_in_data.push_back(fixture::Label5(3, 0, 15, "x"));  // the second value's row
  const Case cases[] = {
      {"biff8_cache", Sheets({cache8}), 1438, 0, 1, four, {1, 2, 3, 4}},
      {"biff8_cache_other_column", Sheets({cache8}), 1438, 1, 1, "O400 V O401", {99}},
      {"biff3_data_sheet",
       ChartFile(Biff::k3, DataSheet(Biff::k3, {5, 6, 7, 8}), BodyOld({})),
       chart::ChartFileId(Biff::k3),
       0,
       1,
       four,
       {5, 6, 7, 8}},
      {"biff2_data_sheet",
       ChartFile(Biff::k2, DataSheet(Biff::k2, {5, 6}), BodyOld({})),
       chart::ChartFileId(Biff::k2),
       0,
       1,
       "O400 V O401 O400 V O401",
       {5, 6}},
      {"label_is_an_empty_item",
       ChartFile(Biff::k3, label_in_data, BodyOld({})),
       chart::ChartFileId(Biff::k3),
       0,
       1,
       "O400 V O401 O400 V O401 O400 O401",
       {1, 2}},
      {"no_dimensions", Sheets({{Series()}}), 1438, 0, 0, "", {}},
      {"no_such_column", Sheets({cache8}), 1438, 2, 0, "", {}},
  };
  for (const Case& c : cases) {
    Announced a(c.records, c.file_id);
    const uint32_t at = xl::MyTell(nullptr, a.run.proc);
    EXPECT_EQ(xl::PutSeriesData(c.series, a.run.proc), c.result) << c.name;
    EXPECT_EQ(chart_test::Join(chart_test::ChartTokens(a.run.Calls())), c.tokens) << c.name;
    std::vector<double> values;
    for (const host::RecordedCall& call : a.run.Calls()) {
      if (call.id != kSoCellValue) continue;
      EXPECT_EQ(call.words[0], 4u) << c.name;
      values.push_back(ValueOf(call));
    }
    EXPECT_EQ(values, c.values) << c.name;
    EXPECT_EQ(xl::MyTell(nullptr, a.run.proc), at) << c.name << ": the reader is put back";
  }
}

// F19: a chart without DIMENSIONS reads nothing, not the cache of the chart
// before it.
TEST(PutSeriesDataTest, AChartWithoutDataDoesNotReadThePreviousChartsCache) {
  using namespace chart;
  // The first chart has a cache and the second has only a series, so any value sent for the second
  // would be a leftover.
  Announced a(Sheets({ValueCache8(4, {1, 2}), {Series()}}), 1438);
  XlProc* proc = a.run.proc;
  // Shows that the first chart's cache really is readable before moving on.
  EXPECT_EQ(xl::PutSeriesData(0, proc), 1u);
  // Reads to the end of the first chart so that the next Section announces the second. The limit
  // of 50 keeps a section that never ends from hanging the test.
  for (int i = 0; i < 50 && !a.run.rec.end_of_section; ++i) a.run.Read();
  ASSERT_EQ(a.run.Section(), 0);
  // The announcement must reset the offset; 0 stands for a chart without a data sheet.
  EXPECT_EQ(proc->Data.ChartDataSheetOffset, 0u);
  // A new part keeps the calls made for the first chart out of the final emptiness check.
  host::RecorderBeginPart(&a.run.rec, "second");
  EXPECT_EQ(xl::PutSeriesData(0, proc), 0u);
  EXPECT_TRUE(a.run.Calls().empty());
}

}  // namespace
