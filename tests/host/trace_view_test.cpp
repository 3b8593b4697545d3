// Tests of the view's fonts and number formats, rebuilt from recorded calls
// as the filter sends them in the reads of the first section: the font
// table, one font style per font, and the number-format definitions.
#include "host/trace_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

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
  EXPECT_NE(json.find("{\"number\":0,\"name\":\"Arial\",\"family\":3,\"listed\":true,\"styled\":true,"
                      "\"size\":20,\"bold\":true,\"italic\":false,\"underline\":false,"
                      "\"double_underline\":true,\"strikeout\":false,\"subscript\":true,"
                      "\"superscript\":false,\"outline\":false,\"shadow\":false,\"colour\":\"auto\","
                      "\"charset\":347078656}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"size\":null"), std::string::npos) << json;     // font 5
  EXPECT_NE(json.find("\"colour\":3368601"), std::string::npos) << json;  // font 5: 0x00336699
  EXPECT_NE(json.find("\"colour\":null,\"charset\":null}"), std::string::npos) << json;  // font 1
  EXPECT_NE(json.find("\"number_formats\":[0,5,164]}"), std::string::npos) << json;
  EXPECT_NE(json.find("\"fonts\":[],\"number_formats\":[]}]"), std::string::npos) << json;  // section 2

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

}  // namespace
