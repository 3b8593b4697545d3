// The chart-type records of a chart group called directly on hand-built
// charts after the section's announcement (the pre-scan ran): the 3-D
// view, the bar spacing, the stacking flags and the pie with its two
// pseudo-series. Expected calls are worked out by hand from the record
// layouts; payload words are in hex (chart_test::Detailed).
#include "filter/chart/chart_groups.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "tests/chart/chart_test_support.h"
#include "tests/support/biff_writer_charts.h"

namespace {

using fixture::Biff;
using fixture::Records;
namespace chart = fixture::chart;
using chart_test::Announced;
using chart_test::kBiff5Book;
using chart_test::kBiff8Book;

Records OneChart(const Records& inside) {
  return chart::Workbook(Biff::k8, {{true, chart::Body(inside)}});
}

// The first seven words of the 3-D view: 0, distance, elevation, rotation,
// 0, gap depth, 0.
std::string ViewWords(Announced& a) {
  for (const host::RecordedCall& call : a.run.Calls()) {
    if (call.id != kSoChartObject || call.words[0] != 0x492) continue;
    std::string out;
    for (std::size_t i = 0; i < 7; ++i)
      out +=
          (i ? " " : "") + std::to_string(static_cast<int32_t>(chart_test::PayloadWord(call, i)));
    return out;
  }
  return "none";
}

TEST(Get3DInfoTest, PerspectiveDecidesTheViewExceptInAPie) {
  using namespace chart;
  struct Case {
    const char* name;
    fixture::Record record;
    uint32_t chart_type;
    std::string view;
  };
  const Case cases[] = {
      {"perspective_gap_150", Chart3dView(20, 15, 30, 150, 1), 1, "0 30 15 20 0 50 0"},
      {"flat_column", Chart3dView(20, 15, 30, 150, 0), 1, "0 0 0 0 0 0 0"},
      {"flat_pie_keeps_its_tilt", Chart3dView(20, 15, 30, 150, 0), 7, "0 30 15 20 0 50 0"},
      {"gap_100_stays", Chart3dView(-20, -15, 30, 100, 1), 1, "0 30 -15 -20 0 100 0"},
      // Six bytes: rotation, elevation, distance; no flags, so no
      // perspective; the pie keeps what was read.
      {"short_record_pie",
       fixture::rec(0x103A, fixture::Cat({fixture::U16(20), fixture::U16(15), fixture::U16(30)})),
       7, "0 30 15 20 0 0 0"},
  };
  for (const Case& c : cases) {
    Announced a(OneChart(Group(Bar(), {c.record})), kBiff8Book);
    a.run.proc->SectionData.ChartTypeCode = c.chart_type;
    xl::RecCursor cursor = a.At(0x103A);
    EXPECT_EQ(xl::Get3DInfo(&cursor, a.run.proc), 0) << c.name;
    EXPECT_EQ(ViewWords(a), c.view) << c.name;
    EXPECT_EQ(cursor.left, 0u) << c.name << ": every field read, none beyond the record";
  }
}

TEST(GetBarInfoTest, GapRatioOverlapAndBarSeries) {
  using namespace chart;
  struct Case {
    const char* name;
    int16_t overlap;
    uint16_t gap;
    uint32_t bar_series_count, series_count;
    std::string bars;  // gap ratio, overlap word, number of bar series
  };
  const Case cases[] = {
      {"three_bars_gap_150", 0, 150, 3, 3, "[21 0 0 0 0 0 0 3]"},           // 15000 / 450 = 33
      {"overlap_100_two_bars", 100, 50, 2, 2, "[E FFFFFF9C 0 0 0 0 0 2]"},  // 5000 / 350 = 14
      {"gap_0", 50, 0, 2, 2, "[0 FFFFFFCE 0 0 0 0 0 2]"},
      // 32568 + 2 x (100 - 32768) + 32768 = 0: no ratio.
      {"width_0", -32768, 32568, 2, 2, "[0 8000 0 0 0 0 0 2]"},
      // 32767 + 3 x (100 - 32768) + 32768 = -32469: 3276700 / -32469.
      {"negative_width", -32768, 32767, 3, 3, "[FFFFFF9C 8000 0 0 0 0 0 3]"},
      {"count_from_series_count", 0, 150, 0, 4, "[1B 0 0 0 0 0 0 4]"},     // 15000 / 550
      {"all_series_marker", 0, 150, 0xFFFFFFFF, 2, "[2A 0 0 0 0 0 0 2]"},  // 15000 / 350
      // n x 100 beyond 32 bits.
      {"huge_count", 0, 100, 0x7FFFFFFF, 0, "[0 0 0 0 0 0 0 7FFFFFFF]"},
  };
  for (const Case& c : cases) {
    Announced a(OneChart(Group(BarSpacing(c.overlap, c.gap))), kBiff8Book);
    a.run.proc->Data.BarSeriesCount = c.bar_series_count;
    a.run.proc->SectionData.SeriesCount = c.series_count;
    xl::RecCursor cursor = a.At(0x1017);
    EXPECT_EQ(xl::GetBarInfo(&cursor, a.run.proc), 0) << c.name;
    EXPECT_EQ(a.Calls(), "O493" + c.bars) << c.name;
    EXPECT_EQ(cursor.left, 2u) << c.name << ": the flags are the loop's to skip";
  }
}

TEST(GetAreaInfoTest, StackingBitsGoToTheChartFlags) {
  using namespace chart;
  const std::pair<uint16_t, uint32_t> cases[] = {{0, 0x10}, {1, 0x12}, {2, 0x14}, {3, 0x16}};
  for (const auto& [flags, chart_flags] : cases) {
    Announced a(OneChart(Group(AreaGroup(flags))), kBiff8Book);
    a.run.proc->SectionData.ChartFlags = 0x10;
    xl::RecCursor cursor = a.At(0x101A);
    EXPECT_EQ(xl::GetAreaInfo(&cursor, a.run.proc), 0);
    EXPECT_EQ(a.run.proc->SectionData.ChartFlags, chart_flags) << flags;
    EXPECT_EQ(a.Calls(), "") << flags;
  }
}

// DATAFORMAT with an explicit series number.
fixture::Record Format(uint16_t point, uint16_t number = 0) {
  return fixture::rec(0x1006, fixture::Cat({fixture::U16(point), fixture::U16(0),
                                            fixture::U16(number), fixture::U16(0)}));
}

Records FormatBlock(uint16_t point, const Records& inner, uint16_t number = 0) {
  Records out{Format(point, number), chart::Begin()};
  out.insert(out.end(), inner.begin(), inner.end());
  out.push_back(chart::End());
  return out;
}

// The first series (4 values) with `formats` in its block, then a pie group.
Records PieChart(const Records& formats, const fixture::Record& type) {
  using namespace chart;
  Records inside{Series(), Begin()};
  inside.insert(inside.end(), formats.begin(), formats.end());
  inside.push_back(SerToCrt(0));
  inside.push_back(End());
  const Records group = Group(type);
  inside.insert(inside.end(), group.begin(), group.end());
  return OneChart(inside);
}

struct PieRun {
  std::string calls;
  uint32_t pattern = 0;  // the host id of fill pattern 1
  bool reader_back = false;
  uint32_t left = 0;
};

PieRun RunPie(const Records& file, uint16_t type_id, bool has_angle) {
  Announced a(file, kBiff8Book);
  XlProc* proc = a.run.proc;
  proc->Data.PlotAreaRect[0] = 1000;
  proc->Data.PlotAreaRect[1] = 1000;
  proc->Data.PlotAreaRect[2] = 5000;
  proc->Data.PlotAreaRect[3] = 4000;
  proc->Data.GroupVaryColors = 1;
  proc->Data.SeriesIndex = 0;
  xl::RecCursor cursor = a.At(type_id);
  EXPECT_EQ(xl::GetPieInfo(&cursor, has_angle, proc), 0);
  PieRun out;
  out.calls = a.Calls();
  out.pattern = proc->SectionData.PatternIds[0];
  out.reader_back = xl::MyTell(nullptr, proc) == cursor.start + 4 + (cursor.length - cursor.left);
  out.left = cursor.left;
  return out;
}

std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", v);
  return text;
}

