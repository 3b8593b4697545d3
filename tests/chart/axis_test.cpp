// The axes through the chart read loop on hand-built charts: kinds and
// types, repeats, the value axis' position, scale values, flags, tick marks,
// pens, the hidden axis, the walls of a 3-D chart and the tick labels
// (number format, value-axis item, series names). Expected calls are worked
// out by hand from the record layouts; payload words in hex
// (chart_test::Detailed).
#include "filter/chart/axis.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/trace_view_chart.h"
#include "tests/chart/chart_test_support.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_charts.h"
#include "tests/support/biff_writer_formats.h"
#include "tests/support/biff_writer_index.h"
#include "tests/support/reference_workbook.h"

namespace {

using fixture::Biff;
using fixture::Bytes;
using fixture::Cat;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U32;
using fixture::U8;
namespace chart = fixture::chart;
using chart_test::kBiff5Book;
using chart_test::kBiff8Book;

using chart::AiLink;
using chart::AxisBlock;
using chart::AxisLineFormat;
using chart::AxisOf;
using chart::CatSerRange;
using chart::Ifmt;
using chart::Tick;
using chart::ValueRange;

// The calls of every section of the file, each read to its end.
std::vector<host::RecordedCall> SectionCalls(const Records& file, uint16_t file_id) {
  testing_support::FilterRun run(fixture::Stream(file));
  EXPECT_EQ(run.Open(file_id), 0);
  std::vector<host::RecordedCall> calls;
  for (int reads = 0; reads < 400 && !run.rec.end_of_file && !run.rec.aborted;) {
    EXPECT_EQ(run.Section(), 0);
    run.rec.end_of_section = false;
    while (reads++ < 400 && !run.rec.end_of_section && !run.rec.end_of_file) {
      run.Read();
      calls.insert(calls.end(), run.Calls().begin(), run.Calls().end());
    }
  }
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors.front();
  return calls;
}

// Each axis object, O430 to O431, of the file's chart sections, its title's
// text item (O460 to O461) left out.
std::vector<std::string> AxesOf(const Records& file, uint16_t file_id = kBiff8Book) {
  std::vector<std::string> axes;
  bool in_axis = false, in_title = false;
  for (const std::string& token : chart_test::Detailed(SectionCalls(file, file_id))) {
    if (token.rfind("O430", 0) == 0) {
      in_axis = true;
      axes.emplace_back();
    }
    if (!in_axis) continue;
    if (token.rfind("O460", 0) == 0) in_title = true;
    if (!in_title) axes.back() += (axes.back().empty() ? "" : " ") + token;
    if (token == "O461") in_title = false;
    if (token == "O431") in_axis = false;
  }
  return axes;
}

Records Book8(const Records& inside, const Records& globals = {}) {
  return chart::Workbook(Biff::k8, {{true, chart::Body(inside)}}, globals);
}

// An axis group with `axes` and a chart group of `type` behind them.
Records Group(uint16_t group, const Records& axes, const Record& type = chart::Bar()) {
  return fixture::Join({{chart::AxisParent(group, 400, 400, 3200, 3200), chart::Begin()},
                        axes,
                        chart::Group(type),
                        {chart::End()}});
}

const std::string kPen = "[0 1 1 2000000]";
// The end of an axis that has no TICK, no LINEFORMAT and flags `flags`.
std::string PlainEnd(const std::string& kind, const std::string& flags = "0") {
  return "A43E[3] A43F[0] A43F[0] A43E[0] A432[" + flags + "] O450[" + kind + " 0 0 1 1 2000000]" +
         " A43B" + kPen + " A441" + kPen + " A442" + kPen;
}
// The one label item of a value axis in a workbook without fonts.
const std::string kValueItem = "O400 size(0) font(0) color(1,0) O401";

TEST(DoAxisTest, KindsTypesAndRepeats) {
  using fixture::Join;
  struct Case {
    const char* name;
    Records file;
    uint16_t file_id;
    std::vector<std::string> axes;
  };
  const std::array<uint32_t, 4> words = {1, 2, 3, 4};
  const Records excel4_repeat =
      Join({AxisBlock(AxisOf(0)), AxisBlock(AxisOf(1, words)), AxisBlock(AxisOf(1, words))});
  const Case cases[] = {
      // Category, value, then the second axis group's value axis.
      {"column_chart",
       Book8(Join({Group(0, Join({AxisBlock(AxisOf(0)), AxisBlock(AxisOf(1))})),
                   Group(1, AxisBlock(AxisOf(1)))})),
       kBiff8Book,
       {"O430[0] O440[1] " + PlainEnd("0") + " O431",
        "O430[2] O440[0] " + PlainEnd("2") + " " + kValueItem + " O431",
        "O430[3] O440[0] " + PlainEnd("3") + " " + kValueItem + " O431"}},
      // Two value axes in one group whose words are all 0: a second value
      // axis, not a repeat.
      {"two_value_axes_zero_words",
       Book8(Group(0, Join({AxisBlock(AxisOf(1)), AxisBlock(AxisOf(1))}))),
       kBiff8Book,
       {"O430[2] O440[0] " + PlainEnd("2") + " " + kValueItem + " O431",
        "O430[3] O440[0] " + PlainEnd("3") + " " + kValueItem + " O431"}},
      // An older chart whose second value AXIS repeats the first one's
      // words: nothing for it. The chart file's font 0 is 10 points.
      {"excel4_repeated_value_axis",
       chart::ChartFile(Biff::k4, {}, chart::BodyOld(excel4_repeat)),
       chart::ChartFileId(Biff::k4),
       {"O430[0] O440[1] " + PlainEnd("0") + " O431",
        "O430[2] O440[0] " + PlainEnd("2") + " O400 size(20) font(0) color(1,0) O401 O431"}},
      // A second category axis, and an AXIS of type 5 with a title and a
      // TICK in its block: nothing; the block after each is read.
      {"repeat_and_unknown_type",
       Book8(
           Group(0, Join({AxisBlock(AxisOf(0)), AxisBlock(AxisOf(0), {Tick(2, 2, 3, 0)}),
                          AxisBlock(AxisOf(5), {chart::Text(), chart::Begin(), chart::ObjectLink(2),
                                                chart::End(), Tick(2, 2, 3, 0)}),
                          AxisBlock(AxisOf(2))}))),
       kBiff8Book,
       {"O430[0] O440[1] " + PlainEnd("0") + " O431",
        "O430[4] O440[2] " + PlainEnd("4") + " O431"}},
      // A scatter chart's category axis is value-scaled (type 4); a 100 per
      // cent chart's value axis has flag 0x2. Scatter charts send no label
      // items.
      {"scatter",
       Book8(Group(0, Join({AxisBlock(AxisOf(0)), AxisBlock(AxisOf(1))}), chart::Scatter())),
       kBiff8Book,
       {"O430[0] O440[4] " + PlainEnd("0") + " O431",
        "O430[2] O440[0] " + PlainEnd("2") + " O431"}},
      {"percent_bars",
       Book8(Group(0, Join({AxisBlock(AxisOf(0)), AxisBlock(AxisOf(1))}), chart::Bar(0x0004))),
       kBiff8Book,
       {"O430[0] O440[1] " + PlainEnd("0") + " O431",
        "O430[2] O440[0] " + PlainEnd("2", "2") + " " + kValueItem + " O431"}},
  };
  for (const Case& c : cases) EXPECT_EQ(AxesOf(c.file, c.file_id), c.axes) << c.name;
}

TEST(DoAxisTest, ScaleTicksFlagsAndPosition) {
  using fixture::Join;
  struct Case {
    const char* name;
    Records category;  // the category axis block's records
    Records value;     // the value axis block's records
    uint16_t bar_flags;
    std::string category_axis;
    std::string value_axis;
  };
  const std::string kCategory = "O430[0] O440[1] " + PlainEnd("0") + " O431";
  const std::string kValue = "O430[2] O440[0] " + PlainEnd("2") + " " + kValueItem + " O431";
  const Case cases[] = {
      // The value axis crosses at the last category of a horizontal bar
      // chart: position 8.
      {"horizontal_bars_crossing_at_max",
       {CatSerRange(0x2)},
       {},
       0x0001,
       kCategory,
       "O430[2] O440[0] A43D[8] " + PlainEnd("2") + " " + kValueItem + " O431"},
      // Reversed as well: the crossing flips back, and the category axis is
      // reversed.
      {"reversed_crossing",
       {CatSerRange(0x6)},
       {},
       0x0001,
       "O430[0] O440[1] " + PlainEnd("0", "400") + " O431",
       kValue},
      {"column_chart_crossing_at_max",
       {CatSerRange(0x2)},
       {},
       0,
       kCategory,
       "O430[2] O440[0] A43D[4] " + PlainEnd("2") + " " + kValueItem + " O431"},
      // A CATSERRANGE in a value axis is not read.
      {"catserrange_of_a_value_axis", {}, {CatSerRange(0x6)}, 0x0001, kCategory, kValue},
      // Only the maximum is given: +0.0 is left to the host.
      {"maximum_only",
       {},
       {ValueRange(0.0, 100.0, 0.0, 0.0, 0)},
       0,
       kCategory,
       "O430[2] O440[0] A434[0 40590000 0 4] " + PlainEnd("2", "8") + " " + kValueItem + " O431"},
      // -0.0 is given; all four; logarithmic and reversed.
      {"all_four_log_reversed",
       {},
       {ValueRange(-0.0, 1000.0, 10.0, 0.5, 0x60)},
       0,
       kCategory,
       "O430[2] O440[0] A433[0 80000000 0 4] A434[0 408F4000 0 4] A437[0 40240000 0 4] "
       "A438[0 3FE00000 0 4] " +
           PlainEnd("2", "4CD") + " " + kValueItem + " O431"},
      {"log_flag",
       {},
       {ValueRange(0, 0, 0, 0, 0x20)},
       0,
       kCategory,
       "O430[2] O440[0] " + PlainEnd("2", "1") + " " + kValueItem + " O431"},
      // TICK: outside major, inside minor; kinds above 3 leave the kinds as
      // they were; label position 0 sends no tick labels.
      {"ticks",
       {Tick(2, 1, 3, 0)},
       {Tick(7, 9, 0, 0)},
       0,
       "O430[0] O440[1] A43F[1] A43E[2] A432[0] O450[0 0 0 1 1 2000000] A43B" + kPen + " A441" +
           kPen + " A442" + kPen + " O431",
       "O430[2] O440[0] A43F[0] A43E[0] A432[0] O450[2 0 0 1 1 2000000] A43B" + kPen + " A441" +
           kPen + " A442" + kPen + " O431"},
  };
  for (const Case& c : cases) {
    const Records file =
        Book8(Group(0, Join({AxisBlock(AxisOf(0), c.category), AxisBlock(AxisOf(1), c.value)}),
                    chart::Bar(c.bar_flags)));
    const std::vector<std::string> axes = AxesOf(file);
    ASSERT_EQ(axes.size(), 2u) << c.name;
    EXPECT_EQ(axes[0], c.category_axis) << c.name;
    EXPECT_EQ(axes[1], c.value_axis) << c.name;
  }
}

TEST(DoAxisTest, LinesAndTheHiddenAxis) {
  using chart::LineFormat;
  using fixture::Join;
  struct Case {
    const char* name;
    Records inner;  // the value axis block's records
    std::string axis;
  };
  const std::string kRed = "[0 A A 20000FF]";
  const Case cases[] = {
      // Major gridlines in red, weight 1 (medium): at once, then as the
      // grid's pen and all three pens at the end.
      {"major_gridlines",
       {AxisLineFormat(1), LineFormat(0x0000FF, 0, 1)},
       "O430[2] O440[0] A441" + kRed +
           " A43E[3] A43F[0] A43F[0] A43E[0] A432[0] O450[2 1 0 A A 20000FF] A43B" + kRed +
           " A441" + kRed + " A442" + kRed + " " + kValueItem + " O431"},
      // The axis line dashed and hairline, then minor gridlines dotted and
      // wide (its colour's fourth byte dropped): the grid summary keeps the
      // minor pen, the end sends the last pen three times.
      {"axis_line_then_minor",
       {AxisLineFormat(0), LineFormat(0x00808080, 1, 0xFFFF), AxisLineFormat(2),
        LineFormat(0xFF00FF00, 2, 2)},
       "O430[2] O440[0] A43B[1 1 1 2808080] A442[2 F F 200FF00] A43E[3] A43F[0] A43F[0] A43E[0] "
       "A432[0] O450[2 2 2 F F 200FF00] A43B[2 F F 200FF00] A441[2 F F 200FF00] "
       "A442[2 F F 200FF00] " +
           kValueItem + " O431"},
      // Grey patterns are solid; a pattern and a weight the format does not
      // have leave style and width.
      {"grey_then_unknown",
       {AxisLineFormat(0), LineFormat(0, 7, 2), LineFormat(0x0000FF, 9, 3)},
       "O430[2] O440[0] A43B[0 F F 2000000] A43B[0 F F 20000FF] " +
           std::string("A43E[3] A43F[0] ") +
           "A43F[0] A43E[0] A432[0] O450[2 0 0 1 1 2000000] A43B[0 F F 20000FF] "
           "A441[0 F F 20000FF] A442[0 F F 20000FF] " +
           kValueItem + " O431"},
      // The axis line drawn with no pen: the axis is hidden; the TICK, the
      // IFMT and the gridlines after it are passed over.
      {"hidden",
       {AxisLineFormat(0), LineFormat(0, 5, 0), Tick(2, 2, 3, 0), Ifmt(3), AxisLineFormat(1),
        LineFormat(0, 0, 0)},
       "O430[2] O440[0] A43F[0] A43E[0] O400 O401 A432[800] O431"},
      // Pattern 5 for the gridlines only: not hidden.
      {"no_pen_gridlines",
       {AxisLineFormat(1), LineFormat(0, 5, 0)},
       "O430[2] O440[0] A441[5 5 5 2000000] A43E[3] A43F[0] A43F[0] A43E[0] A432[0] "
       "O450[2 1 5 5 5 2000000] A43B[5 5 5 2000000] A441[5 5 5 2000000] A442[5 5 5 2000000] " +
           kValueItem + " O431"},
  };
  for (const Case& c : cases) {
    // A series axis after the value axis shows where the value axis' block ended.
    const Records file =
        Book8(Group(0, Join({AxisBlock(AxisOf(1), c.inner), AxisBlock(AxisOf(2))})));
    const std::vector<std::string> axes = AxesOf(file);
    ASSERT_EQ(axes.size(), 2u) << c.name;
    EXPECT_EQ(axes[0], c.axis) << c.name;
    EXPECT_EQ(axes[1], "O430[4] O440[2] " + PlainEnd("4") + " O431") << c.name;
  }
}

// The 3-D view's words of the chart's 0x492.
std::vector<uint32_t> View3dWords(const std::vector<host::RecordedCall>& calls) {
  for (const host::RecordedCall& call : calls) {
    if (call.id != kSoChartObject || call.words[0] != 0x492) continue;
    std::vector<uint32_t> words(call.value.size() / 4);
    std::memcpy(words.data(), call.value.data(), words.size() * 4);
    return words;
  }
  return {};
}

TEST(DoAxisTest, WallsAndFloorOfA3dChart) {
  using chart::AreaFormat;
  using chart::LineFormat;
  using fixture::Join;
  // The category axis' wall line (red, narrow) and area (green, pattern
  // 1) go to walls 1 and 3; the value axis' automatic area to wall 2,
  // whose pen stays as the pre-scan left it.
  const Records axes =
      Join({AxisBlock(AxisOf(0), {AxisLineFormat(3), LineFormat(0x0000FF, 0, 0),
                                  AreaFormat(0x0000FF00, 0, 1)}),
            AxisBlock(AxisOf(1), {AreaFormat(0x00123456, 0, 0),
                                  rec(0x100A, Cat({U32(0x00123456), U32(0), U16(2), U16(1)}))})});
  const Records file = Book8(Join({{chart::AxisParent(0, 400, 400, 3200, 3200), chart::Begin()},
                                   axes,
                                   chart::Group(chart::Bar(), {chart::Chart3d()}),
                                   {chart::End()}}));
  const std::vector<host::RecordedCall> calls = SectionCalls(file, kBiff8Book);
  const std::vector<uint32_t> view = View3dWords(calls);
  ASSERT_EQ(view.size(), 28u);
  // Walls from word 7: three pens (4 words each), then three areas (3 words).
  const std::vector<uint32_t> pens(view.begin() + 7, view.begin() + 19);
  const std::vector<uint32_t> areas(view.begin() + 19, view.end());
  EXPECT_EQ(pens,
            (std::vector<uint32_t>{0, 5, 5, 0x020000FF, 0, 0, 0, 0x00FFFFFF, 0, 5, 5, 0x020000FF}));
  // Pattern 1 is the host's first built-in pattern (its id as registered).
  const uint32_t pattern1 = areas[2];
  EXPECT_NE(pattern1, 0u);
  EXPECT_EQ(areas, (std::vector<uint32_t>{3, 0x0200FF00, pattern1, 3, 0x02FFFFFF, areas[5], 3,
                                          0x0200FF00, pattern1}));
  EXPECT_NE(areas[5], pattern1) << "pattern 2 for the value axis' area";
  // A 3-D chart gives no value axis position even where it crosses at the end.
  for (const std::string& axis : AxesOf(file)) EXPECT_EQ(axis.find("A43D"), std::string::npos);
}

// A BIFF8 workbook: sheet "Data" (section 0) with a row index: A1 with XF
// 17 (format 165), E1 with XF 16 (format 164), E41 to E45 with XF 20
// (format 168); the chart sheet (section 1) with `inside`, and one more
// (section 2) with `more` when that is not empty. XTI 0 names section 0.
Records IndexedBook(const Records& inside, const Records& more = {}) {
  Records own_xfs;
  for (uint16_t n = 0; n < 8; ++n) own_xfs.push_back(fixture::Xf8(0, 164 + n, false));
  Records globals = fixture::StandardFormatting8({}, own_xfs);
  globals.push_back(fixture::OwnSupBook(2));
  globals.push_back(fixture::ExternSheet8({{0, 0, 0}}));
  Records column;
  for (uint16_t row = 40; row <= 44; ++row) column.push_back(fixture::Number(row, 4, 20, row));
  const std::vector<fixture::IndexBlock> blocks = {
      {{0}, {fixture::Number(0, 0, 17, 0.0), fixture::Number(0, 4, 16, 0.0)}},
      {{40, 41, 42, 43, 44}, column}};
  const auto book = [&](uint32_t base) {
    std::vector<chart::Sheet> sheets = {{false, fixture::IndexedBody(blocks, base)},
                                        {true, chart::Body(inside)}};
    if (!more.empty()) sheets.push_back({true, chart::Body(more)});
    return chart::Workbook(Biff::k8, sheets, globals);
  };
  return book(fixture::Lay(book(0)).sheet_bofs[0]);
}

TEST(DoTickLabelsTest, NumberFormat) {
  using fixture::Join;
  const Bytes e41_e45 = fixture::Area3d8(0, 40, 44, 4, 4);
  const Bytes e46 = fixture::Ref3d8(0, 45, 4);  // no cell there
  const Bytes c1 = fixture::Ref3d8(0, 0, 2);    // no cell there either
  // A series whose values (link 1) and categories or X values (link 2)
  // are `values` and `x`.
  const auto series = [](const Record& values, const Record& x) {
    return Records{chart::Series(), chart::Begin(), values, x, chart::SerToCrt(0), chart::End()};
  };
  struct Case {
    const char* name;
    Records series;
    Records value_axis;  // its block's records
    const Record& type;
    std::string format;  // the value axis' (the category axis' in a scatter chart)
  };
  const Record bar = chart::Bar();
  const Record scatter = chart::Scatter();
  const Record no_x = AiLink(2, 0, 0xFFFF, {});
  const Case cases[] = {
      {"ifmt", series(AiLink(1, 0, 0xFFFF, e41_e45), no_x), {Ifmt(10)}, bar, " A444[100000A]"},
      // The first referenced cell's format, not the link's own.
      {"first_referenced_cell", series(AiLink(1, 0, 7, e41_e45), no_x), {}, bar, " A444[10000A8]"},
      // The link keeps its own format (flag 0x1): its index.
      {"own_format", series(AiLink(1, 1, 3, e41_e45), no_x), {}, bar, " A444[1000003]"},
      // A formula without references looks no cell up (not A1 of the
      // first sheet, which has a format): the link's index.
      {"no_references", series(AiLink(1, 0, 7, {}), no_x), {}, bar, " A444[1000007]"},
      {"no_references_no_index", series(AiLink(1, 0, 0xFFFF, {}), no_x), {}, bar, ""},
      // A cell without a record: the link's index.
      {"missing_cell", series(AiLink(1, 0, 9, e46), no_x), {}, bar, " A444[1000009]"},
      {"missing_cell_no_index", series(AiLink(1, 0, 0xFFFF, c1), no_x), {}, bar, ""},
      // Scatter: the category axis takes the X values' cell format; the
      // value axis sends no label item.
      {"scatter_x_values",
       series(AiLink(1, 1, 3, e41_e45), AiLink(2, 0, 0xFFFF, e41_e45)),
       {},
       scatter,
       " A444[10000A8]"},
  };
  for (const Case& c : cases) {
    const Records file = IndexedBook(
        Join({c.series,
              Group(0, Join({AxisBlock(AxisOf(0)), AxisBlock(AxisOf(1), c.value_axis)}), c.type)}));
    const std::vector<std::string> axes = AxesOf(file);
    ASSERT_EQ(axes.size(), 2u) << c.name;
    const bool is_scatter = &c.type == &scatter;
    const std::string& axis = is_scatter ? axes[0] : axes[1];
    const std::string pens = "A43B" + kPen + " A441" + kPen + " A442" + kPen;
    const std::size_t at = axis.find(pens);
    ASSERT_NE(at, std::string::npos) << c.name << ": " << axis;
    const std::string after = axis.substr(at + pens.size());
    if (is_scatter) {
      EXPECT_EQ(after, c.format + " O431") << c.name;
      EXPECT_EQ(axes[1].find("O400"), std::string::npos) << c.name << ": " << axes[1];
    } else {
      EXPECT_EQ(after.substr(0, c.format.size() + 5), c.format + " O400") << c.name << after;
    }
  }
}

// Every value axis of a chart takes the format of its first series'
// values; the next chart looks its own up.
TEST(DoTickLabelsTest, NumberFormatOfEachChart) {
  using fixture::Join;
  const auto chart_with = [](const Bytes& values) {
    return Join({{chart::Series(), chart::Begin(), AiLink(1, 0, 0xFFFF, values), chart::SerToCrt(0),
                  chart::End()},
                 Group(0, Join({AxisBlock(AxisOf(1)), AxisBlock(AxisOf(1)), AxisBlock(AxisOf(1))})),
                 Group(1, AxisBlock(AxisOf(1)))});
  };
  const Records file =
      IndexedBook(chart_with(fixture::Ref3d8(0, 40, 4)), chart_with(fixture::Ref3d8(0, 0, 0)));
  const std::vector<std::string> axes = AxesOf(file);
  ASSERT_EQ(axes.size(), 8u);
  for (std::size_t i = 0; i < axes.size(); ++i) {
    const char* format = i < 4 ? "A444[10000A8]" : "A444[10000A5]";
    EXPECT_NE(axes[i].find(format), std::string::npos) << i << ": " << axes[i];
  }
}

TEST(DoTickLabelsTest, ValueAxisFontAndColour) {
  using fixture::Join;
  // Font 5 of the standard fonts (the bold one, 10 points); the TICK's
  // colour word goes out as the file has it, and the next value axis
  // without a TICK of its own takes it too. A TICK colour of 0 is the
  // automatic colour.
  const Records axes = Join({AxisBlock(AxisOf(1), {Tick(2, 0, 3, 0x00123456), chart::FontX(5)}),
                             AxisBlock(AxisOf(1)), AxisBlock(AxisOf(1), {Tick(2, 0, 3, 0)})});
  const Records file = Book8(Group(0, axes), fixture::StandardFormatting8());
  const std::vector<std::string> got = AxesOf(file);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NE(got[0].find("O400 size(20) font(5) color(0,123456) O401 O431"), std::string::npos)
      << got[0];
  EXPECT_NE(got[1].find("O400 size(20) font(0) color(0,123456) O401 O431"), std::string::npos)
      << got[1];
  EXPECT_NE(got[2].find("O400 size(20) font(0) color(1,0) O401 O431"), std::string::npos) << got[2];
}

TEST(DoTickLabelsTest, SeriesAxisNames) {
  using fixture::Join;
  // Three series: named "North" (8-bit), unnamed, named with 16-bit
  // characters; one item per name. The workbook has no FONT records: font
  // 0's slot is empty, its colour index 0 (palette entry 0, black).
  const auto named = [](const Records& name) {
    return Join({{chart::Series(), chart::Begin(), chart::AiName({})},
                 name,
                 {chart::SerToCrt(0), chart::End()}});
  };
  const Records inside = Join(
      {named({chart::SeriesText8("North")}), named({}), named({chart::SeriesTextWide(u"\u00C9t")}),
       Group(0, Join({AxisBlock(AxisOf(0)), AxisBlock(AxisOf(1)), AxisBlock(AxisOf(2))}),
             chart::Bar())});
  const std::vector<std::string> axes = AxesOf(Book8(inside));
  ASSERT_EQ(axes.size(), 3u);
  EXPECT_EQ(axes[2], "O430[4] O440[2] " + PlainEnd("4") +
                         " O400 charset(14B00000) size(0) color(0,2000000) font(0) 'North' ^13 O401"
                         " O400 charset(14B00000) size(0) color(0,2000000) font(0) '\\u00C9t' ^13"
                         " O401"
                         " O431");
}

TEST(DoTickLabelsTest, DoubleByteSeriesNamesOfABiff5Chart) {
  using fixture::Join;
  // A Shift-JIS font (character set 128): 0x82 0xA0 is one character; a
  // lead byte at the end of the name goes out alone.
  const Record font = rec(0x0031, Cat({U16(200), U16(0), U16(0x7FFF), U16(400), U16(0), U8(0),
                                       U8(0), U8(128), U8(0), U8(1), U8('M')}));
  const auto named = [](const Bytes& name) {
    return Records{chart::Series(), chart::Begin(), chart::SeriesText5(name), chart::SerToCrt(0),
                   chart::End()};
  };
  const Records inside =
      Join({named({0x82, 0xA0, 'A'}), named({'B', 0x82}), Group(0, AxisBlock(AxisOf(2)))});
  const Records file = chart::Workbook(Biff::k5, {{true, chart::Body(inside)}}, {font});
  const std::vector<std::string> axes = AxesOf(file, kBiff5Book);
  ASSERT_EQ(axes.size(), 1u);
  const std::size_t first = axes[0].find("'\\u82A0A' ^13");
  EXPECT_NE(first, std::string::npos) << axes[0];
  EXPECT_NE(axes[0].find("'B\\u0082' ^13", first), std::string::npos) << axes[0];
}

TEST(ChartAxesViewTest, TextAndJsonViews) {
  using fixture::Join;
  const Records inside = Join(
      {{chart::Series(), chart::Begin(), chart::SeriesText8("North"), chart::SerToCrt(0),
        chart::End()},
       Group(0, Join({AxisBlock(AxisOf(1),
                                {ValueRange(0, 100, 0, 0, 0), Tick(2, 0, 3, 0x123456), Ifmt(10),
                                 AxisLineFormat(1), chart::LineFormat(0x0000FF, 0, 1)}),
                      AxisBlock(AxisOf(2))}))});
  host::ViewChart view;
  for (const host::RecordedCall& call : SectionCalls(Book8(inside), kBiff8Book))
    host::ViewChartStep(call, &view);
  ASSERT_EQ(view.axes.size(), 2u);
  const std::string text = host::ViewAxesText(view);
  EXPECT_NE(text.find("  axis 2: type 0, position -, flags 0x8, ticks 2/0, maximum 100, format "
                      "0x100000A\n"
                      "    axis_pen 0x0 0xA 0xA 0x20000FF\n"
                      "    major_pen 0x0 0xA 0xA 0x20000FF\n"
                      "    minor_pen 0x0 0xA 0xA 0x20000FF\n"
                      "    grid 0x2 0x1 0x0 0xA 0xA 0x20000FF\n"
                      "    label (no text), font 0, colour 0/0x123456\n"
                      "  axis 4: type 2, position -, flags 0x0, ticks 0/0, format -\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("    label \"North\", font 0, colour 0/0x2000000\n"), std::string::npos)
      << text;
  const std::string json = host::ViewAxesJson(view);
  EXPECT_EQ(json.rfind(",\"axes\":[{\"kind\":2,\"type\":0,\"position\":null,\"minimum\":null,"
                       "\"maximum\":100,\"major_unit\":null,\"minor_unit\":null,\"flags\":8,"
                       "\"major_ticks\":2,\"minor_ticks\":0,\"axis_pen\":[0,10,10,33554687],",
                       0),
            0u)
      << json;
  EXPECT_NE(json.find("\"grid\":{\"kind\":2,\"lines\":1,\"pen\":[0,10,10,33554687]},"
                      "\"format\":16777226,\"labels\":[{\"text\":null,\"font\":0,"
                      "\"colour\":[0,1193046]}]}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"labels\":[{\"text\":\"North\",\"font\":0,\"colour\":[0,33554432]}]}]"),
            std::string::npos)
      << json;
}

// A VALUERANGE may hold any eight bytes: NaN and infinities must leave the
// --json view readable and told apart from a value not sent (null).
TEST(ChartAxesViewTest, ScaleValuesThatAreNotFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Records file =
      Book8(Group(0, fixture::Join({AxisBlock(AxisOf(0)),
                                    AxisBlock(AxisOf(1), {ValueRange(nan, inf, -inf, 0.5, 0)})})));
  host::ViewChart view;
  for (const host::RecordedCall& call : SectionCalls(file, kBiff8Book))
    host::ViewChartStep(call, &view);
  ASSERT_EQ(view.axes.size(), 2u);
  const std::string json = host::ViewAxesJson(view);
  EXPECT_NE(json.find("{\"kind\":2,\"type\":0,\"position\":null,\"minimum\":\"nan\","
                      "\"maximum\":\"inf\",\"major_unit\":\"-inf\",\"minor_unit\":0.5,"),
            std::string::npos)
      << json;
  EXPECT_EQ(json.find("nan,"), std::string::npos) << json;
}

TEST(DoAxisTest, AxisTitleKinds) {
  struct Case {
    uint32_t axis_kind;
    uint32_t title_kind;
  };
  const Case cases[] = {{0, 2}, {1, 2}, {2, 4}, {3, 5}, {4, 6}, {5, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(xl::AxisTitleKind(c.axis_kind), c.title_kind) << c.axis_kind;
}

}  // namespace
