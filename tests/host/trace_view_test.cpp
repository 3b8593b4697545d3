// Tests of the view's fonts, number formats and cell styles, rebuilt from
// recorded calls as the filter sends them in the reads of the first section:
// the font table, one font style per font, the number-format definitions and
// one cell style per XF.
#include "host/trace_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/common/host_records.h"
#include "filter/format/cell_style_def.h"
#include "host/recording_host.h"

namespace {

constexpr uint32_t kStyleClass = 0xA008001C;
constexpr uint32_t kFontStyle = 0x04000000;
constexpr uint32_t kFormatClass = 0xA0100000;
constexpr uint32_t kFormat = 0x01000000;
constexpr uint32_t kCodePage1252 = 0x14E40100;
constexpr uint32_t kShiftJis = 0x13A40100;

struct Fixture {
  host::Recorder rec;
  SoUser u1;
  SoUser u2;
};

void Init(Fixture* f) {
  host::RecorderInit(&f->rec, host::Script{});
  f->u1 = host::RecorderUser1(&f->rec);
  f->u2 = host::RecorderUser2(&f->rec);
}

// SoSetAttribute(8, attribute, on, 0) for each attribute code in `on` and
// off for the rest, in the filter's order.
void Attributes(const Fixture& f, std::vector<uint32_t> on) {
  for (uint32_t code : {2u, 3u, 12u, 10u, 11u, 7u, 8u, 4u, 5u}) {
    const bool set = std::find(on.begin(), on.end(), code) != on.end();
    host::RecordSoSetAttribute(8, code, set ? 1 : 0, 0, f.u1, f.u2);
  }
}

// A first section with a three-font table (numbers 0, 1, 5; 16-bit names in
// UTF-16 and in Shift-JIS pairs, an 8-bit name in code page 1252), the
// styles of fonts 0, 5 and 7 (7 not in the table), number formats with a
// condition header and a section definition, and calls outside any table or
// style that must change no font; a second section that receives nothing.
void PlayFirstSection(Fixture* f) {
  host::RecorderBeginPart(&f->rec, "section 1");
  host::RecordSoSetCharset(kCodePage1252, f->u1, f->u2);
  host::RecordSoOpenFontTable(f->u1, f->u2);
  const uint16_t arial[] = {'A', 'r', 'i', 'a', 'l', 0};
  host::RecordSoFontTableEntryWide(0, 3, arial, 5, host::kCharsetUtf16, f->u1, f->u2);
  const uint16_t gothic[] = {0x82A0, 'G', 0};  // a pair as one character, then a byte
  host::RecordSoFontTableEntryWide(1, 4, gothic, 2, kShiftJis, f->u1, f->u2);
  host::RecordSoFontTableEntry(5, 1, "Caf\xE9", f->u1, f->u2);  // a byte above 0x7F
  host::RecordSoCloseFontTable(f->u1, f->u2);
  host::RecordSoFontTableEntryWide(9, 1, arial, 5, host::kCharsetUtf16, f->u1, f->u2);  // no table

  host::RecordSoOpenTag(kStyleClass, 0 | kFontStyle, nullptr, f->u1, f->u2);
  host::RecordSoSetFont(0, f->u1, f->u2);
  host::RecordSoSetFontSize(20, f->u1, f->u2);
  Attributes(*f, {2, 5, 10});
  host::RecordSoSetTextColor(1, 0x02000000, f->u1, f->u2);
  host::RecordSoSetCharset(host::kCharsetUtf16, f->u1, f->u2);
  host::RecordSoCloseTag(kStyleClass, 0 | kFontStyle, f->u1, f->u2);

  host::RecordSoOpenTag(kStyleClass, 5 | kFontStyle, nullptr, f->u1, f->u2);
  host::RecordSoSetFont(5, f->u1, f->u2);  // no size: a height below 10 twips
  Attributes(*f, {3, 4, 12, 11, 7, 8});
  host::RecordSoSetTextColor(0, 0x00336699, f->u1, f->u2);
  host::RecordSoCloseTag(kStyleClass, 5 | kFontStyle, f->u1, f->u2);

  host::RecordSoOpenTag(kStyleClass, 7 | kFontStyle, nullptr, f->u1, f->u2);
  host::RecordSoSetFontSize(24, f->u1, f->u2);
  host::RecordSoCloseTag(kStyleClass, 7 | kFontStyle, f->u1, f->u2);

  // After the styles: attributes and colours of no font style.
  host::RecordSoSetAttribute(8, 3, 1, 0, f->u1, f->u2);
  host::RecordSoSetFontSize(40, f->u1, f->u2);
  host::RecordSoOpenTag(kStyleClass, 0x02000011, nullptr, f->u1, f->u2);  // a cell style
  host::RecordSoSetTextColor(0, 0x020000FF, f->u1, f->u2);
  host::RecordSoCloseTag(kStyleClass, 0x02000011, f->u1, f->u2);

  // Format 164 with a condition header and a section of its own, then 5
  // twice (a resent definition counts once) and 0.
  const uint32_t zero[3] = {0, 0, 0};
  host::RecordSoOpenTag(kFormatClass, 164 | kFormat, nullptr, f->u1, f->u2);
  host::RecordSoSetAttribute(128, 5, 0, 164 | kFormat | 0x50000, f->u1, f->u2);
  host::RecordSoCellValue(13, 0, zero, f->u1, f->u2);
  host::RecordSoCloseTag(kFormatClass, 0, f->u1, f->u2);
  host::RecordSoOpenTag(kFormatClass, 164 | kFormat | 0x50000, nullptr, f->u1, f->u2);
  host::RecordSoSetTextColor(0, 0x020000FF, f->u1, f->u2);  // [Red]
  host::RecordSoCloseTag(kFormatClass, 0, f->u1, f->u2);
  for (uint32_t index : {5u, 5u, 0u}) {
    host::RecordSoOpenTag(kFormatClass, index | kFormat, nullptr, f->u1, f->u2);
    host::RecordSoEmitControl(0x10D, f->u1, f->u2);
    host::RecordSoCloseTag(kFormatClass, 0, f->u1, f->u2);
  }
  host::RecordSoOpenTag(kFormatClass, 0x02000007, nullptr, f->u1, f->u2);  // not a format tag
  host::RecordSoCloseTag(kFormatClass, 0, f->u1, f->u2);

  host::RecorderBeginPart(&f->rec, "section 2");
  host::RecordSoSetSectionAttr(1, 0, 0, f->u1, f->u2);
  host::RecorderFlush(&f->rec);
}

TEST(ViewFonts, TableEntriesAndStylesMakeTheSectionsFonts) {
  Fixture f;
  Init(&f);
  PlayFirstSection(&f);
  const std::vector<host::ViewSection> view = host::ViewBuild(f.rec, 0x00030100, 0);
  ASSERT_EQ(view.size(), 2u);
  const std::vector<host::ViewFont>& fonts = view[0].fonts;
  ASSERT_EQ(fonts.size(), 4u);

  struct Want {
    uint32_t number;
    const char* name;
    uint32_t family;
    bool listed, styled;
    uint32_t size;
    bool bold, italic, underline, double_underline, strikeout, subscript, superscript, outline,
        shadow;
    bool colour_sent, automatic;
    uint32_t colour, charset;
  };
  const Want want[] = {
      {0, "Arial", 3, true, true, 20, true, false, false, true, false, true, false, false, false,
       true, true, 0x02000000, host::kCharsetUtf16},
      {1, "\xE3\x81\x82G", 4, true, false, 0, false, false, false, false, false, false, false,
       false, false, false, false, 0, 0},
      {5, "Caf\xC3\xA9", 0, true, true, 0, false, true, true, false, true, false, true, true, true,
       true, false, 0x00336699, 0},
      {7, "", 0, false, true, 24, false, false, false, false, false, false, false, false, false,
       false, false, 0, 0},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const host::ViewFont& font = fonts[i];
    const Want& w = want[i];
    SCOPED_TRACE("font " + std::to_string(w.number));
    EXPECT_EQ(font.number, w.number);
    EXPECT_EQ(font.name, w.name);
    EXPECT_EQ(font.family, w.family);
    EXPECT_EQ(font.listed, w.listed);
    EXPECT_EQ(font.styled, w.styled);
    EXPECT_EQ(font.size, w.size);
    EXPECT_EQ(font.bold, w.bold);
    EXPECT_EQ(font.italic, w.italic);
    EXPECT_EQ(font.underline, w.underline);
    EXPECT_EQ(font.double_underline, w.double_underline);
    EXPECT_EQ(font.strikeout, w.strikeout);
    EXPECT_EQ(font.subscript, w.subscript);
    EXPECT_EQ(font.superscript, w.superscript);
    EXPECT_EQ(font.outline, w.outline);
    EXPECT_EQ(font.shadow, w.shadow);
    EXPECT_EQ(font.colour_sent, w.colour_sent);
    EXPECT_EQ(font.automatic_colour, w.automatic);
    if (w.colour_sent && !w.automatic) {
      EXPECT_EQ(font.colour, w.colour);
    }
    EXPECT_EQ(font.charset, w.charset);
  }
  EXPECT_EQ(view[0].number_formats, (std::vector<uint32_t>{0, 5, 164}));
  EXPECT_TRUE(view[1].fonts.empty());
  EXPECT_TRUE(view[1].number_formats.empty());
}

TEST(ViewFonts, JsonAndTextShowTheFontsAndFormats) {
  Fixture f;
  Init(&f);
  PlayFirstSection(&f);
  const std::vector<host::ViewSection> view = host::ViewBuild(f.rec, 0x00030100, 0);
  const std::string json = host::ViewJson(view);
  EXPECT_NE(
      json.find("{\"number\":0,\"name\":\"Arial\",\"family\":3,\"listed\":true,\"styled\":true,"
                "\"size\":20,\"bold\":true,\"italic\":false,\"underline\":false,"
                "\"double_underline\":true,\"strikeout\":false,\"subscript\":true,"
                "\"superscript\":false,\"outline\":false,\"shadow\":false,\"colour\":\"auto\","
                "\"charset\":347078656}"),
      std::string::npos)
      << json;
  EXPECT_NE(json.find("\"size\":null"), std::string::npos) << json;       // font 5
  EXPECT_NE(json.find("\"colour\":3368601"), std::string::npos) << json;  // font 5: 0x00336699
  EXPECT_NE(json.find("\"colour\":null,\"charset\":null}"), std::string::npos) << json;  // font 1
  EXPECT_NE(json.find("\"number_formats\":[0,5,164]}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"fonts\":[],\"number_formats\":[]}]"), std::string::npos)
      << json;  // section 2

  const std::string text = host::ViewText(view);
  EXPECT_NE(text.find("  fonts: 4, number formats: 3\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("fonts:", text.find("section 2")), std::string::npos) << text;
}

// The font table and the styles leave the cells and their text as they were:
// a style's SoSetAttribute(8, ...) ends no row.
TEST(ViewFonts, FontCallsEndNoRowAndMakeNoCell) {
  Fixture f;
  Init(&f);
  host::RecorderBeginPart(&f.rec, "section 1");
  host::RecordSoBeginTextCell(0, 0, 0, f.u1, f.u2);
  host::RecordSoEmitChar('x', f.u1, f.u2);
  host::RecordSoEmitControl(13, f.u1, f.u2);
  host::RecordSoOpenTag(kStyleClass, 3 | kFontStyle, nullptr, f.u1, f.u2);
  Attributes(f, {2});
  host::RecordSoCloseTag(kStyleClass, 3 | kFontStyle, f.u1, f.u2);
  host::RecordSoBeginValueCell(0, 0, 0, f.u1, f.u2);
  host::RecordSoSetAttribute(145, 3, 255, 0, f.u1, f.u2);
  host::RecorderFlush(&f.rec);
  const std::vector<host::ViewSection> view = host::ViewBuild(f.rec, 0x00030100, 0);
  ASSERT_EQ(view.size(), 1u);
  EXPECT_EQ(view[0].rows, 1u);
  ASSERT_EQ(view[0].cells.size(), 2u);
  EXPECT_EQ(view[0].cells[0].text, "x");
  EXPECT_EQ(view[0].cells[1].column, 1u);
  ASSERT_EQ(view[0].fonts.size(), 1u);
  EXPECT_TRUE(view[0].fonts[0].bold);
}

// Cell styles: the calls between SoOpenTag(0xA008001C, x | 0x02000000) and
// its close tag, as the filter sends them per XF record, and the XF and
// number format each cell names in its begin call.
namespace cell_styles {

constexpr uint32_t kCellStyle = 0x02000000;
constexpr uint32_t kNone = host::kNotSent;

FramePen Pen(uint32_t style, uint32_t width, uint32_t colour) {
  return FramePen{width, colour, style, 0, 0};
}

// The font calls that open each cell style, which name no cell-style value
// but the font: size, character attributes, text colour, character set.
void FontCalls(const Fixture& f, uint32_t font) {
  host::RecordSoSetFont(font, f.u1, f.u2);
  host::RecordSoSetFontSize(20, f.u1, f.u2);
  Attributes(f, {2});
  host::RecordSoSetTextColor(0, 0x020000FF, f.u1, f.u2);
  host::RecordSoSetCharset(host::kCharsetUtf16, f.u1, f.u2);
}

// XF 0: a BIFF8 style with every call, fill and borders of four different
// pens; XF 1: a BIFF2 style (no wrap, no orientation, a shade without
// colours, borders of the BIFF2 pens); XF 2: no fill. Between them calls
// outside any cell style and a font style, which must change no cell style.
void PlayStyles(Fixture* f) {
  host::RecorderBeginPart(&f->rec, "section 1");
  host::RecordSoOpenTag(kStyleClass, 0 | kCellStyle, nullptr, f->u1, f->u2);
  FontCalls(*f, 6);
  host::RecordSoSetAttribute(151, 3, 0, 0, f->u1, f->u2);
  host::RecordSoSetCellAlign(0x00030009, f->u1, f->u2);
  host::RecordSoSetAttribute(150, 1, 0, 0, f->u1, f->u2);
  host::RecordSoSetAttribute(149, 4, 0, 0, f->u1, f->u2);
  host::RecordSoSetFillPattern(13, 50, f->u1, f->u2);
  host::RecordSoSetFillForeColor(0x0000FF00, f->u1, f->u2);
  host::RecordSoSetFillBackColor(0x02FFFFFF, f->u1, f->u2);
  const CellBorders full{Pen(0, 10, 0x02000000), Pen(128, 30, 0x00112233), Pen(2, 60, 0x02FF0000),
                         Pen(1, 10, 0x02000040)};
  host::RecordSoSetCellBorders(&full, f->u1, f->u2);
  host::RecordSoCloseTag(kStyleClass, 0 | kCellStyle, f->u1, f->u2);

  // Outside any cell style.
  host::RecordSoSetFont(9, f->u1, f->u2);
  host::RecordSoSetCellAlign(0x00010001, f->u1, f->u2);
  host::RecordSoSetAttribute(150, 0, 0, 0, f->u1, f->u2);
  host::RecordSoOpenTag(kStyleClass, 3 | kFontStyle, nullptr, f->u1, f->u2);
  FontCalls(*f, 3);
  host::RecordSoSetFillPattern(7, 0, f->u1, f->u2);
  host::RecordSoCloseTag(kStyleClass, 3 | kFontStyle, f->u1, f->u2);

  host::RecordSoOpenTag(kStyleClass, 1 | kCellStyle, nullptr, f->u1, f->u2);
  FontCalls(*f, 0);
  host::RecordSoSetAttribute(151, 0, 0, 0, f->u1, f->u2);
  host::RecordSoSetCellAlign(0x00020005, f->u1, f->u2);
  host::RecordSoSetFillPattern(13, 20, f->u1, f->u2);
  const CellBorders biff2{Pen(0, 5, 0x02000000), Pen(1, 5, 0x02000000), Pen(1, 5, 0x02000000),
                          Pen(0, 5, 0x02000000)};
  host::RecordSoSetCellBorders(&biff2, f->u1, f->u2);
  host::RecordSoCloseTag(kStyleClass, 1 | kCellStyle, f->u1, f->u2);

  host::RecordSoOpenTag(kStyleClass, 2 | kCellStyle, nullptr, f->u1, f->u2);
  FontCalls(*f, 1);
  host::RecordSoSetAttribute(151, 2, 0, 0, f->u1, f->u2);
  host::RecordSoSetCellAlign(0x00010002, f->u1, f->u2);
  host::RecordSoSetAttribute(150, 0, 0, 0, f->u1, f->u2);
  host::RecordSoSetAttribute(149, 0, 0, 0, f->u1, f->u2);
  host::RecordSoSetCellBorders(&full, f->u1, f->u2);
  host::RecordSoCloseTag(kStyleClass, 2 | kCellStyle, f->u1, f->u2);
  host::RecordSoSetFillPattern(7, 0, f->u1, f->u2);  // after the close: XF 2 keeps no fill

  // Cells: an XF and a format (flags 3), an XF only (a text cell, flags 1),
  // a format word without its tag, flags that name neither.
  host::RecordSoBeginValueCell(3, 2 | kCellStyle, 164 | kFormat, f->u1, f->u2);
  host::RecordSoBeginTextCell(1, 0 | kCellStyle, 0, f->u1, f->u2);
  host::RecordSoEmitControl(13, f->u1, f->u2);
  host::RecordSoBeginValueCell(3, 1 | kCellStyle, 14, f->u1, f->u2);
  host::RecordSoBeginValueCell(0, 1 | kCellStyle, 14 | kFormat, f->u1, f->u2);
  host::RecorderFlush(&f->rec);
}

TEST(ViewCellStyles, CallsBetweenTheStyleTagsMakeEachXfsStyle) {
  Fixture f;
  Init(&f);
  PlayStyles(&f);
  const std::vector<host::ViewSection> view = host::ViewBuild(f.rec, 0x00030100, 0);
  ASSERT_EQ(view.size(), 1u);
  const std::vector<host::ViewCellStyle>& styles = view[0].cell_styles;
  ASSERT_EQ(styles.size(), 3u);

  struct Want {
    uint32_t xf, font, protection, alignment, wrap, orientation, fill_kind, fill_percent, fore,
        back;
    std::array<host::ViewPen, 4> borders;
  };
  const std::array<host::ViewPen, 4> full{
      {{0, 10, 0x02000000}, {128, 30, 0x00112233}, {2, 60, 0x02FF0000}, {1, 10, 0x02000040}}};
  const Want want[] = {
      {0, 6, 3, 0x00030009, 1, 4, 13, 50, 0x0000FF00, 0x02FFFFFF, full},
      {1,
       0,
       0,
       0x00020005,
       kNone,
       kNone,
       13,
       20,
       kNone,
       kNone,
       {{{0, 5, 0x02000000}, {1, 5, 0x02000000}, {1, 5, 0x02000000}, {0, 5, 0x02000000}}}},
      {2, 1, 2, 0x00010002, 0, 0, kNone, 0, kNone, kNone, full},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const host::ViewCellStyle& style = styles[i];
    const Want& w = want[i];
    SCOPED_TRACE("xf " + std::to_string(w.xf));
    EXPECT_EQ(style.xf, w.xf);
    EXPECT_EQ(style.font, w.font);
    EXPECT_EQ(style.protection, w.protection);
    EXPECT_EQ(style.alignment, w.alignment);
    EXPECT_EQ(style.wrap, w.wrap);
    EXPECT_EQ(style.orientation, w.orientation);
    EXPECT_EQ(style.fill_kind, w.fill_kind);
    EXPECT_EQ(style.fill_percent, w.fill_percent);
    EXPECT_EQ(style.fill_fore, w.fore);
    EXPECT_EQ(style.fill_back, w.back);
    ASSERT_TRUE(style.has_borders);
    for (std::size_t side = 0; side < 4; ++side) {
      SCOPED_TRACE("side " + std::to_string(side));
      EXPECT_EQ(style.borders[side].style, w.borders[side].style);
      EXPECT_EQ(style.borders[side].width, w.borders[side].width);
      EXPECT_EQ(style.borders[side].colour, w.borders[side].colour);
    }
  }
  // The font style defined font 3 and no cell style; its calls and the
  // ones outside any style left the cell styles alone (checked above).
  ASSERT_EQ(view[0].fonts.size(), 1u);
  EXPECT_EQ(view[0].fonts[0].number, 3u);

  const std::vector<host::ViewCell>& cells = view[0].cells;
  ASSERT_EQ(cells.size(), 4u);
  const uint32_t xfs[] = {2, 0, 1, host::kNoXf};
  const uint32_t formats[] = {164, host::kNoFormat, host::kNoFormat, host::kNoFormat};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("cell " + std::to_string(i));
    EXPECT_EQ(cells[i].xf, xfs[i]);
    EXPECT_EQ(cells[i].format, formats[i]);
  }
}

TEST(ViewCellStyles, JsonShowsEachStyleAndCellFormatWithNullsForWhatWasNotSent) {
  Fixture f;
  Init(&f);
  PlayStyles(&f);
  const std::vector<host::ViewSection> view = host::ViewBuild(f.rec, 0x00030100, 0);
  const std::string json = host::ViewJson(view);
  EXPECT_NE(json.find("{\"xf\":0,\"font\":6,\"protection\":3,\"horizontal\":9,\"vertical\":3,"
                      "\"wrap\":1,\"orientation\":4,\"fill\":{\"kind\":13,\"percent\":50,"
                      "\"fore\":65280,\"back\":50331647},\"borders\":[{\"style\":0,\"width\":10,"
                      "\"colour\":33554432},{\"style\":128,\"width\":30,\"colour\":1122867},"
                      "{\"style\":2,\"width\":60,\"colour\":50266112},{\"style\":1,\"width\":10,"
                      "\"colour\":33554496}]}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"xf\":1,\"font\":0,\"protection\":0,\"horizontal\":5,\"vertical\":2,"
                      "\"wrap\":null,\"orientation\":null,\"fill\":{\"kind\":13,\"percent\":20,"
                      "\"fore\":null,\"back\":null},\"borders\":["),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"xf\":2,\"font\":1,\"protection\":2,\"horizontal\":2,\"vertical\":1,"
                      "\"wrap\":0,\"orientation\":0,\"fill\":null,\"borders\":["),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"xf\":2,\"format\":164}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"xf\":0}"), std::string::npos) << json;      // a text cell names no format
  EXPECT_NE(json.find("\"xf\":null}"), std::string::npos) << json;   // flags 0 name neither
  EXPECT_EQ(json.find("\"format\":14"), std::string::npos) << json;  // untagged, or flags 0
  EXPECT_NE(host::ViewText(view).find("  cell styles: 3\n"), std::string::npos);
}

// A style that never received SoSetCellBorders, or a record that is not
// kept, has no borders: JSON null, not four zero pens.
TEST(ViewCellStyles, StyleWithoutBordersRecordShowsNullBorders) {
  Fixture f;
  Init(&f);
  host::RecorderBeginPart(&f.rec, "section 1");
  host::RecordSoOpenTag(kStyleClass, 7 | kCellStyle, nullptr, f.u1, f.u2);
  host::RecordSoSetCellBorders(nullptr, f.u1, f.u2);
  host::RecordSoCloseTag(kStyleClass, 7 | kCellStyle, f.u1, f.u2);
  host::RecorderFlush(&f.rec);
  const std::vector<host::ViewSection> view = host::ViewBuild(f.rec, 0x00030100, 0);
  ASSERT_EQ(view[0].cell_styles.size(), 1u);
  EXPECT_FALSE(view[0].cell_styles[0].has_borders);
  EXPECT_NE(
      host::ViewJson(view).find("{\"xf\":7,\"font\":null,\"protection\":null,\"horizontal\":null,"
                                "\"vertical\":null,\"wrap\":null,\"orientation\":null,"
                                "\"fill\":null,\"borders\":null}"),
      std::string::npos);
}

// The trace line of SoSetCellBorders shows the four pens in the host's
// order, each as style, width and colour (the record stores width first).
TEST(ViewCellStyles, BordersTraceLineShowsEachPen) {
  Fixture f;
  Init(&f);
  host::RecorderBeginPart(&f.rec, "section 1");
  const CellBorders borders{Pen(0, 10, 0x02000000), Pen(128, 30, 0x00112233),
                            Pen(2, 60, 0x02FF0000), Pen(1, 5, 0x02000040)};
  host::RecordSoSetCellBorders(&borders, f.u1, f.u2);
  host::RecorderFlush(&f.rec);
  ASSERT_EQ(f.rec.parts.back().lines.size(), 1u);
  EXPECT_EQ(
      f.rec.parts.back().lines[0],
      "SoSetCellBorders borders={top=(style=0 width=10 colour=0x02000000) "
      "left=(style=128 width=30 colour=0x00112233) bottom=(style=2 width=60 colour=0x02FF0000) "
      "right=(style=1 width=5 colour=0x02000040)}");
}

}  // namespace cell_styles

