// The category object at a chart's end and the category labels, on
// hand-built charts: scatter X values, category numbers, labels from the
// first series' categories link in one or several levels, a chart file's
// label cells and generated labels. The series reader sets CategoryCount and
// SeriesValuesLayout; these tests set both by hand after the pre-scan and
// call the category readers directly. Expected calls are worked out by hand
// from the record layouts: chart calls as in chart_test::Detailed, cell
// references as "R[sheet column row font format]/flags" (font and format in
// hex) and SoSetAttribute as "S[attribute a b c]" (hex).
#include "filter/chart/categories.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "filter/chart/category_labels.h"
#include "filter/format/charsets.h"
#include "filter/frame/base/reader.h"
#include "tests/chart/chart_test_support.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_charts.h"
#include "tests/support/reference_workbook.h"

namespace {

using fixture::Biff;
using fixture::Bytes;
using fixture::Records;
namespace chart = fixture::chart;

std::string Tokens(const std::vector<host::RecordedCall>& calls) {
  std::vector<std::string> out;
  char text[96];
  for (const host::RecordedCall& call : calls) {
    if (call.id == kSoSetAttribute) {
      std::snprintf(text, sizeof text, "S[%X %X %X %X]", call.words[0], call.words[1],
                    call.words[2], call.words[3]);
      out.push_back(text);
    } else if (call.id == kSoCellReference) {
      ChartCellRef ref{};
      if (call.value.size() == sizeof ref) std::memcpy(&ref, call.value.data(), sizeof ref);
      std::snprintf(text, sizeof text, "R[%u %u %u %X %X]/%u", ref.sheet, ref.column, ref.row,
                    call.words[1], call.words[2], call.words[3]);
      out.push_back(text);
    } else {
      for (const std::string& token : chart_test::Detailed({call})) out.push_back(token);
    }
  }
  return chart_test::Join(out);
}

std::size_t CountOf(const std::string& text, const std::string& token) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(token, at)) != std::string::npos; at += token.size())
    ++n;
  return n;
}

// The file opened and its chart section announced, then CategoryCount and
// SeriesValuesLayout as the series left them.
struct Prepared {
  chart_test::Announced announced;
  Prepared(const Records& file, uint16_t file_id, uint32_t categories, uint8_t layout)
      : announced(file, file_id) {
    announced.run.proc->Data.CategoryCount = categories;
    announced.run.proc->Data.SeriesValuesLayout = layout;
  }
  XlProc* proc() { return announced.run.proc; }
  std::string Calls() { return Tokens(announced.run.Calls()); }
};

// Section 0 is the chart sheet, section 1 the worksheet; XTI entry 0 names it.
const Records kGlobals = {fixture::OwnSupBook(2), fixture::ExternSheet8({{0, 1, 1}})};
const Records kSheetCells = {fixture::Number(0, 0, 15, 1.0)};
constexpr uint32_t kShiftJis = 0x13A40000;

// A BIFF8 chart sheet whose one series holds `links` (after its name link),
// in a chart group of `type`.
Records Book8(const Records& links, const fixture::Record& type) {
  using namespace chart;
  Records inside{Series(), Begin(), AiName({})};
  inside.insert(inside.end(), links.begin(), links.end());
  inside.push_back(SerToCrt(0));
  inside.push_back(End());
  const Records group = Group(type);
  inside.insert(inside.end(), group.begin(), group.end());
  return chart::Workbook(Biff::k8, {{true, chart::Body(inside)}, {false, kSheetCells}}, kGlobals);
}

// A chart group without any series.
Records Book8WithoutSeries(const fixture::Record& type) {
  return chart::Workbook(Biff::k8, {{true, chart::Body(chart::Group(type))}, {false, kSheetCells}},
                         kGlobals);
}

// Cells A2:A11 of the worksheet, BIFF8.
const Bytes kA2A11 = fixture::Area3d8(0, 1, 10, 0, 0);

