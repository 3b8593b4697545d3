// The legend through the chart read loop on hand-built charts: its
// position, orientation, frame, placement and entries (generated names,
// SERIESTEXT names, cell references). Expected calls are worked out by hand
// from the record layouts; payload words are in hex, references as [section
// column row]/flags (chart_test::Detailed).
#include "filter/chart/legend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/chart/chart_test_support.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_charts.h"
#include "tests/support/biff_writer_formats.h"
#include "tests/support/reference_workbook.h"

namespace {

using fixture::Biff;
using fixture::Bytes;
using fixture::Records;
namespace chart = fixture::chart;
using chart_test::kBiff5Book;
using chart_test::kBiff8Book;

// The legend's calls, O420 to O421, of the file's first chart section.
std::string LegendOf(const Records& file, uint16_t file_id) {
  testing_support::FilterRun run(fixture::Stream(file));
  EXPECT_EQ(run.Open(file_id), 0);
  EXPECT_EQ(run.Section(), 0);
  std::vector<host::RecordedCall> calls;
  for (int reads = 0; reads < 100 && !run.rec.end_of_section && !run.rec.end_of_file; ++reads) {
    run.Read();
    calls.insert(calls.end(), run.Calls().begin(), run.Calls().end());
  }
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors.front();
  const std::string all = chart_test::Join(chart_test::Detailed(calls));
  const std::size_t begin = all.find("O420");
  const std::size_t end = all.find("O421");
  if (begin == std::string::npos || end == std::string::npos) return "no legend";
  return all.substr(begin, end + 4 - begin);
}

// A series whose name link is `name` (and the records after it).
Records NamedSeries(const Records& name) {
  using namespace chart;
  Records out{Series(), Begin()};
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(SerToCrt(0));
  out.push_back(End());
  return out;
}

Records Unnamed(std::size_t count) {
  Records out;
  for (std::size_t i = 0; i < count; ++i) {
    const Records one = NamedSeries({chart::AiName({})});
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

// The series, a group of `type`, then a legend placed automatically
// (position byte 3, flags 0x1F: vertical) with `inner` in its block.
Records Inside(const Records& series, const fixture::Record& type, const Records& inner = {}) {
  using namespace chart;
  Records out = series;
  const Records group = Group(type);
  out.insert(out.end(), group.begin(), group.end());
  out.push_back(LegendAt(0, 0, 0, 0, 3, 0x1F));
  out.push_back(Begin());
  out.insert(out.end(), inner.begin(), inner.end());
  out.push_back(End());
  return out;
}

Records Book8(const Records& inside, uint16_t dx = 400, uint16_t dy = 200) {
  return chart::Workbook(Biff::k8, {{true, chart::Body(inside, dx, dy)}});
}

// The frame of a legend without FRAME: rectangle, four pens {1, black},
// the white brush of kind 1.
std::string Frame(const std::string& rect = "0 0 0 0") {
  return "A422[" + rect +
         " 1 2000000 0 0 0 1 2000000 0 0 0 1 2000000 0 0 0 1 2000000 0 0 0 0 2FFFFFF 0 0 1]";
}

std::string Entry(const std::string& text) { return "O400 '" + text + "' ^13 O401"; }

const std::string kAutoHead = "O420 A426[4] A424[1] ";

TEST(DoLegendTest, GeneratedNames) {
  using namespace chart;
  const Records trendline = fixture::Join({Unnamed(2), NamedSeries({AiName({}), SerParent(2)})});
  const Records far_parent = NamedSeries({AiName({}), SerParent(1000)});
  struct Case {
    const char* name;
    Records file;
    std::string legend;
  };
  const Case cases[] = {
      {"three_unnamed", Book8(Inside(Unnamed(3), Line())),
       kAutoHead + Frame() + " A423[0] A425[3] " + Entry("Series1") + " " + Entry("Series2") + " " +
           Entry("Series3") + " O421"},
      {"trendline", Book8(Inside(trendline, Line())),
       kAutoHead + Frame() + " A423[0] A425[3] " + Entry("Series1") + " " + Entry("Series2") + " " +
           Entry("Linear (Series2)") + " O421"},
      {"parent_1000", Book8(Inside(far_parent, Line())),
       kAutoHead + Frame() + " A423[0] A425[1] " + Entry("Linear (Series1000)") + " O421"},
      // A pie names its categories, not its series: no entry count.
      {"pie", Book8(Inside(Unnamed(1), Pie(0, 0))), kAutoHead + Frame() + " A423[0] O421"},
      // A series whose first link is no name (or that has none) has no entry.
      {"no_name_link", Book8(Inside(NamedSeries({DataFormat(0xFFFF)}), Line())),
       kAutoHead + Frame() + " A423[0] A425[1] O421"},
  };
  for (const Case& c : cases) EXPECT_EQ(LegendOf(c.file, kBiff8Book), c.legend) << c.name;
}

// The numbers of long legends: "Series120", and a chart of 300 series sends
// the 255 entries the series table holds, and says so.
TEST(DoLegendTest, LongLegends) {
  using namespace chart;
  const std::string legend120 = LegendOf(Book8(Inside(Unnamed(120), Line())), kBiff8Book);
  EXPECT_NE(legend120.find("A425[78] " + Entry("Series1") + " "), std::string::npos);
  EXPECT_NE(legend120.find(Entry("Series119") + " " + Entry("Series120") + " O421"),
            std::string::npos);
  const std::string legend300 = LegendOf(Book8(Inside(Unnamed(300), Line())), kBiff8Book);
  EXPECT_NE(legend300.find("A425[FF] "), std::string::npos);
  std::size_t entries = 0;
  for (std::size_t at = 0; (at = legend300.find("O400", at)) != std::string::npos; ++at) ++entries;
  EXPECT_EQ(entries, 255u);
  EXPECT_NE(legend300.find(Entry("Series255") + " O421"), std::string::npos);
}

TEST(DoLegendTest, PlacementFromPos) {
  using namespace chart;
  struct Case {
    const char* name;
    fixture::Record legend, pos;
    std::string head, rect, placement;
  };
  const Case cases[] = {
      // Chart area 8000 x 6000 twips; POS x 3000, y 400 of 4000 each, 90
      // by 40 points: 6000, 600, 6000 + 1800, 600 + 800; placed by hand.
      {"size_in_points", LegendAt(10, 20, 30, 40, 7, 0), PosModes(2, 1, 3000, 400, 90, 40),
       "O420 A426[0] A424[2] ", "1770 258 1E78 578", "A423[3]"},
      // Any other bottom-right mode places the corner alone (y -500 taken
      // as 500: 750 twips down); placed automatically.
      {"corner_only", LegendAt(10, 20, 30, 40, 0, 0x0001), PosModes(2, 2, 2000, 0xFFFFFE0C, 5, 5),
       "O420 A426[10] A424[2] ", "FA0 2EE FA0 2EE", "A423[0]"},
  };
  for (const Case& c : cases) {
    Records inside = Unnamed(1);
    for (const fixture::Record& r : {c.legend, Begin(), c.pos, End()}) inside.push_back(r);
    EXPECT_EQ(LegendOf(Book8(inside, 400, 300), kBiff8Book),
              c.head + Frame(c.rect) + " " + c.placement + " A425[1] " + Entry("Series1") + " O421")
        << c.name;
  }
}

TEST(DoLegendTest, SeriesTextNames) {
  using namespace chart;
  // A 16-bit BIFF8 name.
  EXPECT_EQ(LegendOf(Book8(Inside(NamedSeries({AiName({}), SeriesTextWide(u"Ab\u00E9")}), Line())),
                     kBiff8Book),
            kAutoHead + Frame() + " A423[0] A425[1] O400 'Ab\\u00E9' ^13 O401 O421");
  // BIFF5 in code page 932: a lead and trail pair is one character; a lead
  // byte that ends the name goes out alone.
  const fixture::Record code_page = fixture::rec(0x0042, fixture::U16(932));
  const Records series5 = fixture::Join({NamedSeries({AiName({}), SeriesText5({0x82, 0xA0, 'A'})}),
                                         NamedSeries({AiName({}), SeriesText5({'B', 0x82})})});
  const Records book5 =
      chart::Workbook(Biff::k5, {{true, chart::Body(Inside(series5, Line()))}}, {code_page});
  EXPECT_EQ(LegendOf(book5, kBiff5Book),
            kAutoHead + Frame() +
                " A423[0] A425[2] O400 '\\u82A0A' ^13 O401 O400 'B\\u0082' ^13 O401 O421");
}

TEST(DoLegendTest, CellReferences) {
  using namespace chart;
  // Section 0 is the chart sheet, section 1 the worksheet, the XTI entry 0
  // names it; the name is cell C5 there.
  const Bytes c5 =
      fixture::Cat({fixture::U8(0x3A), fixture::U16(0), fixture::U16(4), fixture::U16(2)});
  const Records globals = {fixture::OwnSupBook(2), fixture::ExternSheet8({{0, 1, 1}})};
  const Records data = {fixture::Number(0, 0, 15, 1.0)};
  const auto book = [&](const Records& legend_inner) {
    return chart::Workbook(
        Biff::k8,
        {{true, chart::Body(Inside(NamedSeries({AiName(c5)}), Line(), legend_inner))},
         {false, data}},
        globals);
  };
  // Without a legend font: no style (flags 12).
  EXPECT_EQ(LegendOf(book({}), kBiff8Book),
            kAutoHead + Frame() + " A423[0] A425[1] O400 R[1 2 4]/12 O401 O421");
  // With one: the legend's style 0x35000000 (flags 9).
  const std::string styled = LegendOf(book({TextColored(0), Begin(), FontX(0), End()}), kBiff8Book);
  EXPECT_EQ(styled.substr(0, kAutoHead.size() + 19), kAutoHead + "T+A008001C:35000000");
  EXPECT_NE(styled.find("A425[1] O400 R[1 2 4]/9 O401 O421"), std::string::npos) << styled;
}

TEST(DoLegendTest, LinkRecordNamesOfOlderCharts) {
  using namespace chart;
  const auto file = [](const fixture::Record& link) {
    const Records inside = Inside(NamedSeries({link}), Line());
    return ChartFile(Biff::k3, DataSheet(Biff::k3, {1, 2}), BodyOld(inside));
  };
  // Rows 0 to 19, columns 0 to 9: 200 references, row by row.
  const std::string area = LegendOf(file(ChartLinkName(0, 19, 0, 9)), ChartFileId(Biff::k3));
  std::size_t refs = 0;
  for (std::size_t at = 0; (at = area.find("R[", at)) != std::string::npos; ++at) ++refs;
  EXPECT_EQ(refs, 200u);
  EXPECT_NE(area.find("A425[1] O400 R[0 0 0]/12 R[0 1 0]/12 "), std::string::npos);
  EXPECT_NE(area.find(" R[0 9 19]/12 O401 O421"), std::string::npos);
  // Reversed bounds name no cell: the generated name.
  EXPECT_NE(LegendOf(file(ChartLinkName(5, 2, 0, 0)), ChartFileId(Biff::k3))
                .find("A425[1] " + Entry("Series1") + " O421"),
            std::string::npos);
}

}  // namespace