TEST(GetPieInfoTest, EverySliceGetsItsOwnFormatWhateverTheOrder) {
  using namespace chart;
  // The series-wide format: a line, a fill of pattern 1 and explosion 25;
  // slice 1 has a fill of its own and no explosion, slice 2 only an
  // explosion of 40 (no fill: the default slice format, palette entry
  // 2 + 24).
  const Records series_wide =
      FormatBlock(0xFFFF, {LineFormat(0, 0, 0), AreaFormat(0x00112233, 0, 1), PieFormat(25)});
  const Records point_formats = fixture::Join(
      {FormatBlock(1, {AreaFormat(0x00445566, 0, 1)}), FormatBlock(2, {PieFormat(40)})});
  for (const bool wide_first : {true, false}) {
    const Records formats = wide_first ? fixture::Join({series_wide, point_formats})
                                       : fixture::Join({point_formats, series_wide});
    const PieRun run = RunPie(PieChart(formats, Pie(90, 0)), 0x1019, true);
    const std::string p = Hex(run.pattern);
    const std::string wide = "O400 A101[0 0 0 2000000] A102[0 2112233 " + p + "] O401";
    const std::string expected =
        "O470[0] A472[102] A473[0] O47C " + wide + " O400 A102[0 2445566 " + p + "] O401" +
        " O400 A102[0 2C0FFFF 0] A101[0 1 1 2000000] O401 " + wide +
        " O47D O471 O470[1] A472[101] A473[0] O47C"
        " O400 V14[19] O401 O400 V14[0] O401 O400 V14[28] O401 O400 V14[19] O401 O47D O471"
        " O490[BB8 9C4 5DC 3DE 4 0 0 1 1]";
    EXPECT_EQ(run.calls, expected) << (wide_first ? "series-wide first" : "point formats first");
    EXPECT_TRUE(run.reader_back);
    EXPECT_EQ(run.left, 2u) << "the BIFF8 PIE's flags are the loop's to skip";
  }
}