namespace links {

constexpr uint32_t kLinkTag = 0x8003000C;
constexpr uint32_t kNoString = 0xFFFFFFFF;

uint32_t Register(const Fixture& f, const std::u16string& text) {
  uint32_t handle = 0;
  host::RecordSoRegisterString(text.data(), host::kCharsetUtf16, static_cast<uint32_t>(text.size()),
                               &handle, f.u1, f.u2);
  return handle;
}

// One attribute block as the hyperlink reader sends it: the target (kind 0:
// none) and the location (0: none).
uint32_t Block(const Fixture& f, uint32_t kind, uint32_t target, uint32_t location) {
  uint32_t block = 0;
  host::RecordSoBeginAttrBlock(&block, f.u1, f.u2);
  if (kind != 0) host::RecordSoSetAttribute(193, kind, target, 0, f.u1, f.u2);
  if (location != 0) host::RecordSoSetAttribute(193, 512, location, 0, f.u1, f.u2);
  host::RecordSoSetAttribute(194, 0, 0, 0, f.u1, f.u2);
  return block;
}

void Tagged(const Fixture& f, const HyperlinkInfo& info) {
  host::RecordSoOpenTag(kLinkTag, info.block, &info, f.u1, f.u2);
}

void CloseTag(const Fixture& f) { host::RecordSoCloseTag(kLinkTag, 0xFFFFFFFF, f.u1, f.u2); }

// A section start that sends four links, then a grid whose tagged cells lie
// behind empty cells and a row end: each link is the cell's whose begin call
// its tag follows, a text cell and a value cell alike. A style tag with a
// descriptor makes no link; a link without an attribute block keeps its
// description only; an unknown description handle is no description.
TEST(ViewHyperlinks, EachTagGivesItsCellTheBlocksTargetLocationAndDescription) {
  Fixture f;
  Init(&f);
  host::RecorderBeginPart(&f.rec, "section 1");
  const uint32_t description = Register(f, u"Home \u00e9");
  const uint32_t url = Register(f, u"http://example.org/");
  const uint32_t place = Register(f, u"Sheet2!A1");
  const uint32_t path = Register(f, u"../data/book.xls");
  const HyperlinkInfo web{0, Block(f, 128, url, place), description};
  const HyperlinkInfo inside{0, Block(f, 0, 0, place), kNoString};
  const HyperlinkInfo file{0, Block(f, 2, path, 0), 0x7777};
  const HyperlinkInfo bare{0, 0, description};
  const CellStyleDef style{28, 3 | 0x02000000, 1, 0, kNoString, kNoString, 0};
  host::RecordSoOpenTag(0xA008001C, style.style_id, &style, f.u1, f.u2);
  host::RecordSoCloseTag(0xA008001C, style.style_id, f.u1, f.u2);

  host::RecordSoBeginTextCell(0, 0, 0, f.u1, f.u2);  // A1, no link
  host::RecordSoEmitControl(13, f.u1, f.u2);
  host::RecordSoBeginEmptyCell(2, 0, 0, 0, f.u1, f.u2);
  host::RecordSoBeginTextCell(0, 0, 0, f.u1, f.u2);  // D1
  Tagged(f, web);
  host::RecordSoEmitChar('x', f.u1, f.u2);
  host::RecordSoEmitControl(13, f.u1, f.u2);
  CloseTag(f);
  host::RecordSoSetAttribute(145, 0, 255, 0, f.u1, f.u2);
  host::RecordSoBeginEmptyCell(1, 0, 0, 0, f.u1, f.u2);
  host::RecordSoBeginValueCell(0, 0, 0, f.u1, f.u2);  // B2
  Tagged(f, inside);
  const int32_t number = 7;
  host::RecordSoCellValue(13, 0, &number, f.u1, f.u2);
  CloseTag(f);
  host::RecordSoBeginValueCell(0, 0, 0, f.u1, f.u2);  // C2
  Tagged(f, file);
  host::RecordSoCellValue(13, 0, &number, f.u1, f.u2);
  CloseTag(f);
  host::RecordSoBeginTextCell(0, 0, 0, f.u1, f.u2);  // D2
  Tagged(f, bare);
  host::RecordSoEmitControl(13, f.u1, f.u2);
  CloseTag(f);
  host::RecorderFlush(&f.rec);

  const std::vector<host::ViewSection> view = host::ViewBuild(f.rec, 0x00030100, 0);
  ASSERT_EQ(view.size(), 1u);
  EXPECT_EQ(view[0].cells.size(), 5u);
  EXPECT_EQ(view[0].cells[1].text, "x");
  struct Expected {
    uint32_t row, column, kind;
    const char* target;  // null: none
    const char* location;
    const char* description;
  };
  const std::array<Expected, 4> expected = {{
      {0, 3, 128, "http://example.org/", "Sheet2!A1", "Home \u00e9"},
      {1, 1, 0, nullptr, "Sheet2!A1", nullptr},
      {1, 2, 2, "../data/book.xls", nullptr, nullptr},
      {1, 3, 0, nullptr, nullptr, "Home \u00e9"},
  }};
  ASSERT_EQ(view[0].hyperlinks.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("link " + std::to_string(i));
    const host::ViewHyperlink& link = view[0].hyperlinks[i];
    const Expected& e = expected[i];
    EXPECT_EQ(link.row, e.row);
    EXPECT_EQ(link.column, e.column);
    EXPECT_EQ(link.kind, e.kind);
    EXPECT_EQ(link.has_target, e.target != nullptr);
    EXPECT_EQ(link.target, e.target != nullptr ? e.target : "");
    EXPECT_EQ(link.has_location, e.location != nullptr);
    EXPECT_EQ(link.location, e.location != nullptr ? e.location : "");
    EXPECT_EQ(link.has_description, e.description != nullptr);
    EXPECT_EQ(link.description, e.description != nullptr ? e.description : "");
  }
  const std::string json = host::ViewJson(view);
  EXPECT_NE(
      json.find(
          "\"hyperlinks\":[{\"row\":0,\"column\":3,\"kind\":\"url\",\"target\":"
          "\"http://example.org/\",\"location\":\"Sheet2!A1\",\"description\":\"Home \u00e9\"},"
          "{\"row\":1,\"column\":1,\"kind\":null,\"target\":null,\"location\":\"Sheet2!A1\","
          "\"description\":null},{\"row\":1,\"column\":2,\"kind\":\"file\","),
      std::string::npos)
      << json;
}

}  // namespace links

