// Chart text items: DoTextItem called directly on hand-built TEXT blocks
// after the section's announcement, and the read loop's axis titles. The
// expected calls are worked out by hand from the record layouts: a BIFF8
// chart of 400 x 200 points has the area 0, 0, 8000, 4000 (twips), an older
// chart of the CHART record 0, 0, 15840, 12240 the area 0, 12240, 15840, 0
// (its vertical axis points up).
#include "filter/chart/text_item.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/host_records.h"
#include "core/common/so_routines.h"
#include "filter/format/fonts.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/code_pages.h"
#include "tests/chart/chart_test_support.h"
#include "tests/support/biff_writer_charts.h"

namespace {

using fixture::Biff;
using fixture::Records;
namespace chart = fixture::chart;
using chart_test::Announced;
using chart_test::kBiff5Book;
using chart_test::kBiff8Book;

constexpr int32_t kOldWidth = 15840;
constexpr int32_t kOldHeight = 12240;

// The text item's calls: "O460[kind left top right bottom]" and the other
// chart objects by code, "align(hex)", "attr(code=on)", "font(n)",
// "name(text)", "size(n)", "color(which,hex)", "charset(hex)", 'chars' (a
// run of SoEmitChar, \uXXXX above ASCII), "^n" (SoEmitControl).
std::string ItemCalls(const std::vector<host::RecordedCall>& calls) {
  std::string out;
  char text[96];
  auto add = [&out](const std::string& token) { out += (out.empty() ? "" : " ") + token; };
  for (const host::RecordedCall& call : calls) {
    switch (call.id) {
      case kSoChartObject:
      case kSoChartAttribute:
        if (call.words[0] == 0x460 && call.value.size() == sizeof(ChartTextItemInfo)) {
          ChartTextItemInfo info{};
          std::memcpy(&info, call.value.data(), sizeof info);
          std::snprintf(text, sizeof text, "O460[%u %d %d %d %d]", info.kind, info.frame.left,
                        info.frame.top, info.frame.right, info.frame.bottom);
        } else {
          std::snprintf(text, sizeof text, "%c%X", call.id == kSoChartObject ? 'O' : 'A',
                        call.words[0]);
        }
        add(text);
        break;
      case kSoSetAttribute:
        if (call.words[0] == 12) {
          std::snprintf(text, sizeof text, "align(%X)", call.words[1]);
        } else {
          std::snprintf(text, sizeof text, "attr(%u=%u)", call.words[1], call.words[2]);
        }
        add(text);
        break;
      case kSoSetFont:
        add("font(" + std::to_string(call.words[0]) + ")");
        break;
      case kSoSetFontByName: {
        std::string name;
        for (uint32_t unit : call.units) name.push_back(static_cast<char>(unit));
        add("name(" + name + ")");
        break;
      }
      case kSoSetFontSize:
        add("size(" + std::to_string(call.words[0]) + ")");
        break;
      case kSoSetTextColor:
        std::snprintf(text, sizeof text, "color(%u,%X)", call.words[0], call.words[1]);
        add(text);
        break;
      case kSoSetCharset:
        std::snprintf(text, sizeof text, "charset(%X)", call.words[0]);
        add(text);
        break;
      case kSoEmitChar:
        add(chart_test::CharsToken(call));
        break;
      case kSoEmitControl:
        add("^" + std::to_string(call.words[0]));
        break;
      default:
        break;
    }
  }
  return out;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

Records Biff8Chart(const Records& inside) {
  return chart::Workbook(Biff::k8, {{true, chart::Body(inside)}});
}

Records OldChart(const Records& inside, Biff version = Biff::k4) {
  return chart::ChartFile(version, {}, chart::BodyOld(inside, 0, 0, kOldWidth, kOldHeight));
}

// The TEXT's block as the tests use it: BEGIN, `inside`, END.
Records TextBlock(const chart::TextFields& fields, const Records& inside) {
  Records out{chart::TextWith(fields), chart::Begin()};
  out.insert(out.end(), inside.begin(), inside.end());
  out.push_back(chart::End());
  return out;
}

// DoTextItem on the first TEXT of the file; the calls it made.
std::string ReadFirstText(Announced* a, uint32_t kind = 0) {
  xl::RecCursor cursor = a->At(0x1025);
  EXPECT_EQ(xl::DoTextItem(kind, &cursor, a->run.proc), 0);
  return ItemCalls(a->run.Calls());
}

// The item's frame as it went to the host.
ChartTextItemInfo SentInfo(const std::vector<host::RecordedCall>& calls) {
  ChartTextItemInfo info{};
  for (const host::RecordedCall& call : calls)
    if (call.id == kSoChartObject && call.words[0] == 0x460 && call.value.size() == sizeof info)
      std::memcpy(&info, call.value.data(), sizeof info);
  return info;
}

TEST(DoTextItemTest, AlignmentCodes) {
  using namespace chart;
  struct Case {
    uint8_t horizontal, vertical;
    const char* alignment;
  };
  // Centre is 3 and right 2 across, centre 0x30000 and bottom 0x20000 down;
  // values outside 1 to 4 go unchanged.
  const Case cases[] = {{2, 2, "30003"}, {1, 1, "10001"}, {3, 3, "20002"},
                        {4, 4, "40004"}, {0, 7, "7"},     {9, 0, "9"}};
  for (const Case& c : cases) {
    TextFields fields;
    fields.horizontal = c.horizontal;
    fields.vertical = c.vertical;
    fields.flags = 0x0001;
    Announced a(Biff8Chart(TextBlock(fields, {})), kBiff8Book);
    EXPECT_EQ(ReadFirstText(&a),
              std::string("O460[0 0 0 0 0] O400 align(") + c.alignment + ") O401 O461")
        << int{c.horizontal} << "/" << int{c.vertical};
  }
}

TEST(DoTextItemTest, RectangleAndFrame) {
  using namespace chart;
  struct Case {
    const char* name;
    Records file;
    uint16_t file_id;
    int32_t left, top, right, bottom;
  };
  TextFields fields;
  fields.x = 400;
  fields.y = 800;
  fields.width = 800;
  fields.height = 400;
  TextFields old = fields;
  old.x = 100;
  old.y = 200;
  old.width = 300;
  old.height = 50;
  const Case cases[] = {
      // Positions in 1/4000 of the 8000 x 4000 area.
      {"biff8", Biff8Chart(TextBlock(fields, {})), kBiff8Book, 800, 800, 2400, 1200},
      {"biff5", chart::Workbook(Biff::k5, {{true, Body(TextBlock(fields, {}))}}), kBiff5Book, 800,
       800, 2400, 1200},
      // Used as they stand; top and bottom exchanged as the area's are.
      {"older", OldChart(TextBlock(old, {})), ChartFileId(Biff::k4), 100, 250, 400, 200},
  };
  for (const Case& c : cases) {
    Announced a(c.file, c.file_id);
    ReadFirstText(&a, xl::kValueAxisTitle);
    const ChartTextItemInfo info = SentInfo(a.run.Calls());
    EXPECT_EQ(info.kind, xl::kValueAxisTitle) << c.name;
    EXPECT_EQ(info.frame.left, c.left) << c.name;
    EXPECT_EQ(info.frame.top, c.top) << c.name;
    EXPECT_EQ(info.frame.right, c.right) << c.name;
    EXPECT_EQ(info.frame.bottom, c.bottom) << c.name;
    // Without FRAME: no line, no fill, the background mode (1) last.
    for (const FramePen& pen : info.frame.pens) {
      EXPECT_EQ(pen.width, 0u) << c.name;
      EXPECT_EQ(pen.color, 0u) << c.name;
      EXPECT_EQ(pen.style, 1u) << c.name;
    }
    EXPECT_EQ(info.frame.brush.style, 1u) << c.name;
    EXPECT_EQ(info.frame.brush.color, 0u) << c.name;
    EXPECT_EQ(info.frame.background, 0u) << c.name;
    EXPECT_EQ(info.frame.brush_kind, 1u) << c.name;
    EXPECT_EQ(info.three, 3u) << c.name;
  }
}

TEST(DoTextItemTest, FrameRecordGivesPensAndBrush) {
  using namespace chart;
  TextFields fields;
  fields.flags = 0x0001;
  Announced a(Biff8Chart(TextBlock(fields, {Frame(), Begin(), LineFormat(0x00FF0000, 0, 1),
                                            AreaFormat(0x00112233, 0x00445566, 1), End()})),
              kBiff8Book);
  ReadFirstText(&a);
  const ChartTextItemInfo info = SentInfo(a.run.Calls());
  for (const FramePen& pen : info.frame.pens) {
    EXPECT_EQ(pen.width, 8u);
    EXPECT_EQ(pen.color, 0x02FF0000u);
    EXPECT_EQ(pen.style, 0u);
  }
  EXPECT_EQ(info.frame.brush.color, 0x02112233u);
  EXPECT_EQ(info.frame.background, 0x02445566u);
  EXPECT_EQ(info.frame.brush_kind, 2u);
}

// A FRAME that no BEGIN follows has an empty frame: the LINEFORMAT and
// AREAFORMAT after it are the TEXT's records, not the frame's, so the item
// keeps no line and no fill; a FRAME with its block still reads it.
TEST(DoTextItemTest, FrameWithoutItsOwnBlock) {
  using namespace chart;
  struct Case {
    const char* name;
    Records inside;
    uint32_t width, colour, style, brush_kind;
  };
  TextFields fields;
  fields.flags = 0x0001;
  fields.background_mode = 1;
  const Case cases[] = {
      {"bare_frame_then_text_formats",
       {Frame(), LineFormat(0x00FF0000, 0, 1), AreaFormat(0x00112233, 0x00445566, 1)},
       0,
       0,
       1,
       1},
      {"many_bare_frames", {Frame(), Frame(), Frame(), LineFormat(0x00FF0000, 0, 1)}, 0, 0, 1, 1},
      {"bare_frame_then_framed",
       {Frame(), Frame(), Begin(), LineFormat(0x000000FF, 0, 0), End()},
       4,
       0x020000FF,
       0,
       1},
  };
  for (const Case& c : cases) {
    Announced a(Biff8Chart(TextBlock(fields, c.inside)), kBiff8Book);
    const std::string calls = ReadFirstText(&a);
    EXPECT_NE(calls.find("O401 O461"), std::string::npos) << c.name << ": " << calls;
    const ChartTextItemInfo info = SentInfo(a.run.Calls());
    for (const FramePen& pen : info.frame.pens) {
      EXPECT_EQ(pen.width, c.width) << c.name;
      EXPECT_EQ(pen.color, c.colour) << c.name;
      EXPECT_EQ(pen.style, c.style) << c.name;
    }
    EXPECT_EQ(info.frame.brush.style, 1u) << c.name;
    EXPECT_EQ(info.frame.brush.color, 0u) << c.name;
    EXPECT_EQ(info.frame.background, 0u) << c.name;
    EXPECT_EQ(info.frame.brush_kind, c.brush_kind) << c.name;
  }
}

// The text offset record places the item against the plot area, or against
// a third of the chart area when the plot area has no width.
TEST(DoTextItemTest, TextOffsetFromThePlotArea) {
  using namespace chart;
  struct Case {
    const char* name;
    int32_t plot[4];
    int16_t a, b;
    int32_t left, top, right, bottom;
  };
  // The item 100, 250, 400, 200 keeps its width 300 and height 50.
  const Case cases[] = {
      // left 1000 + 100 x 8000 / 1000, bottom 1000 - 50 x 4000 / 1000.
      {"plot_area", {1000, 5000, 9000, 1000}, 100, -50, 1800, 850, 2100, 800},
      // pw 15840 / 3 = 5280, ph 12240 / 3 = 4080: left 5280 + 528,
      // bottom 4080 - 204.
      {"zero_width", {1000, 5000, 1000, 1000}, 100, -50, 5808, 3926, 6108, 3876},
      // F10: 30000 x 2000000000 / 1000 leaves 32 bits; cut to the range.
      {"wide", {0, 2000000000, 2000000000, 0}, 30000, 0, INT32_MAX, 50, INT32_MAX, 0},
  };
  for (const Case& c : cases) {
    TextFields fields;
    fields.x = 100;
    fields.y = 200;
    fields.width = 300;
    fields.height = 50;
    fields.flags = 0x0001;
    Announced a(OldChart(TextBlock(fields, {TextOffset(c.a, c.b)})), ChartFileId(Biff::k4));
    std::memcpy(a.run.proc->Data.PlotAreaRect, c.plot, sizeof c.plot);
    ReadFirstText(&a);
    const ChartTextItemInfo info = SentInfo(a.run.Calls());
    EXPECT_EQ(info.frame.left, c.left) << c.name;
    EXPECT_EQ(info.frame.top, c.top) << c.name;
    EXPECT_EQ(info.frame.right, c.right) << c.name;
    EXPECT_EQ(info.frame.bottom, c.bottom) << c.name;
  }
}

TEST(DoTextItemTest, ColourTextAndFontOfBiff8Texts) {
  using namespace chart;
  struct Case {
    const char* name;
    uint16_t flags;
    uint32_t colour;
    Records block;
    std::string expected;
  };
  const std::string open = "O460[0 0 0 0 0] O400 align(30003)";
  const Case cases[] = {
      // The colour's fourth byte gives way to the colour flag.
      {"given_colour_and_text",
       0,
       0xFF0000FF,
       {SeriesText8("Q1\nQ2")},
       open + " color(0,20000FF) charset(14B00000) 'Q1\\u000AQ2' ^13 O401 O461"},
      {"automatic_colour",
       0x0001,
       0x000000FF,
       {SeriesText8("T")},
       open + " charset(14B00000) 'T' ^13 O401 O461"},
      {"automatic_text", 0x0011, 0, {SeriesText8("T")}, open + " O401 O461"},
      {"wide_characters",
       0x0001,
       0,
       {SeriesTextWide(u"\u00e9t\u00e9")},
       open + " charset(14B00000) '\\u00E9t\\u00E9' ^13 O401 O461"},
      // A count beyond the record sends what the record holds.
      {"count_beyond_the_record",
       0x0001,
       0,
       {fixture::rec(0x100D, fixture::Cat({fixture::U16(0), fixture::U8(9), fixture::U8(0),
                                           fixture::Chars8("ab")}))},
       open + " charset(14B00000) 'ab' ^13 O401 O461"},
      // A SERIESTEXT in a nested block is the text's too; POS and AI are
      // passed over.
      {"nested_and_other_records",
       0x0001,
       0,
       {Pos(1, 2, 3, 4), AiName({}), Begin(), SeriesText8("x"), End()},
       open + " charset(14B00000) 'x' ^13 O401 O461"},
  };
  for (const Case& c : cases) {
    TextFields fields;
    fields.flags = c.flags;
    fields.colour = c.colour;
    Announced a(Biff8Chart(TextBlock(fields, c.block)), kBiff8Book);
    EXPECT_EQ(ReadFirstText(&a), c.expected) << c.name;
  }
}

// A BIFF5+ FONTX names a workbook font: the number as it stands, the rest
// from its slot (the number AND 255).
TEST(DoTextItemTest, WorkbookFontOfTheFontx) {
  using namespace chart;
  TextFields fields;
  fields.flags = 0x0001;
  Announced a(Biff8Chart(TextBlock(fields, {FontX(300)})), kBiff8Book);
  xl::FontEntry& slot = a.run.proc->Work.FontTable[44];
  slot = xl::FontEntry{300, 240, xl::kFontItalic, 0x7FFF, 700, 0, 1, 0x00ABCDEF};
  const std::string calls = ReadFirstText(&a);
  EXPECT_EQ(calls.substr(0, calls.find(" color(")),
            "O460[0 0 0 0 0] O400 align(30003) font(300) size(24) attr(2=1) attr(3=1) "
            "attr(12=0) attr(10=0) attr(11=0) attr(7=0) attr(8=0) attr(4=0) attr(5=0)");
  EXPECT_NE(calls.find(" charset(ABCDEF) O401 O461"), std::string::npos) << calls;
}

// An older chart's font is the chart file's FONT record: its name, size,
// the nine attributes, its colour index and the workbook's character set.
TEST(DoTextItemTest, ChartFileFont) {
  using namespace chart;
  TextFields fields;
  fields.flags = 0x0001;
  struct Case {
    const char* name;
    Biff version;
    fixture::Record font;
    std::string attributes;
    uint32_t colour;
  };
  // Excel 4: italic (0x02) and underlined (0x04), weight 400.
  const Case cases[] = {
      {"excel4_italic_underlined", Biff::k4,
       fixture::rec(0x0231, fixture::Cat({fixture::U16(240), fixture::U16(0x0006), fixture::U16(10),
                                          fixture::U8(5), fixture::Chars8("Arial")})),
       "attr(2=0) attr(3=1) attr(12=0) attr(10=0) attr(11=0) attr(7=0) attr(8=0) attr(4=1) "
       "attr(5=0)",
       10},
      // Excel 2: bold (0x01) and struck out (0x08); no colour in the record.
      {"excel2_bold_struck", Biff::k2,
       fixture::rec(0x0031, fixture::Cat({fixture::U16(240), fixture::U16(0x0009), fixture::U8(5),
                                          fixture::Chars8("Arial")})),
       "attr(2=1) attr(3=0) attr(12=1) attr(10=0) attr(11=0) attr(7=0) attr(8=0) attr(4=0) "
       "attr(5=0)",
       0},
  };
  for (const Case& c : cases) {
    Records file = OldChart(TextBlock(fields, {FontX(0), SeriesText5({'O', 'k'})}), c.version);
    file[1] = c.font;  // the file's one FONT
    Announced a(file, ChartFileId(c.version));
    const std::string charset = Hex(a.run.proc->Work.WorkbookCharset);
    EXPECT_EQ(ReadFirstText(&a), "O460[0 0 0 0 0] O400 align(30003) name(Arial) size(24) " +
                                     c.attributes + " color(0," + Hex(c.colour) + ") charset(" +
                                     charset + ") 'Ok' ^13 O401 O461")
        << c.name;
  }
}

// F15: a FONTX that names a font the chart file does not have sends no
// font calls: no name (the name buffer holds none of this font), and no
// size, attributes, colour or character set from whatever font was looked
// up before; its text is read in character set 0, as without FONTX. The
// calls are the same whether an earlier text looked up a font or not.
TEST(DoTextItemTest, ChartFileFontNotFoundSendsNoFont) {
  using namespace chart;
  TextFields fields;
  fields.flags = 0x0001;
  const Records missing = TextBlock(fields, {FontX(7), SeriesText5({'a', 0x82, 0xA0})});
  const std::string expected = "O460[0 0 0 0 0] O400 align(30003) 'a\\u0082\\u00A0' ^13 O401 O461";
  struct Case {
    const char* name;
    Records inside;
    int index;  // of the TEXT with the missing font
  };
  const Case cases[] = {
      {"after_a_found_font", fixture::Join({TextBlock(fields, {FontX(0)}), missing}), 1},
      {"first_lookup", missing, 0},
  };
  for (const Case& c : cases) {
    Announced a(OldChart(c.inside), ChartFileId(Biff::k4));
    std::memcpy(a.run.proc->Work.ChartFontName, "Stale\x7F\x7F", 8);
    a.run.proc->Work.FontTable[xl::kChartFontSlot].Charset = xl::kCharsetShiftJis;
    if (c.index == 1) {
      const std::string first = ReadFirstText(&a);
      EXPECT_NE(first.find("name(Arial) size(20)"), std::string::npos) << first;
      host::RecorderBeginPart(&a.run.rec, "second");
    }
    xl::RecCursor cursor = a.At(0x1025, c.index);
    EXPECT_EQ(xl::DoTextItem(0, &cursor, a.run.proc), 0);
    EXPECT_EQ(ItemCalls(a.run.Calls()), expected) << c.name;
  }
}

// A 0x0031 FONT has no colour index: its text gets colour 0, not the
// colour of a 0x0231 font read before it.
TEST(DoTextItemTest, ChartFileFontWithoutColourIndex) {
  using namespace chart;
  TextFields fields;
  fields.flags = 0x0001;
  Records file = OldChart(
      fixture::Join({TextBlock(fields, {FontX(0)}), TextBlock(fields, {FontX(1)})}), Biff::k4);
  file[1] = fixture::rec(0x0231, fixture::Cat({fixture::U16(240), fixture::U16(0), fixture::U16(10),
                                               fixture::U8(1), fixture::Chars8("A")}));
  file.insert(file.begin() + 2,
              fixture::rec(0x0031, fixture::Cat({fixture::U16(200), fixture::U16(0), fixture::U8(1),
                                                 fixture::Chars8("B")})));
  Announced a(file, ChartFileId(Biff::k4));
  const std::string first = ReadFirstText(&a);
  EXPECT_NE(first.find("name(A) size(24)"), std::string::npos) << first;
  EXPECT_NE(first.find("color(0,A)"), std::string::npos) << first;
  host::RecorderBeginPart(&a.run.rec, "second");
  xl::RecCursor cursor = a.At(0x1025, 1);
  EXPECT_EQ(xl::DoTextItem(0, &cursor, a.run.proc), 0);
  const std::string second = ItemCalls(a.run.Calls());
  EXPECT_NE(second.find("name(B) size(20)"), std::string::npos) << second;
  EXPECT_NE(second.find("color(0,0)"), std::string::npos) << second;
}

// An older chart's static text goes through the character set of its font:
// charset 0 without a FONTX. A line feed is a line break there.
TEST(DoTextItemTest, OlderChartTextWithoutFontx) {
  using namespace chart;
  TextFields fields;
  fields.flags = 0x0001;
  Announced a(OldChart(TextBlock(fields, {SeriesText5({'a', 0x0A, 'b'})})), ChartFileId(Biff::k3));
  EXPECT_EQ(ReadFirstText(&a), "O460[0 0 0 0 0] O400 align(30003) 'a' ^5 'b' ^13 O401 O461");
}

// F14: in a double-byte set a lead byte and its trail form one character;
// a lead byte that ends the text goes alone, and nothing past the text is
// read.
TEST(DoTextItemTest, DoubleByteCharactersOfABiff5Text) {
  using namespace chart;
  TextFields fields;
  fields.flags = 0x0001;
  Announced a(
      chart::Workbook(
          Biff::k5, {{true, Body(TextBlock(fields, {FontX(1), SeriesText5({'A', 0x82, 0xA0, 0x82}),
                                                    SeriesText5({'z'})}))}}),
      kBiff5Book);
  xl::FontEntry& slot = a.run.proc->Work.FontTable[1];
  slot = xl::FontEntry{1, 200, 0, 0x7FFF, 400, 0, 1, xl::kCharsetShiftJis};
  const std::string calls = ReadFirstText(&a);
  EXPECT_NE(calls.find("charset(13A40000) 'A\\u82A0\\u0082' ^13 'z' ^13 O401 O461"),
            std::string::npos)
      << calls;
}

TEST(DoTextItemTest, TextWithoutBlockSendsNothing) {
  using namespace chart;
  TextFields fields;
  Announced a(Biff8Chart({TextWith(fields), FontX(0), Line()}), kBiff8Book);
  xl::RecCursor cursor = a.At(0x1025);
  EXPECT_EQ(xl::DoTextItem(0, &cursor, a.run.proc), 0);
  EXPECT_EQ(ItemCalls(a.run.Calls()), "");
  EXPECT_EQ(xl::MyTell(nullptr, a.run.proc), chart_test::OffsetOf(a.records, a.laid, 0x1026));
}

// The block ends with the chart's data: the item is still closed.
TEST(DoTextItemTest, BlockCutOffByTheEndOfTheChart) {
  using namespace chart;
  TextFields fields;
  fields.flags = 0x0001;
  const Records body = {Units(),          Area8(400, 200), Begin(),
                        TextWith(fields), Begin(),         SeriesText8("cut")};
  Announced a(chart::Workbook(Biff::k8, {{true, body}}), kBiff8Book);
  EXPECT_EQ(ReadFirstText(&a),
            "O460[0 0 0 0 0] O400 align(30003) charset(14B00000) 'cut' ^13 O401 O461");
}

// The read loop's TEXT: its OBJECTLINK (in the TEXT's own block) makes it
// an axis title of the axis group the loop is in; a chart title and data
// labels stay texts of the chart's level.
TEST(ChartLevelTextTest, AxisTitlesByTheirObjectLink) {
  using namespace chart;
  struct Case {
    const char* name;
    Records inside;
    std::vector<uint32_t> kinds;
  };
  TextFields fields;
  fields.flags = 0x0001;
  const auto titled = [&fields](uint16_t link) {
    return TextBlock(fields, {ObjectLink(link), SeriesText8("t")});
  };
  const auto group = [](uint16_t index, const Records& texts) {
    return fixture::Join({{AxisParent(index, 400, 400, 3200, 3200), Begin(), Axis(), Begin(), End(),
                           Axis(), Begin(), End()},
                          texts,
                          {End()}});
  };
  const Case cases[] = {
      // BIFF8: the titles after the AXIS blocks of the AXISPARENT.
      {"first_group", group(0, fixture::Join({titled(2), titled(3), titled(7)})), {4, 2, 6}},
      {"second_group", group(1, fixture::Join({titled(2), titled(3)})), {5, 2}},
      {"chart_title_and_data_label", fixture::Join({titled(1), group(0, titled(4))}), {0, 0}},
      {"other_link_kinds", fixture::Join({titled(0), titled(9)}), {0, 0}},
      // Only the TEXT's own block counts: a link after its END, or in a
      // block nested in it, makes no title.
      {"link_after_the_block", fixture::Join({TextBlock(fields, {}), {ObjectLink(2)}}), {0}},
      // A FRAME without a block of its own ends nothing: the walk stays
      // in the TEXT's block.
      {"frame_without_block", fixture::Join({TextBlock(fields, {Frame()}), {ObjectLink(2)}}), {0}},
      {"link_in_a_nested_block", TextBlock(fields, {Begin(), ObjectLink(2), End()}), {0}},
      {"two_groups",
       fixture::Join({group(0, titled(2)), group(1, titled(2)), titled(1)}),
       {4, 5, 0}},
  };
  for (const Case& c : cases) {
    testing_support::FilterRun run(fixture::Stream(Biff8Chart(c.inside)));
    EXPECT_EQ(run.Open(kBiff8Book), 0);
    EXPECT_EQ(run.Section(), 0);
    for (int i = 0; i < 50 && !run.rec.end_of_file; ++i) run.Read();
    std::vector<uint32_t> kinds;
    for (const host::TracePart& part : run.rec.parts)
      for (const host::RecordedCall& call : part.calls)
        if (call.id == kSoChartObject && call.words[0] == 0x460)
          kinds.push_back(SentInfo({call}).kind);
    EXPECT_EQ(kinds, c.kinds) << c.name;
  }
}

TEST(ChartLevelTextTest, TextKindOfLink) {
  struct Case {
    uint16_t link, group;
    uint32_t kind;
  };
  const Case cases[] = {{1, 0, 0}, {2, 0, 4}, {2, 1, 5}, {2, 7, 5}, {3, 0, 2},
                        {3, 1, 2}, {4, 1, 0}, {7, 0, 6}, {7, 1, 6}, {0xFFFF, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(xl::TextKindOfLink(c.link, c.group), c.kind) << c.link << "/" << c.group;
}

}  // namespace
