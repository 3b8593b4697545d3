// Series read from hand-built charts: DoSeries called on a SERIES record
// after the section's announcement (so the pre-scan ran), and whole reads
// through the read loop. Expected calls are worked out by hand from the
// record layouts; the formats a DATAFORMAT gives are the data-format
// reader's (tested with it) and are left out here, except where the series
// type itself sends the pen (a scatter series).
#include "filter/chart/series.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter/chart/chart_read_result.h"
#include "filter/chart/label_styles.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "tests/chart/chart_test_support.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_charts.h"

namespace {

using fixture::Biff;
using fixture::Bytes;
using fixture::Cat;
using fixture::Records;
using fixture::U16;
using fixture::U8;
namespace chart = fixture::chart;
using chart_test::Announced;
using chart_test::kBiff8Book;

// The worksheet every reference names: the workbook's second sheet, after
// the chart sheet, so section 1.
constexpr uint32_t kDataSection = 1;

Bytes Area8(uint16_t r1, uint16_t r2, uint16_t c1, uint16_t c2) {
  return Cat({U8(0x3B), U16(0), U16(r1), U16(r2), U16(c1), U16(c2)});
}
Bytes Ref8(uint16_t row, uint16_t column) { return Cat({U8(0x3A), U16(0), U16(row), U16(column)}); }

fixture::Record SeriesOf(uint16_t values) {
  return fixture::rec(0x1003, Cat({U16(1), U16(1), U16(values), U16(values), U16(1), U16(0)}));
}
fixture::Record Ai(uint8_t link, uint16_t format, const Bytes& formula) {
  return fixture::rec(0x1051, Cat({U8(link), U8(2), U16(0), U16(format),
                                   U16(static_cast<uint16_t>(formula.size())), formula}));
}
// The values link of an older chart file: sheet 0, one record, no name.
fixture::Record ValuesLink(uint16_t r1, uint16_t r2, uint8_t c1, uint8_t c2) {
  return fixture::rec(
      0x1004, Cat({U8(1), U16(0), U8(0), U8(0), U16(1), U8(0), U16(r1), U16(r2), U8(c1), U8(c2)}));
}

// SERIES, BEGIN, the values AI and a categories AI, the series-wide format
// block, SERTOCRT (group), END.
Records SeriesBlockOf(uint16_t values, const Bytes& formula, uint16_t group = 0) {
  using namespace chart;
  return {SeriesOf(values),
          Begin(),
          Ai(0, 0, {}),
          Ai(1, 7, formula),
          Ai(2, 0, {}),
          DataFormat(0xFFFF),
          Begin(),
          LineFormat(0, 0, 0),
          End(),
          SerToCrt(group),
          End()};
}

// A BIFF8 workbook: a chart sheet holding `inside`, then the worksheet the
// references point into (one cell, so it is a section).
Records Book(const Records& inside) {
  const Records globals{fixture::rec(0x01AE, Cat({U16(2), U16(0x0401)})),
                        fixture::rec(0x0017, Cat({U16(1), U16(0), U16(1), U16(1)}))};
  return chart::Workbook(
      Biff::k8, {{true, chart::Body(inside)}, {false, {fixture::Number(0, 0, 15, 1.0)}}}, globals);
}

bool IsFormatToken(const std::string& token) {
  for (const char* code : {"A47A", "A47B", "A475", "A487", "A488", "A477", "A478", "A479"})
    if (token.rfind(code, 0) == 0) return true;
  return false;
}

// The calls with the formats left out, but for the pen a scatter series'
// type sends right before the axis group: no line, the widths and colour
// every series starts from.
std::string WithoutFormats(const std::vector<std::string>& tokens) {
  std::string out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const bool before_type = i + 1 < tokens.size() && tokens[i + 1].rfind("A476", 0) == 0 &&
                             tokens[i] == "A47A[5 1 1 2000000]";
    if (IsFormatToken(tokens[i]) && !before_type) continue;
    out += (out.empty() ? "" : " ") + tokens[i];
  }
  return out;
}

struct SeriesSetup {
  uint32_t category_count = 0;
  uint32_t series_index = 0;
  uint32_t group_type = 0;  // left by an earlier series
  uint32_t bar_series = 1;
};

struct Result {
  std::string calls;
  uint8_t layout;
  uint32_t category_count;
  uint32_t bar_series;
  uint32_t reader_after;
  int32_t status;
};