namespace header_footer {

constexpr uint32_t kPartTag = 0xA0260000;
constexpr uint32_t kDefinitionTag = 0xA0250000;
constexpr uint32_t kShiftJis = 0x13A40100;

void Part(const Fixture& f, uint32_t id, uint32_t alignment, const std::vector<uint32_t>& sends) {
  host::RecordSoDefineHeaderFooterPart(0, id, nullptr, f.u1, f.u2);
  host::RecordSoOpenTag(kPartTag, id, nullptr, f.u1, f.u2);
  host::RecordSoSetAttribute(28, 0, 0x02000000, 0, f.u1, f.u2);
  host::RecordSoSetAttribute(12, alignment, 0, 0, f.u1, f.u2);
  // Words below 16 are controls, the rest characters.
  for (uint32_t word : sends) {
    if (word < 16) {
      host::RecordSoEmitControl(word, f.u1, f.u2);
    } else {
      host::RecordSoEmitChar(word, f.u1, f.u2);
    }
  }
  host::RecordSoSetAttribute(8, 2, 1, 0, f.u1, f.u2);  // bold on: not kept
  host::RecordSoSetFontSize(24, f.u1, f.u2);
  host::RecordSoCloseTag(kPartTag, id, f.u1, f.u2);
  host::RecordSoEmitControl(13, f.u1, f.u2);
}

void Definition(const Fixture& f, uint32_t kind, uint32_t number,
                const std::vector<std::pair<uint32_t, std::vector<uint32_t>>>& parts) {
  host::RecordSoDefineHeaderFooter(kind, number, nullptr, f.u1, f.u2);
  host::RecordSoSetHeaderFooterId(0, 0x01100000 + number, number, f.u1, f.u2);
  host::RecordSoOpenTag(kDefinitionTag, 0x01100000 + number, nullptr, f.u1, f.u2);
  uint32_t id = kind == 14 ? 0x11010000 : 0x11020000;
  for (const auto& [alignment, sends] : parts) Part(f, id++, alignment, sends);
  host::RecordSoCloseTag(kDefinitionTag, 0x01100000 + number, f.u1, f.u2);
}

// Header and footer parts composed into the code form: the part's
// alignment as &L, &C or &R, the fields as &P, &D, &T, the line break as a
// line feed, characters in the character set in force; attributes and sizes
// dropped. Part calls neither make nor end cells; a section without a
// definition has neither.
TEST(ViewHeaderFooter, PartsComposeIntoTheCodeString) {
  Fixture f;
  Init(&f);
  host::RecorderBeginPart(&f.rec, "section 1");
  host::RecordSoSetCharset(kShiftJis, f.u1, f.u2);
  Definition(f, 14, 1, {{3, {'P', 'g', ' ', 8, '/', 0x82A0}}, {2, {'a', 5, 'b'}}});
  Definition(f, 22, 2, {{1, {9, ' ', 10}}, {3, {}}});
  host::RecordSoBeginTextCell(0, 0, 0, f.u1, f.u2);
  host::RecordSoEmitChar('z', f.u1, f.u2);
  host::RecordSoEmitControl(13, f.u1, f.u2);
  host::RecorderBeginPart(&f.rec, "section 2");
  host::RecorderFlush(&f.rec);

  const std::vector<host::ViewSection> view = host::ViewBuild(f.rec, 0x00030100, 0);
  ASSERT_EQ(view.size(), 2u);
  EXPECT_TRUE(view[0].header.sent);
  EXPECT_EQ(view[0].header.text, "&CPg &P/\u3042&Ra\nb");
  EXPECT_TRUE(view[0].footer.sent);
  EXPECT_EQ(view[0].footer.text, "&L&D &T&C");
  ASSERT_EQ(view[0].cells.size(), 1u);
  EXPECT_EQ(view[0].cells[0].text, "z");
  EXPECT_EQ(view[0].rows, 0u);
  EXPECT_FALSE(view[1].header.sent);
  EXPECT_FALSE(view[1].footer.sent);
  const std::string json = host::ViewJson(view);
  EXPECT_NE(
      json.find(
          "\"header\":\"&CPg &P/\u3042&Ra\\u000ab\",\"footer\":\"&L&D &T&C\",\"cell_styles\""),
      std::string::npos)
      << json;
  EXPECT_NE(json.find("\"hyperlinks\":[],\"header\":null,\"footer\":null,\"cell_styles\":[]"),
            std::string::npos)
      << json;
}

// A SoSetCharset inside a property's tag changes the set in force as any
// other does: the header after the properties reads in the set they left.
TEST(ViewHeaderFooter, SetSentInsideAPropertyHoldsForTheHeaderAfterIt) {
  constexpr uint32_t kPropertyTag = 0xA0010004;
  const uint32_t title = 6;
  Fixture f;
  Init(&f);
  host::RecorderBeginPart(&f.rec, "section 1");
  host::RecordSoOpenTag(kPropertyTag, title, &title, f.u1, f.u2);
  host::RecordSoSetCharset(kShiftJis, f.u1, f.u2);
  host::RecordSoEmitChar(0x82A2, f.u1, f.u2);
  host::RecordSoCloseTag(kPropertyTag, title, f.u1, f.u2);
  Definition(f, 14, 1, {{3, {0x82A0}}});
  host::RecorderFlush(&f.rec);

  const std::vector<host::ViewSection> view = host::ViewBuild(f.rec, 0x00030100, 0);
  ASSERT_EQ(view.size(), 1u);
  ASSERT_EQ(view[0].properties.size(), 1u);
  EXPECT_EQ(view[0].properties[0].text, "\u3044");
  EXPECT_EQ(view[0].header.text, "&C\u3042");
}

}  // namespace header_footer