std::string XValue(uint32_t row, const std::string& before, uint32_t flags) {
  return "O400 " + before + "R[1 0 " + std::to_string(row) + " 0 0]/" + std::to_string(flags) +
         " O401";
}

// One label item naming the cells `cells` ({column, row}) of the worksheet,
// each followed by a line break.
std::string LabelItem(const std::vector<std::pair<uint32_t, uint32_t>>& cells,
                      const std::string& tail = "FFFFFFFF 0]/12") {
  std::string item = "O400";
  for (const auto& [column, row] : cells)
    item += " R[1 " + std::to_string(column) + " " + std::to_string(row) + " " + tail + " ^5";
  return item + " O401";
}

TEST(DoCatsTest, ValuesAndLabels) {
  using namespace chart;
  std::string x_cell_format, x_own_format, a_labels, a_labels_own;
  for (uint32_t row = 1; row <= 10; ++row) {
    x_cell_format += (row == 1 ? "" : " ") + XValue(row, "", 12);
    x_own_format += (row == 1 ? "" : " ") + XValue(row, "S[5C 0 1000017 0] ", 6);
    // The link's format index goes with each label, whether or not its own
    // (flags 8 | 4: the cell's format, no font; 4: the given format).
    a_labels += (row == 1 ? "" : " ") + LabelItem({{0, row}}, "FFFFFFFF 17]/12");
    a_labels_own += (row == 1 ? "" : " ") + LabelItem({{0, row}}, "FFFFFFFF 17]/4");
  }
  std::string numbers, generated;
  for (uint32_t i = 0; i < 4; ++i) {
    numbers += (i == 0 ? "" : " ") + ("O400 V14[" + std::to_string(i) + "] O401");
    generated +=
        (i == 0 ? "" : " ") + ("O400 charset(14B00000) '" + std::to_string(i + 1) + "' ^13 O401");
  }
  struct Case {
    const char* name;
    Records file;
    uint32_t categories;
    std::string expected;
  };
  const Case cases[] = {
      // X values in A2:A11 take their cells' formats (flags 12); the same
      // cells label the categories.
      {"scatter_x_values", Book8({AiCategories(0, 0x17, kA2A11)}, Scatter()), 10,
       "O481 O483 " + x_cell_format + " O484 O485 " + a_labels + " O486 O482"},
      // With a number format of the link's own, each X value is preceded
      // by that format (flags 6).
      {"scatter_x_values_own_format", Book8({AiCategories(1, 0x17, kA2A11)}, Scatter()), 10,
       "O481 O483 " + x_own_format + " O484 O485 " + a_labels_own + " O486 O482"},
      // A line chart numbers its 4 categories; without a categories link
      // and without a data sheet the labels are generated.
      {"four_category_numbers", Book8({}, Line()), 4,
       "O481 O483 " + numbers + " O484 O485 " + generated + " O486 O482"},
      // A scatter chart whose categories link names no cell numbers its
      // categories.
      {"scatter_without_x_cells", Book8({AiCategories(0, 0, {})}, Scatter()), 4,
       "O481 O483 " + numbers + " O484 O485 " + generated + " O486 O482"},
      // A chart without series: no SERIES record to seek to, no category.
      {"scatter_without_series", Book8WithoutSeries(Scatter()), 0, "O481 O483 O484 O485 O486 O482"},
      {"line_without_series", Book8WithoutSeries(Line()), 0, "O481 O483 O484 O485 O486 O482"},
  };
  for (const Case& c : cases) {
    Prepared p(c.file, chart_test::kBiff8Book, c.categories, 0);
    const uint32_t before = xl::MyTell(nullptr, p.proc());
    xl::DoCats(p.proc());
    EXPECT_EQ(p.Calls(), c.expected) << c.name;
    EXPECT_EQ(xl::MyTell(nullptr, p.proc()), before) << c.name;
  }
}