TEST(GetPieInfoTest, WithoutASeriesWideFormat) {
  using namespace chart;
  // Slice 1 has its own format with explosion 10; the alternative format
  // (series number 0xFFFD) gives the others' explosion; no slice falls
  // back on a series-wide format, so the others get the default format.
  const Records formats =
      fixture::Join({FormatBlock(1, {AreaFormat(0x00445566, 0, 0), PieFormat(10)}),
                     FormatBlock(0xFFFF, {PieFormat(30)}, 0xFFFD)});
  const PieRun run = RunPie(PieChart(formats, Pie(0, 50)), 0x1019, true);
  const auto slice_default = [](const char* colour) {
    return std::string("O400 A102[0 ") + colour + " 0] A101[0 1 1 2000000] O401";
  };
  // Palette entries 24, 26, 27: 0x8787FF, 0xFFFFC0, 0x87FFFF.
  EXPECT_EQ(run.calls, "O470[0] A472[102] A473[0] O47C " + slice_default("2FF8787") +
                           " O400 A102[0 2445566 0] O401 " + slice_default("2C0FFFF") + " " +
                           slice_default("2FFFF87") +
                           " O47D O471 O470[1] A472[101] A473[0] O47C"
                           " O400 V14[1E] O401 O400 V14[A] O401 O400 V14[1E] O401"
                           " O400 V14[1E] O401 O47D O471 O490[BB8 9C4 5DC 384 4 32 0 1 1]");
}

TEST(GetPieInfoTest, BopPopAndAChartWithoutSeries) {
  using namespace chart;
  const std::string empty_pseudo =
      "O470[0] A472[102] A473[0] O47C O47D O471 O470[1] A472[101] A473[0] O47C O47D O471 ";
  // BOPPOP: angle 900, no hole, its fields left to the loop.
  const Records bop = PieChart({}, BopPop());
  const PieRun bop_run = RunPie(bop, 0x1061, false);
  EXPECT_EQ(bop_run.calls,
            "O470[0] A472[102] A473[0] O47C O400 A102[0 2FF8787 0] A101[0 1 1 2000000] O401"
            " O400 A102[0 2562C87 0] A101[0 1 1 2000000] O401"
            " O400 A102[0 2C0FFFF 0] A101[0 1 1 2000000] O401"
            " O400 A102[0 2FFFF87 0] A101[0 1 1 2000000] O401 O47D O471"
            " O470[1] A472[101] A473[0] O47C O400 V14[0] O401 O400 V14[0] O401 O400 V14[0] O401"
            " O400 V14[0] O401 O47D O471 O490[BB8 9C4 5DC 384 4 0 0 1 1]");
  EXPECT_TRUE(bop_run.reader_back);
  // No SERIES at all: both pseudo-series well formed and empty.
  const PieRun none = RunPie(OneChart(Group(Pie(0, 0))), 0x1019, true);
  EXPECT_EQ(none.calls, empty_pseudo + "O490[BB8 9C4 5DC 384 4 0 0 1 0]");
  EXPECT_TRUE(none.reader_back);
}

}  // namespace

namespace {

// A series-wide format read once serves every slice, an automatic fill
// taking each slice's own colour (palette entries 24 to 27).
TEST(GetPieInfoTest, AnAutomaticSeriesWideFillVariesBySlice) {
  using namespace chart;
  const fixture::Record automatic_area = fixture::rec(
      0x100A,
      fixture::Cat({fixture::U32(0x00112233), fixture::U32(0), fixture::U16(0), fixture::U16(1)}));
  const PieRun run = RunPie(
      PieChart(FormatBlock(0xFFFF, {LineFormat(0x00445566, 5, 0xFFFF), automatic_area}), Pie(0, 0)),
      0x1019, true);
  std::string slices;
  for (const char* colour : {"2FF8787", "2562C87", "2C0FFFF", "2FFFF87"})
    slices += std::string(" O400 A101[5 1 1 2445566] A102[0 ") + colour + " 0] O401";
  EXPECT_EQ(run.calls.substr(0, run.calls.find(" O47D")),
            "O470[0] A472[102] A473[0] O47C" + slices);
}

}  // namespace