Result RunSeries(const Records& file, uint16_t file_id, SeriesSetup setup, std::size_t series = 0) {
  Announced a(file, file_id);
  XlProc* proc = a.run.proc;
  proc->Data.CategoryCount = setup.category_count;
  proc->Data.SeriesIndex = setup.series_index;
  proc->Data.SeriesGroupType = setup.group_type;
  proc->Data.BarSeriesCount = setup.bar_series;
  xl::RecCursor cursor = a.At(0x1003, series);
  Result r{};
  r.status = xl::DoSeries(&cursor, proc);
  r.calls = WithoutFormats(chart_test::Detailed(a.run.Calls()));
  r.layout = proc->Data.SeriesValuesLayout;
  r.category_count = proc->Data.CategoryCount;
  r.bar_series = proc->Data.BarSeriesCount;
  r.reader_after = xl::MyTell(nullptr, proc);
  return r;
}

std::string Refs(uint32_t column, uint32_t first_row, uint32_t last_row) {
  std::string out;
  for (uint32_t row = first_row; row <= last_row; ++row)
    out += " O400 R[" + std::to_string(kDataSection) + " " + std::to_string(column) + " " +
           std::to_string(row) + "]/12 O401";
  return out;
}

const std::string kBarType = "A476[2] A480[0] A472[1] A473[0]";

TEST(DoSeriesTest, TypeValuesAndLayout) {
  using namespace chart;
  const Records bar = Group(Bar());
  struct Case {
    const char* name;
    Records inside;
    SeriesSetup setup;
    std::string calls;
    uint8_t layout;
    uint32_t category_count;
  };
  const Records cache7 = ValueCache8(7, {1, 2, 3, 4, 5, 6, 7});
  const Case cases[] = {
      // Sheet1!$B$2:$B$6: the AI's format, five cells in row order, one column.
      {"column_b2_b6",
       fixture::Join({SeriesBlockOf(5, Area8(1, 5, 1, 1)), bar}),
       {},
       "O470[0] O47C A48C[1000007]" + Refs(1, 1, 5) + " O47D " + kBarType + " O471",
       2,
       5},
      // B2:F2: one row.
      {"row_b2_f2",
       fixture::Join({SeriesBlockOf(5, Area8(1, 1, 1, 5)), bar}),
       {},
       "O470[0] O47C A48C[1000007] O400 R[1 1 1]/12 O401 O400 R[1 2 1]/12 O401 O400 R[1 3 1]/12 "
       "O401 O400 R[1 4 1]/12 O401 O400 R[1 5 1]/12 O401 O47D " +
           kBarType + " O471",
       1,
       5},
      {"single_cell",
       fixture::Join({SeriesBlockOf(1, Ref8(3, 2)), bar}),
       {},
       "O470[0] O47C A48C[1000007] O400 R[1 2 3]/12 O401 O47D " + kBarType + " O471",
       1,
       1},
      // A 5-value series after a 7-value one: its own five cells, no cached
      // value appended, the chart's count kept at 7.
      {"shorter_than_an_earlier_series",
       fixture::Join({SeriesBlockOf(5, Area8(1, 5, 1, 1)), bar, cache7}), SeriesSetup{7},
       "O470[0] O47C A48C[1000007]" + Refs(1, 1, 5) + " O47D " + kBarType + " O471", 2, 7},
      // A longer series raises the chart's count.
      {"longer_than_the_chart_so_far", fixture::Join({SeriesBlockOf(7, Area8(1, 7, 1, 1)), bar}),
       SeriesSetup{5}, "O470[0] O47C A48C[1000007]" + Refs(1, 1, 7) + " O47D " + kBarType + " O471",
       2, 7},
      // Values only in the chart's cache: the formula names no cell, so at
      // the categories AI the cache gives them.
      {"values_only_in_the_cache",
       fixture::Join({SeriesBlockOf(3, {}), bar, ValueCache8(3, {1, 2, 3})}),
       {},
       "O470[0] O47C A48C[1000007] O400 V4[0 3FF00000] O401 O400 V4[0 40000000] O401 "
       "O400 V4[0 40080000] O401 O47D " +
           kBarType + " O471",
       0,
       3},
      // Two values AIs of one series: the format once, the references of
      // both, one layout for the last.
      {"two_values_links",
       fixture::Join({{SeriesOf(3), Begin(), Ai(1, 7, Area8(1, 2, 1, 1)), Ai(1, 9, Ref8(5, 1)),
                       Ai(2, 0, {}), SerToCrt(0), End()},
                      bar}),
       {},
       "O470[0] O47C A48C[1000007]" + Refs(1, 1, 2) + Refs(1, 5, 5) + " O47D " + kBarType + " O471",
       1,
       3},
      // In the second axis group of a 2-D chart: axis group 3; of a 3-D
      // chart: 2.
      {"secondary_axis_2d",
       fixture::Join(
           {SeriesBlockOf(1, Ref8(3, 2)), {AxisParent(1, 0, 0, 0, 0), Begin()}, bar, {End()}}),
       {},
       "O470[0] O47C A48C[1000007] O400 R[1 2 3]/12 O401 O47D A476[3] A480[0] A472[1] A473[0] "
       "O471",
       1,
       1},
      {"secondary_axis_3d",
       fixture::Join({SeriesBlockOf(1, Ref8(3, 2)),
                      {AxisParent(1, 0, 0, 0, 0), Begin()},
                      Group(Bar(), {Chart3d()}),
                      {End()}}),
       {},
       "O470[0] O47C A48C[1000007] O400 R[1 2 3]/12 O401 O47D A476[2] A480[0] A472[1] A473[1] "
       "O471",
       1,
       1},
      // A scatter series: its pen without a line, right after its type.
      {"scatter_pen",
       fixture::Join({SeriesBlockOf(1, Ref8(3, 2)), Group(Scatter())}),
       {},
       "O470[0] O47C A48C[1000007] O400 R[1 2 3]/12 O401 O47D A47A[5 1 1 2000000] A476[2] "
       "A480[0] A472[6] A473[0] O471",
       1,
       1},
  };
  for (const Case& c : cases) {
    const Result r = RunSeries(Book(c.inside), kBiff8Book, c.setup);
    EXPECT_EQ(r.calls, c.calls) << c.name;
    EXPECT_EQ(r.layout, c.layout) << c.name;
    EXPECT_EQ(r.category_count, c.category_count) << c.name;
    EXPECT_EQ(r.status, xl::kChartReadOn) << c.name;
  }
}

