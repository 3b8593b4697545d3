// The chart pre-scan (DoVectorSection), run by the section start of a chart:
// hand-built chart sheets and chart files, the header the announcement sends,
// and what the pass leaves for the read loop. Expectations are worked out by
// hand from the record layouts (tests/support/biff_writer_charts.h).
#include "filter/chart/chart_prescan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter/chart/series_offsets.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "tests/chart/chart_test_support.h"
#include "tests/support/biff_writer_charts.h"

namespace {

using fixture::Biff;
using fixture::Records;
namespace chart = fixture::chart;
using chart_test::OffsetOf;

constexpr uint32_t kNone = 0xFFFFFFFF;

// The run of one chart: a BIFF8 chart sheet, or a chart file of `biff`.
struct ChartRun {
  Records records;
  fixture::Laid laid;
  testing_support::FilterRun run;
  ChartRun(Records r, Biff biff)
      : records(std::move(r)), laid(fixture::Lay(records)), run(laid.bytes) {
    const uint16_t id = biff == Biff::k8 ? 1438 : chart::ChartFileId(biff);
    EXPECT_EQ(run.Open(id), 0);
    EXPECT_EQ(run.Section(), 0);
  }
};

Records Sheet8(const Records& inside, uint16_t dx = 400, uint16_t dy = 200) {
  return chart::Workbook(Biff::k8, {{true, chart::Body(inside, dx, dy)}});
}

struct Expect {
  int32_t left, top, right, bottom;
  uint32_t header_flags;
  uint32_t background, brush_style, brush_color;
  bool patterned;  // brush pattern id: the first built-in pattern's, else 0
  uint32_t type, flags;
  uint32_t series, bars, pies;
  std::size_t label_text;  // which TEXT record is the data labels' (kNone: none)
};

constexpr uint32_t kWhite = 0x02FFFFFF;
constexpr uint32_t kNew = 0x10000002;
constexpr uint32_t kOld = 0x10000006;

struct Case {
  const char* name;
  Biff biff;
  Records records;
  Expect expect;
};

std::vector<Case> Cases() {
  using namespace chart;
  const Records area_fill = {Frame(), Begin(), LineFormat(0, 0, 0),
                             AreaFormat(0x00FF0000, 0x0000FF00, 1), End()};
  const Records legend_frame = {
      Legend(), Begin(), Frame(), Begin(), AreaFormat(0x00FF0000, 0x0000FF00, 1), End(), End()};
  // A block nested in the frame's (its owner a record the pass does not
  // know) is passed whole: its AREAFORMAT is not the frame's.
  const Records nested_fill = {Frame(),
                               Begin(),
                               AreaFormat(0x00FF0000, 0x0000FF00, 1),
                               fixture::rec(0x1066, {0, 0}),
                               Begin(),
                               AreaFormat(0x000000FF, 0, 0),
                               End(),
                               End()};
  // A BEGIN with a payload: the payload (here the bytes of an END header)
  // is skipped, not read as the next record.
  const Records begin_payload = {Frame(), fixture::rec(0x1033, {0x34, 0x10, 0, 0}),
                                 AreaFormat(0x00FF0000, 0x0000FF00, 1), End()};
  const Records label_text = {Text(), Begin(), ObjectLink(4), End()};
  const Records title_text = {Text(), Begin(), ObjectLink(1), End()};
  Records series255, series300;
  for (int i = 0; i < 300; ++i) (i < 255 ? series255 : series300).push_back(Series());
  series300.insert(series300.begin(), series255.begin(), series255.end());
  const Records bar_series = fixture::Join({SeriesBlock(0), Group(Bar(0x0004))});
  // The group lookups stop with the series the offset table keeps.
  Records bar_series_300;
  for (int i = 0; i < 300; ++i) bar_series_300 = fixture::Join({bar_series_300, SeriesBlock(0)});
  bar_series_300 = fixture::Join({bar_series_300, Group(Bar())});
  const Records bar_then_pie =
      fixture::Join({SeriesBlock(0), SeriesBlock(1), Group(Bar()), Group(Pie(0, 0))});
  return {
      {"biff8_area",
       Biff::k8,
       Sheet8({}, 480, 288),
       {0, 0, 9600, 5760, kNew, kWhite, 0, kWhite, false, 0, 0, 0, 0, 0, kNone}},
      {"excel4_area",
       Biff::k4,
       ChartFile(Biff::k4, {}, BodyOld({Line()})),
       {100, 700, 1100, 200, kOld, kWhite, 0, kWhite, false, 4, 0, 0, 0, 0, kNone}},
      {"no_width",
       Biff::k8,
       Sheet8({Line()}, 0, 288),
       {0, 0, 12540, 5760, kNew, kWhite, 0, kWhite, false, 4, 0, 0, 0, 0, kNone}},
      {"no_height",
       Biff::k8,
       Sheet8({Line()}, 480, 0),
       {0, 0, 9600, 12240, kNew, kWhite, 0, kWhite, false, 4, 0, 0, 0, 0, kNone}},
      {"older_no_height",
       Biff::k3,
       ChartFile(Biff::k3, {}, BodyOld({Line()}, 100, 200, 1000, 0)),
       {100, 12240, 1100, 0, kOld, kWhite, 0, kWhite, false, 4, 0, 0, 0, 0, kNone}},
      // F10: x + dx beyond the signed 32-bit range is cut to it.
      {"older_area_overflow",
       Biff::k4,
       ChartFile(Biff::k4, {}, BodyOld({Line()}, 0x7FFFFF00, -0x7FFFFF00, 0x1000, -0x1000)),
       {0x7FFFFF00, INT32_MIN, INT32_MAX, -0x7FFFFF00, kOld, kWhite, 0, kWhite, false, 4, 0, 0, 0,
        0, kNone}},
      {"bar_then_line",
       Biff::k8,
       Sheet8({Bar(0x0001), Line()}),
       {0, 0, 8000, 4000, kNew, kWhite, 0, kWhite, false, 11, 0x8, 0, 0, 0, kNone}},
      {"line_then_bar",
       Biff::k8,
       Sheet8({Line(), Bar(0x0002)}),
       {0, 0, 8000, 4000, kNew, kWhite, 0, kWhite, false, 11, 0, 0, 0, 0, kNone}},
      {"doughnut",
       Biff::k8,
       Sheet8({Pie(0, 50)}),
       {0, 0, 8000, 4000, kNew, kWhite, 0, kWhite, false, 9, 0, 0, 0, 0, kNone}},
      {"biff3_short_pie",
       Biff::k3,
       ChartFile(Biff::k3, {}, BodyOld({Line(), Pie2()})),
       {100, 700, 1100, 200, kOld, kWhite, 0, kWhite, false, 7, 0, 0, 0, 0, kNone}},
      {"bubbles",
       Biff::k8,
       Sheet8({Scatter(0x0001)}),
       {0, 0, 8000, 4000, kNew, kWhite, 0, kWhite, false, 4, 0, 0, 0, 0, kNone}},
      {"scatter",
       Biff::k8,
       Sheet8({Scatter(0)}),
       {0, 0, 8000, 4000, kNew, kWhite, 0, kWhite, false, 6, 0, 0, 0, 0, kNone}},
      {"two_areas",
       Biff::k8,
       Sheet8({AreaGroup(0x0001), AreaGroup(0x0002)}),
       {0, 0, 8000, 4000, kNew, kWhite, 0, kWhite, false, 11, 0x6, 0, 0, 0, kNone}},
      {"three_d_radar",
       Biff::k8,
       Sheet8({Radar(), Chart3d()}),
       {0, 0, 8000, 4000, kNew, kWhite, 0, kWhite, false, 12, 0x1, 0, 0, 0, kNone}},
      {"blue_patterned_area",
       Biff::k8,
       Sheet8(area_fill),
       {0, 0, 8000, 4000, kNew, 0x0200FF00, 3, 0x02FF0000, true, 0, 0, 0, 0, 0, kNone}},
      {"frame_nested_block_passed_whole",
       Biff::k8,
       Sheet8(nested_fill),
       {0, 0, 8000, 4000, kNew, 0x0200FF00, 3, 0x02FF0000, true, 0, 0, 0, 0, 0, kNone}},
      {"frame_begin_with_payload",
       Biff::k8,
       Sheet8(begin_payload),
       {0, 0, 8000, 4000, kNew, 0x0200FF00, 3, 0x02FF0000, true, 0, 0, 0, 0, 0, kNone}},
      {"legend_frame_does_not_count",
       Biff::k8,
       Sheet8(legend_frame),
       {0, 0, 8000, 4000, kNew, kWhite, 0, kWhite, false, 0, 0, 0, 0, 0, kNone}},
      {"two_label_texts",
       Biff::k8,
       Sheet8(fixture::Join({title_text, label_text, label_text})),
       {0, 0, 8000, 4000, kNew, kWhite, 0, kWhite, false, 0, 0, 0, 0, 0, 1}},
      {"series_255",
       Biff::k8,
       Sheet8(series255),
       {0, 0, 8000, 4000, kNew, kWhite, 0, kWhite, false, 0, 0, 255, 0, 0, kNone}},
      {"series_300",
       Biff::k8,
       Sheet8(series300),
       {0, 0, 8000, 4000, kNew, kWhite, 0, kWhite, false, 0, 0, 300, 0, 0, kNone}},
      // The 100 per cent bit of the group's BAR reaches ChartFlags through
      // the group lookup; the BAR is also the first chart-type record.
      {"bar_series",
       Biff::k8,
       Sheet8(bar_series),
       {0, 0, 8000, 4000, kNew, kWhite, 0, kWhite, false, 1, 0x4, 1, 1, 0, kNone}},
      {"bar_and_pie_series",
       Biff::k8,
       Sheet8(bar_then_pie),
       {0, 0, 8000, 4000, kNew, kWhite, 0, kWhite, false, 11, 0, 2, 1, 1, kNone}},
  };
}

TEST(ChartPrescanTest, SettlesHeaderTypeFlagsAndOffsets) {
  for (Case& c : Cases()) {
    ChartRun r(c.records, c.biff);
    const XlProc* proc = r.run.proc;
    const Expect& e = c.expect;
    const ChartSectionHeader h = chart_test::HeaderOf(r.run.Calls());
    EXPECT_EQ(h.size, 48u) << c.name;
    EXPECT_EQ(h.left, e.left) << c.name;
    EXPECT_EQ(h.top, e.top) << c.name;
    EXPECT_EQ(h.right, e.right) << c.name;
    EXPECT_EQ(h.bottom, e.bottom) << c.name;
    EXPECT_EQ(h.units_across, 1440u) << c.name;
    EXPECT_EQ(h.units_down, 1440u) << c.name;
    EXPECT_EQ(h.flags, e.header_flags) << c.name;
    EXPECT_EQ(h.background, e.background) << c.name;
    EXPECT_EQ(h.brush_style, e.brush_style) << c.name;
    EXPECT_EQ(h.brush_color, e.brush_color) << c.name;
    EXPECT_EQ(h.brush_pattern, e.patterned ? proc->SectionData.PatternIds[0] : 0u) << c.name;
    EXPECT_NE(proc->SectionData.PatternIds[0], 0u) << c.name;
    const int32_t* saved = proc->Data.SavedChartAreaRect;
    EXPECT_EQ(saved[0], e.left) << c.name;
    EXPECT_EQ(saved[3], e.bottom) << c.name;
    EXPECT_EQ(proc->SectionData.ChartTypeCode, e.type) << c.name;
    EXPECT_EQ(proc->SectionData.ChartFlags, e.flags) << c.name;
    EXPECT_EQ(proc->SectionData.SeriesCount, e.series) << c.name;
    EXPECT_EQ(proc->Data.BarSeriesCount, e.bars) << c.name;
    EXPECT_EQ(proc->Data.PieSeriesCount, e.pies) << c.name;
    const uint32_t text_at = OffsetOf(r.records, r.laid, 0x1025, e.label_text);
    EXPECT_EQ(proc->SectionData.DataLabelTextOffset, e.label_text == kNone ? 0u : text_at)
        << c.name;
    // Every SERIES offset the table holds, in file order; none beyond it.
    for (uint32_t i = 0; i < e.series && i < 255; ++i) {
      uint32_t at = 0;
      ASSERT_TRUE(xl::SeriesOffsetAt(i, &at, proc)) << c.name << " " << i;
      EXPECT_EQ(at, OffsetOf(r.records, r.laid, 0x1003, i)) << c.name << " " << i;
    }
    uint32_t at = 0;
    EXPECT_FALSE(xl::SeriesOffsetAt(e.series < 255 ? e.series : 255, &at, proc)) << c.name;
    EXPECT_EQ(xl::MyTell(nullptr, r.run.proc), proc->Data.ChartStreamOffset)
        << c.name << ": the read loop starts where the chart does";
    // The pass itself sends nothing.
    host::RecorderBeginPart(&r.run.rec, "pre-scan");
    xl::DoVectorSection(r.run.proc);
    EXPECT_TRUE(r.run.Calls().empty()) << c.name;
    EXPECT_EQ(proc->SectionData.SeriesCount, e.series) << c.name;
  }
}

// A chart without a chart-type record keeps the previous chart's type; the
// flags, offsets and the data sheet's offset are the chart's own.
TEST(ChartPrescanTest, ChartWithoutTypeRecordKeepsThePreviousType) {
  using namespace chart;
  const Records records =
      chart::Workbook(Biff::k8, {{true, Body(Records{Bar(0x0001), Series()})},
                                 {true, fixture::Join({ValueCache8(4, {1, 2}), Body({})})}});
  const fixture::Laid laid = fixture::Lay(records);
  testing_support::FilterRun run(laid.bytes);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(run.proc->SectionData.ChartTypeCode, 1u);
  EXPECT_EQ(run.proc->SectionData.ChartFlags, 0x8u);
  EXPECT_EQ(run.proc->Data.ChartDataSheetOffset, 0u) << "the first chart has no DIMENSIONS";
  for (int i = 0; i < 50 && !run.rec.end_of_section; ++i) run.Read();
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(run.proc->SectionData.ChartTypeCode, 1u);
  EXPECT_EQ(run.proc->SectionData.ChartFlags, 0u);
  EXPECT_EQ(run.proc->SectionData.SeriesCount, 0u);
  EXPECT_EQ(run.proc->Data.ChartDataSheetOffset, OffsetOf(records, laid, 0x0200));
}

}  // namespace