// Labels of several levels from an area, innermost level first.
TEST(PutCatLabelsTest, LevelsOfTheCategoriesLink) {
  using namespace chart;
  // A2:B5 (the values in columns, layout 2): each category is a row of
  // the area, column B then column A.
  std::string a2_b5;
  for (uint32_t row = 1; row <= 4; ++row)
    a2_b5 += (row == 1 ? "" : " ") + LabelItem({{1, row}, {0, row}});
  // B1:E2 (the values in rows, layout 1): each category is a column of the
  // area, row 2 then row 1.
  std::string b1_e2;
  for (uint32_t column = 1; column <= 4; ++column)
    b1_e2 += (column == 1 ? "" : " ") + LabelItem({{column, 1}, {column, 0}});
  // Three cells in a row for two categories laid out in rows: category k
  // takes cell k + 1 (n - m = 1), the first cell is no label.
  const std::string three_for_two = LabelItem({{1, 0}}) + " " + LabelItem({{2, 0}});
  struct Case {
    const char* name;
    Bytes formula;
    uint32_t categories;
    uint8_t layout;
    std::string expected;
  };
  const Case cases[] = {
      {"a2_b5_in_columns", fixture::Area3d8(0, 1, 4, 0, 1), 4, 2, a2_b5},
      {"b1_e2_in_rows", fixture::Area3d8(0, 0, 1, 1, 4), 4, 1, b1_e2},
      {"b1_e2_layout_never_set", fixture::Area3d8(0, 0, 1, 1, 4), 4, 0, b1_e2},
      {"three_cells_two_categories", fixture::Area3d8(0, 0, 0, 0, 2), 2, 1, three_for_two},
      // No category: the link names cells, so no other labels, but no item.
      {"no_category", fixture::Area3d8(0, 0, 1, 1, 4), 0, 1, ""},
  };
  for (const Case& c : cases) {
    Prepared p(Book8({AiCategories(0, 0, c.formula)}, Line()), chart_test::kBiff8Book, c.categories,
               c.layout);
    xl::PutCatLabels(xl::kNoLabelFont, xl::kNoLabelStyle, p.proc());
    EXPECT_EQ(p.Calls(), c.expected) << c.name;
  }
}

// Far more categories than cells: the level index of the rows layout is
// n - m, negative here, and so each category's item stays empty; no index
// reaches past the one reference (40000 - 1 cut to 16 bits would be
// positive). The columns layout has no whole level and sends one empty
// item per cell.
TEST(PutCatLabelsTest, FarMoreCategoriesThanCells) {
  using namespace chart;
  const Records file = Book8({AiCategories(0, 0, fixture::Ref3d8(0, 1, 0))}, Line());
  {
    Prepared p(file, chart_test::kBiff8Book, 40000, 1);
    xl::PutCatLabels(xl::kNoLabelFont, xl::kNoLabelStyle, p.proc());
    const std::string calls = p.Calls();
    EXPECT_EQ(CountOf(calls, "O400 O401"), 40000u);
    EXPECT_EQ(CountOf(calls, "R["), 0u);
  }
  {
    Prepared p(file, chart_test::kBiff8Book, 40000, 2);
    xl::PutCatLabels(xl::kNoLabelFont, xl::kNoLabelStyle, p.proc());
    EXPECT_EQ(p.Calls(), "O400 O401");
  }
}

// The legend of a pie and the category axis give a font and a text style.
TEST(PutCatLabelsTest, FontAndStyleGiven) {
  using namespace chart;
  Prepared p(Book8({AiCategories(0, 0x0A, fixture::Area3d8(0, 1, 2, 0, 0))}, Pie(0, 0)),
             chart_test::kBiff8Book, 2, 2);
  xl::PutCatLabels(5, 0x35000000, p.proc());
  // Flags 8 | 1: the cell's own format, a font given; the format index goes
  // untagged.
  EXPECT_EQ(p.Calls(),
            "O400 S[1C 0 35000000 0] R[1 0 1 4000005 A]/9 ^5 O401 O400 S[1C 0 35000000 "
            "0] R[1 0 2 4000005 A]/9 ^5 O401");
}