// A first DATAFORMAT that formats a point: its END ends the series' walk,
// the reader stays on the SERTOCRT after it (the read loop's), and the
// type came from the look-ahead all the same.
TEST(DoSeriesTest, PointFormatEndsTheWalk) {
  using namespace chart;
  const Records inside = fixture::Join({{SeriesOf(1), Begin(), Ai(1, 7, Ref8(3, 2)), DataFormat(0),
                                         Begin(), LineFormat(0, 0, 0), End(), SerToCrt(0), End()},
                                        Group(Bar())});
  const Records file = Book(inside);
  const Result r = RunSeries(file, kBiff8Book, {});
  EXPECT_EQ(r.calls, "O470[0] O47C A48C[1000007] O400 R[1 2 3]/12 O401 O47D " + kBarType + " O471");
  const fixture::Laid laid = fixture::Lay(file);
  EXPECT_EQ(r.reader_after, chart_test::OffsetOf(file, laid, 0x1045));
}

// A trend line has no SERTOCRT: its look-ahead must stay in its own block
// (not give it the next series' line group), and it gets its type at its
// end from the group type the series before it left.
TEST(DoSeriesTest, SeriesWithoutGroupLinkTakesTheTypeLate) {
  using namespace chart;
  const Records trend{SeriesOf(1),         Begin(), DataFormat(0xFFFF), Begin(),
                      LineFormat(0, 0, 0), End(),   SerParent(1),       End()};
  const Records next{SeriesOf(1),         Begin(), DataFormat(0xFFFF), Begin(),
                     LineFormat(0, 0, 0), End(),   SerToCrt(1),        End()};
  const Records inside = fixture::Join({trend, next, Group(Bar()), Group(Line())});
  const Result r = RunSeries(Book(inside), kBiff8Book, SeriesSetup{1, 1, 1, 2});
  EXPECT_EQ(r.calls, "O470[1] A476[2] A480[0] A472[1] A473[0] O471");
  EXPECT_EQ(r.bar_series, 2u);
}

// Excel 2.x, 3.0 and 4.0 chart files: the values from the data sheet, the
// type late (no SERTOCRT) with the chart's flags, and a bar count of 0
// turned into "every series".
TEST(DoSeriesTest, ChartFileSeries) {
  using namespace chart;
  for (const Biff biff : {Biff::k2, Biff::k3, Biff::k4}) {
    const Records body = BodyOld(
        fixture::Join({{SeriesOf(2), Begin(), ValuesLink(2, 3, 0, 0), End()}, Group(Line())}));
    const Records file = ChartFile(biff, DataSheet(biff, {1, 2}), body);
    const Result r = RunSeries(file, ChartFileId(biff), SeriesSetup{0, 0, 4, 0});
    EXPECT_EQ(r.calls,
              "O470[0] O47C O400 V4[0 3FF00000] O401 O400 V4[0 40000000] O401 O47D "
              "A476[2] A480[0] A472[4] A473[0] O471")
        << static_cast<int>(biff);
    EXPECT_EQ(r.bar_series, 0xFFFFFFFFu) << static_cast<int>(biff);
    EXPECT_EQ(r.category_count, 2u) << static_cast<int>(biff);
  }
}