// Merged ranges are taken only between SoOpenMergedCells and
// SoCloseMergedCells, in the order sent, rows and columns inclusive; each
// row end gives its row the height it carries (0 for a hidden row), and
// neither kind of call makes a cell.
TEST(ViewMergedAndRows, RangesBetweenTheTagsAndTheHeightOfEachRowEnd) {
  Fixture f;
  Init(&f);
  const MergedRange stray{sizeof(MergedRange), 9, 9, 9, 9};
  const MergedRange wide{sizeof(MergedRange), 0, 2, 1, 300};  // beyond the wanted columns
  const MergedRange tall{sizeof(MergedRange), 70000, 70001, 0, 0};
  host::RecorderBeginPart(&f.rec, "section 1");
  host::RecordSoMergedRange(&stray, f.u1, f.u2);  // outside the list
  host::RecordSoOpenMergedCells(2, f.u1, f.u2);
  host::RecordSoMergedRange(&wide, f.u1, f.u2);
  host::RecordSoMergedRange(&tall, f.u1, f.u2);
  host::RecordSoCloseMergedCells(f.u1, f.u2);
  host::RecordSoMergedRange(&stray, f.u1, f.u2);
  for (uint32_t height : {255u, 0u, 600u})
    host::RecordSoSetAttribute(145, 3, height, 0, f.u1, f.u2);
  host::RecordSoSetAttribute(150, 1, 777, 0, f.u1, f.u2);  // not a row end
  host::RecorderBeginPart(&f.rec, "section 2");
  host::RecorderFlush(&f.rec);

  const std::vector<host::ViewSection> view = host::ViewBuild(f.rec, kCodePage1252, 0);
  ASSERT_EQ(view.size(), 2u);
  ASSERT_EQ(view[0].merged.size(), 2u);
  EXPECT_EQ(view[0].merged[0].first_row, 0u);
  EXPECT_EQ(view[0].merged[0].last_row, 2u);
  EXPECT_EQ(view[0].merged[0].first_column, 1u);
  EXPECT_EQ(view[0].merged[0].last_column, 300u);
  EXPECT_EQ(view[0].merged[1].first_row, 70000u);
  EXPECT_EQ(view[0].rows, 3u);
  EXPECT_EQ(view[0].row_heights, (std::vector<uint32_t>{255, 0, 600}));
  EXPECT_TRUE(view[0].cells.empty());
  EXPECT_TRUE(view[1].merged.empty());
  const std::string json = host::ViewJson(view);
  EXPECT_NE(json.find("\"cells\":[],\"kind\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"empty_cells\":0,\"merged\":[[0,2,1,300],[70000,70001,0,0]],"
                      "\"row_heights\":[255,0,600],\"columns\""),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"merged\":[],\"row_heights\":[],\"columns\"", json.find("section 2")),
            std::string::npos)
      << json;
}

}  // namespace