// A generated label sends the font's size even when it is 0 (a font the
// file does not have keeps its slot's zero height); a label cell sends no
// size of 0. Both then set the font itself.
TEST(PutCatLabelsTest, FontSizeOfGeneratedAndCellLabels) {
  using namespace chart;
  {
    Prepared p(Book8({}, Line()), chart_test::kBiff8Book, 1, 0);
    xl::PutCatLabels(200, xl::kNoLabelStyle, p.proc());
    const std::string calls = p.Calls();
    EXPECT_EQ(calls.rfind("O400 size(0) ", 0), 0u) << calls;
    EXPECT_NE(calls.find(" font(200) charset(14B00000) '1' ^13 O401"), std::string::npos) << calls;
  }
  {
    const Records data = {fixture::Dimensions(Biff::k3, 0, 2, 0, 1),
                          fixture::Label5(0, 0, 15, "North")};
    Prepared p(ChartFile(Biff::k3, data, BodyOld(fixture::Join({SeriesBlock(0), Group(Line())}))),
               ChartFileId(Biff::k3), 1, 0);
    xl::PutCatLabels(200, xl::kNoLabelStyle, p.proc());
    const std::string calls = p.Calls();
    EXPECT_EQ(calls.find("size("), std::string::npos) << calls;
    EXPECT_NE(calls.find(" font(200) S[1C 0 200000F 0] 'North' ^13 O401"), std::string::npos)
        << calls;
  }
}

// An older chart's link record of link id 2 in a BIFF8 series: the chart's
// own cells (sheet 0) row by row with the record's format byte; a link to
// another sheet names no label, and the labels are generated.
TEST(PutCatLabelsTest, LinkRecordOfTheCategories) {
  using namespace chart;
  {
    Prepared p(Book8({ChartLinkCategories(0, 3, 0, 1, 0, 1)}, Line()), chart_test::kBiff8Book, 2,
               0);
    xl::PutCatLabels(xl::kNoLabelFont, xl::kNoLabelStyle, p.proc());
    EXPECT_EQ(p.Calls(),
              "O400 R[0 0 0 FFFFFFFF 3]/4 ^5 R[0 1 0 FFFFFFFF 3]/4 ^5 O401 "
              "O400 R[0 0 1 FFFFFFFF 3]/4 ^5 R[0 1 1 FFFFFFFF 3]/4 ^5 O401");
  }
  {
    Prepared p(Book8({ChartLinkCategories(1, 3, 0, 1, 0, 1)}, Line()), chart_test::kBiff8Book, 2,
               0);
    xl::PutCatLabels(xl::kNoLabelFont, xl::kNoLabelStyle, p.proc());
    EXPECT_EQ(p.Calls(), "O400 charset(14B00000) '1' ^13 O401 O400 charset(14B00000) '2' ^13 O401");
  }
}