// A picture fill without its picture data: SoAbort(2), the read call ends
// with -1 through the read loop, and nothing goes out after the abort.
TEST(DoSeriesTest, PictureFillWithoutPictureAbortsTheRead) {
  using namespace chart;
  const Records inside =
      fixture::Join({{SeriesOf(1), Begin(), DataFormat(0xFFFF), Begin(), AreaFormat(0, 0, 1),
                      PicF(1, 9), End(), SerToCrt(0), End()},
                     Group(Bar())});
  testing_support::FilterRun run(fixture::Stream(Book(inside)));
  ASSERT_EQ(run.Open(kBiff8Book), 0);
  ASSERT_EQ(run.Section(), 0);
  host::RecorderBeginPart(&run.rec, "read");
  int32_t status = 0;
  for (int i = 0; i < 16 && status == 0; ++i) status = run.Read();
  EXPECT_EQ(status, -1);
  const std::string calls = chart_test::Join(chart_test::Detailed(run.Calls()));
  const std::size_t abort = calls.find("X2");
  ASSERT_NE(abort, std::string::npos) << calls;
  EXPECT_EQ(abort + 2, calls.size()) << calls;
}

}  // namespace

namespace {

fixture::Record LabelLink(uint16_t series, uint16_t point) {
  return fixture::rec(0x1027, Cat({U16(4), U16(series), U16(point)}));
}
fixture::Record OwnFormatAi(uint16_t format) {
  return fixture::rec(0x1051, Cat({U8(0), U8(1), U16(1), U16(format), U16(0)}));
}

// Data-label fonts: a whole-series label with FONTX 3 and a label of point
// 2 with FONTX 5, four points: the series font, then per point its own or
// the series'. A label of another series changes nothing, one of a point
// beyond the count no font; each label of the series sends the number
// format of the AI before it.
TEST(GetLabelStylesTest, SeriesAndPointFonts) {
  using namespace chart;
  const Records inside =
      fixture::Join({SeriesBlockOf(4, Ref8(1, 1)),
                     Group(Bar()),
                     {Text(),          Begin(), FontX(3), OwnFormatAi(9), LabelLink(0, 0xFFFF),
                      End(),           Text(),  Begin(),  FontX(7),       LabelLink(1, 0xFFFF),
                      End(),           Text(),  Begin(),  FontX(5),       Ai(0, 0, {}),
                      LabelLink(0, 2), End(),   Text(),   Begin(),        FontX(6),
                      LabelLink(0, 4), End()}});
  Announced a(Book(inside), kBiff8Book);
  XlProc* proc = a.run.proc;
  ASSERT_NE(proc->SectionData.DataLabelTextOffset, 0u);
  proc->Data.SeriesIndex = 0;
  const uint32_t before = xl::MyTell(nullptr, proc);
  xl::GetLabelStyles(4, proc);
  EXPECT_EQ(a.Calls(),
            "A48C[1000009] A48C[1000000] A48C[1000000] A48A[4000003] A48B[4000003] "
            "A48B[4000003] A48B[4000005] A48B[4000003]");
  EXPECT_EQ(xl::MyTell(nullptr, proc), before);
}

// Through the read loop: two series without formats of their own take the
// group's data labels, each series its own label fonts. The point fonts go
// out for the series' own values only: the second series has 2 values after
// one of 5, so its label of point 3 has no point to go to.
TEST(GetLabelStylesTest, EachSeriesSendsFontsForItsOwnPoints) {
  using namespace chart;
  const Records inside = fixture::Join(
      {{SeriesOf(5), Begin(), SerToCrt(0), End(), SeriesOf(2), Begin(), SerToCrt(0), End()},
       Group(Bar(), {AttachedLabel(1)}),
       {Text(), Begin(), FontX(7), LabelLink(0, 0xFFFF), End(),  //
        Text(), Begin(), FontX(3), LabelLink(1, 0xFFFF), End(),  //
        Text(), Begin(), FontX(5), LabelLink(1, 1),      End(),  //
        Text(), Begin(), FontX(6), LabelLink(1, 3),      End()}});
  testing_support::FilterRun run(fixture::Stream(Book(inside)));
  ASSERT_EQ(run.Open(kBiff8Book), 0);
  ASSERT_EQ(run.Section(), 0);
  for (int i = 0; i < 16 && run.Read() == 0; ++i) {
  }
  std::string fonts;
  for (const host::TracePart& part : run.rec.parts) {
    for (const std::string& token : chart_test::Detailed(part.calls)) {
      if (token.rfind("O470", 0) == 0 || token.rfind("A48A", 0) == 0 || token.rfind("A48B", 0) == 0)
        fonts += (fonts.empty() ? "" : " ") + token;
    }
  }
  EXPECT_EQ(fonts,
            "O470[0] A48A[4000007] A48B[4000007] A48B[4000007] A48B[4000007] A48B[4000007] "
            "A48B[4000007] "
            "O470[1] A48A[4000003] A48B[4000003] A48B[4000005]");
}

}  // namespace