namespace {

// Page breaks and print ranges are kept per section in the order sent; the
// JSON names a break's kind and a range's titles flag, the text view shows
// a last row or column of 0xFFFFFFFF (whole columns, whole rows) as -1.
TEST(ViewPrintSetup, BreaksAndRangesInTheOrderSent) {
  Fixture f;
  Init(&f);
  const PageBreakInfo across{sizeof(PageBreakInfo), kPageBreakHorizontal, 4, 0, 255};
  const PageBreakInfo before_first{sizeof(PageBreakInfo), kPageBreakVertical, 0xFFFFFFFF, 0, 65535};
  PrintRangeInfo area{};
  area.tag = kPrintRangeTag;
  area.first = PrintRangeCell{1, 0, 2, {0, 0}};
  area.last = PrintRangeCell{1, 13, 0xFFFFFFFF, {0, 0}};
  host::RecorderBeginPart(&f.rec, "section 1");
  host::RecorderBeginPart(&f.rec, "section 2");
  host::RecordSoPageBreak(&across, f.u1, f.u2);
  host::RecordSoPageBreak(&before_first, f.u1, f.u2);
  host::RecordSoPrintRange(&area, kPrintRangeTitles, 0, f.u1, f.u2);
  host::RecordSoPrintRange(&area, kPrintRangeArea, 0, f.u1, f.u2);
  host::RecorderFlush(&f.rec);

  const std::vector<host::ViewSection> view = host::ViewBuild(f.rec, kCodePage1252, 0);
  ASSERT_EQ(view.size(), 2u);
  EXPECT_TRUE(view[0].page_breaks.empty());
  ASSERT_EQ(view[1].page_breaks.size(), 2u);
  EXPECT_EQ(view[1].page_breaks[1].position, 0xFFFFFFFFu);
  ASSERT_EQ(view[1].print_ranges.size(), 2u);
  EXPECT_TRUE(view[1].print_ranges[0].titles);
  EXPECT_FALSE(view[1].print_ranges[1].titles);
  const std::string json = host::ViewJson(view);
  EXPECT_NE(json.find("\"page_breaks\":[{\"kind\":\"horizontal\",\"position\":4,\"first\":0,"
                      "\"last\":255},{\"kind\":\"vertical\",\"position\":4294967295,\"first\":0,"
                      "\"last\":65535}],\"print_ranges\":[{\"titles\":true,\"sheet\":1,"
                      "\"last_sheet\":1,\"first_row\":2,\"last_row\":4294967295,"
                      "\"first_column\":0,\"last_column\":13},{\"titles\":false"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"page_breaks\":[],\"print_ranges\":[]"), std::string::npos) << json;
  const std::string text = host::ViewText(view);
  EXPECT_NE(text.find("  page break horizontal after 4, 0 to 255\n"
                      "  page break vertical after -1, 0 to 65535\n"
                      "  print titles sheet 1 rows 2 to -1, columns 0 to 13\n"
                      "  print area sheet 1 rows 2 to -1, columns 0 to 13\n"),
            std::string::npos)
      << text;
}

}  // namespace