// A chart file's labels: the LABEL cells of column 0 of its data sheet up
// to the first NUMBER, else 1 to CategoryCount.
TEST(PutCatLabelsTest, ChartFileLabelCells) {
  using namespace chart;
  using fixture::Label5;
  const Records body = BodyOld(fixture::Join({SeriesBlock(0), Group(Line())}));
  const auto file = [&](Biff biff, const Records& data) { return ChartFile(biff, data, body); };
  // XF 15 of the chart file's cells, named by its style tag (the file has XF
  // records).
  const std::string xf = "S[1C 0 200000F 0] ";
  std::string twelve;
  for (uint32_t i = 1; i <= 12; ++i)
    twelve += (i == 1 ? "" : " ") + ("O400 '" + std::to_string(i) + "' ^13 O401");
  const fixture::Record cut_label =
      fixture::rec(0x0204, fixture::Cat({fixture::U16(1), fixture::U16(0), fixture::U16(15),
                                         fixture::U16(10), fixture::Chars8("abc")}));
  struct Case {
    const char* name;
    Biff biff;
    Records data;
    uint32_t categories;
    std::string expected;
  };
  const Case cases[] = {
      // Two label cells; a label of column 1 is no category label; a label
      // after the first NUMBER is no longer read.
      {"two_labels",
       Biff::k3,
       {fixture::Dimensions(Biff::k3, 0, 4, 0, 2), Label5(0, 0, 15, "North"),
        Label5(0, 1, 15, "Other"), Label5(1, 0, 15, "South"), fixture::Number(2, 0, 15, 1),
        Label5(3, 0, 15, "Late")},
       7,
       "O400 " + xf + "'North' ^13 O401 O400 " + xf + "'South' ^13 O401"},
      {"two_labels_excel4",
       Biff::k4,
       {fixture::Dimensions(Biff::k4, 0, 4, 0, 1), Label5(0, 0, 15, "North"),
        Label5(1, 0, 15, "South"), fixture::Number(2, 0, 15, 1)},
       2,
       "O400 " + xf + "'North' ^13 O401 O400 " + xf + "'South' ^13 O401"},
      // A label whose length runs past its record sends what the record
      // holds; the next record is read as a record.
      {"label_cut_by_its_record",
       Biff::k3,
       {fixture::Dimensions(Biff::k3, 0, 4, 0, 1), cut_label, Label5(2, 0, 15, "Next")},
       2,
       "O400 " + xf + "'abc' ^13 O401 O400 " + xf + "'Next' ^13 O401"},
      {"generated_1_to_12",
       Biff::k3,
       {fixture::Dimensions(Biff::k3, 0, 2, 0, 1), fixture::Number(0, 0, 15, 1)},
       12,
       twelve},
      {"no_category_no_label",
       Biff::k3,
       {fixture::Dimensions(Biff::k3, 0, 2, 0, 1), fixture::Number(0, 0, 15, 1)},
       0,
       ""},
  };
  for (const Case& c : cases) {
    Prepared p(file(c.biff, c.data), ChartFileId(c.biff), c.categories, 0);
    const uint32_t before = xl::MyTell(nullptr, p.proc());
    xl::PutCatLabels(xl::kNoLabelFont, xl::kNoLabelStyle, p.proc());
    EXPECT_EQ(p.Calls(), c.expected) << c.name;
    EXPECT_EQ(xl::MyTell(nullptr, p.proc()), before) << c.name;
  }
  // A label of a style whose font is Shift-JIS: a lead and trail pair is
  // one character; a lead byte that ends the label goes out alone, and
  // nothing of the next record is read as its trail byte.
  {
    Prepared p(file(Biff::k3, {fixture::Dimensions(Biff::k3, 0, 4, 0, 1),
                               Label5(0, 0, 15,
                                      "\x82\xA0"
                                      "A\x82"),
                               Label5(1, 0, 15, "B")}),
               ChartFileId(Biff::k3), 2, 0);
    xl::XLCheckCharSet(15, kShiftJis, p.proc());
    xl::PutCatLabels(xl::kNoLabelFont, xl::kNoLabelStyle, p.proc());
    EXPECT_EQ(p.Calls(), "O400 " + xf + "'\\u82A0A\\u0082' ^13 O401 O400 " + xf + "'B' ^13 O401");
  }
  // 1000 categories: the last label has four digits.
  Prepared p(file(Biff::k3, {fixture::Number(0, 0, 15, 1)}), ChartFileId(Biff::k3), 1000, 0);
  xl::PutCatLabels(xl::kNoLabelFont, xl::kNoLabelStyle, p.proc());
  const std::string calls = p.Calls();
  EXPECT_EQ(CountOf(calls, "O400 "), 1000u);
  EXPECT_EQ(calls.substr(calls.size() - 20), "O400 '1000' ^13 O401");
}

}  // namespace
