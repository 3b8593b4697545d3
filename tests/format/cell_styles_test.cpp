// The cell styles of the XF records: each layout (BIFF2, 3, 4, 5, 8)
// against the style the host must receive, parents, the order of one
// style's calls, character sets, colour indexes beyond the palette, record
// lengths that differ from the layout, batches of 50, the table of number
// formats the cells read, and the cap at 65536 XFs.
//
// Expected styles are written in the short form of cell_style_run.h.
// Colour words come from the workbook's built-in palette unless a PALETTE
// record is given: entry 0 black 2000000, 1 white 2FFFFFF, 2 red 20000FF,
// 3 green 200FF00, 4 blue 2FF0000, 8 to 15 the same as 0 to 7, 16 2000080,
// 17 2008000, 22 2C0C0C0, 23 2808080, 31 2FFCCCC, 40 2FFCC00, 63 2333333.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "filter/format/cell_attributes.h"
#include "filter/format/charsets.h"
#include "filter/frame/base/open_state.h"
#include "filter/frame/base/xl_proc.h"
#include "tests/format/cell_style_run.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_formats.h"
#include "tests/support/filter_run.h"
#include "tests/support/grid_run.h"

namespace {

using cell_style_run::Describe;
using cell_style_run::HeaderRun;
using cell_style_run::RunHeader;
using cell_style_run::Style;
using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::Fill;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U32;
using fixture::U8;
using testing_support::FileIdOf;
using testing_support::FilterRun;

constexpr uint32_t kTag = 0x02000000;

// The XF layouts, field by field in record order.
Record Xf2(uint8_t font, uint8_t b2, uint8_t b3) {
  return rec(0x0043, Cat({U8(font), U8(0), U8(b2), U8(b3)}));
}

Record Xf34(uint16_t id, uint8_t font, uint8_t format, uint32_t w2, uint32_t w4, uint32_t w6,
            uint32_t w8, uint32_t w10) {
  return rec(id, Cat({U8(font), U8(format), U16(static_cast<uint16_t>(w2)),
                      U16(static_cast<uint16_t>(w4)), U16(static_cast<uint16_t>(w6)),
                      U16(static_cast<uint16_t>(w8)), U16(static_cast<uint16_t>(w10))}));
}
Record Xf3(uint8_t font, uint8_t format, uint32_t w2, uint32_t w4, uint32_t w6, uint32_t w8,
           uint32_t w10) {
  return Xf34(0x0243, font, format, w2, w4, w6, w8, w10);
}
Record Xf4(uint8_t font, uint8_t format, uint32_t w2, uint32_t w4, uint32_t w6, uint32_t w8,
           uint32_t w10) {
  return Xf34(0x0443, font, format, w2, w4, w6, w8, w10);
}

Record Xf5(uint16_t font, uint16_t format, uint32_t w4, uint32_t w6, uint32_t w8, uint32_t w10,
           uint32_t w12, uint32_t w14) {
  return rec(0x00E0, Cat({U16(font), U16(format), U16(static_cast<uint16_t>(w4)),
                          U16(static_cast<uint16_t>(w6)), U16(static_cast<uint16_t>(w8)),
                          U16(static_cast<uint16_t>(w10)), U16(static_cast<uint16_t>(w12)),
                          U16(static_cast<uint16_t>(w14))}));
}

Record Xf8(uint16_t font, uint16_t format, uint32_t w4, uint32_t w6, uint32_t w8, uint32_t d10,
           uint32_t d14, uint32_t w18) {
  return rec(0x00E0, Cat({U16(font), U16(format), U16(static_cast<uint16_t>(w4)),
                          U16(static_cast<uint16_t>(w6)), U16(static_cast<uint16_t>(w8)), U32(d10),
                          U32(d14), U16(static_cast<uint16_t>(w18))}));
}

// A worksheet stream of the version: `head` (XF records and whatever the
// case needs), then one cell.
Bytes Sheet(Biff version, Records head) {
  head.push_back(version == Biff::k2 ? fixture::Number2(0, 0, 1.0) : fixture::Number(0, 0, 0, 1.0));
  return fixture::Stream(fixture::Substream(version, BofType::kWorksheet, head));
}

const std::string kNoLines2 = "T 1/5/2000000 L 1/5/2000000 B 1/5/2000000 R 1/5/2000000";
const std::string kNoLines = "T 1/10/2000000 L 1/10/2000000 B 1/10/2000000 R 1/10/2000000";

// ---------------------------------------------------------------------------
// One XF of each layout, alone in its file (so it is XF 0).

struct XfCase {
  const char* name;
  Biff version;
  Record xf;
  uint32_t format;       // its entry of the number-format table
  std::string expected;  // Describe() of its style
};

void PrintTo(const XfCase& c, std::ostream* os) { *os << c.name; }

class XfLayoutTest : public testing::TestWithParam<XfCase> {};

TEST_P(XfLayoutTest, StyleAsTheRecordSays) {
  const XfCase& c = GetParam();
  FilterRun run(Sheet(c.version, {c.xf}));
  const HeaderRun header = RunHeader(run, FileIdOf(c.version));
  const std::vector<Style> styles = header.All();
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_EQ(Describe(styles[0]), c.expected);
  EXPECT_EQ(styles[0].open_id, kTag);
  EXPECT_EQ(styles[0].close_id, kTag) << "the close tag names the same style";
  EXPECT_EQ(styles[0].def.style_id, kTag);
  EXPECT_EQ(run.proc->Work.XfFormatCount, 1u);
  EXPECT_EQ(xl::XfNumberFormat(0, run.proc), c.format);
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Biff2, XfLayoutTest,
    testing::Values(
        XfCase{"plain", Biff::k2, Xf2(0, 0x00, 0x00), 0,
               "prot 0 align 20005 wrap - orient - fill - | " + kNoLines2 + " | parent -"},
        // Byte 3 = shaded, bottom, top, right, left, centred.
        XfCase{"locked_hidden_centred_framed_shaded", Biff::k2, Xf2(0, 0xC0 | 5, 0xF8 | 2), 5,
               "prot 3 align 20003 wrap - orient - fill 13,20 | T 0/5/2000000 L 0/5/2000000 B "
               "0/5/2000000 "
               "R 0/5/2000000 | parent -"},
        // Hidden but not locked; number format 63 is six bits set.
        XfCase{
            "hidden_left_border_right_aligned", Biff::k2, Xf2(0, 0x80 | 63, 0x08 | 3), 63,
            "prot 1 align 20002 wrap - orient - fill - | T 1/5/2000000 L 0/5/2000000 B 1/5/2000000 "
            "R 1/5/2000000 | parent -"},
        XfCase{
            "distributed_is_justified_top_and_bottom", Biff::k2, Xf2(0, 0x40, 0x60 | 7), 0,
            "prot 2 align 20004 wrap - orient - fill - | T 0/5/2000000 L 1/5/2000000 B 0/5/2000000 "
            "R 1/5/2000000 | parent -"},
        XfCase{"fill_aligned_right_border_shaded", Biff::k2, Xf2(0, 0x00, 0x80 | 0x10 | 4), 0,
               "prot 0 align 2000B wrap - orient - fill 13,20 | T 1/5/2000000 L 1/5/2000000 B "
               "1/5/2000000 "
               "R 0/5/2000000 | parent -"}),
    [](const testing::TestParamInfo<XfCase>& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Biff3, XfLayoutTest,
    testing::Values(
        XfCase{"plain", Biff::k3, Xf3(0, 0, 0, 0, 0, 0, 0), 0,
               "prot 0 align 20005 wrap 0 orient - fill - | " + kNoLines + " | parent -"},
        // Border colours 16 (the last with an entry) and 17 (colour word 0).
        XfCase{"locked_wrapped_filled_framed", Biff::k3,
               Xf3(0, 9, 0x0001, 3 | 1 << 3 | 5 << 4, 2 | 2 << 6 | 3 << 11,
                   1 | 4 << 3 | 2 << 8 | 16 << 11, 5 | 17 << 3 | 6 << 8),
               9,
               "prot 2 align 20002 wrap 1 orient - fill 13,50 20000FF/200FF00 | T 0/10/2FF0000 L "
               "8/30/2000080 "
               "B 8/60/0 R 2/60/2000000 | parent 2000005"},
        XfCase{"hidden_style_pattern_19_dashes_hair", Biff::k3,
               Xf3(0, 0, 0x0002 | 0x0004, 6 | 3 << 4, 19 | 8 << 6 | 31 << 11, 3 | 4 << 8 | 1 << 11,
                   7 | 16 << 3 | 31 << 11),
               0,
               "prot 1 align 20009 wrap 0 orient - fill 13,0 2000000/2FFCCCC | T 128/30/2000000 "
               "L 128/30/2FFFFFF B 32/30/2000080 R 1/10/0 | parent -"},
        // Horizontal 7 is sent as justified; pattern 20 lies beyond the map.
        XfCase{"beyond_the_maps", Biff::k3, Xf3(0, 0, 0, 7, 20 | 1 << 6, 0, 0), 0,
               "prot 0 align 20004 wrap 0 orient - fill - | " + kNoLines + " | parent -"}),
    [](const testing::TestParamInfo<XfCase>& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Biff4, XfLayoutTest,
    testing::Values(
        XfCase{"plain", Biff::k4, Xf4(0, 0, 0, 0, 0, 0, 0), 0,
               "prot 0 align 10005 wrap 0 orient 0 fill - | " + kNoLines + " | parent 2000000"},
        XfCase{"locked_hidden_wrapped_clockwise_framed", Biff::k4,
               Xf4(0, 3, 0x0003 | 7 << 4, 1 | 1 << 3 | 1 << 4 | 3 << 6, 16 | 9 << 6 | 10 << 11,
                   6 | 31 << 3 | 7 << 8 | 17 << 11, 2 | 22 << 3 | 4 << 8 | 23 << 11),
               3,
               "prot 3 align 30001 wrap 1 orient 3 fill 6,0 2FFFFFF/20000FF | T 2/60/2FFCCCC L "
               "32/30/2008000 "
               "B 8/30/2C0C0C0 R 128/30/2808080 | parent 2000007"},
        // Vertical justified does not turn word wrap on before BIFF5.
        XfCase{"style_justified_stacked", Biff::k4,
               Xf4(0, 0, 0x0004 | 0x10 << 4, 5 | 3 << 4 | 1 << 6, 0, 0, 0), 0,
               "prot 0 align 40004 wrap 0 orient 4 fill - | " + kNoLines + " | parent -"}),
    [](const testing::TestParamInfo<XfCase>& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Biff5, XfLayoutTest,
    testing::Values(
        XfCase{"plain", Biff::k5, Xf5(0, 0, 0, 0, 0, 0, 0, 0), 0,
               "prot 0 align 10005 wrap 0 orient 0 fill - | " + kNoLines + " | parent -"},
        // Vertical 3 turns wrap on with the wrap bit clear; background 65 of
        // a 64-entry palette is entry 1, colours 64 and 127 wrap to 0 and 63.
        XfCase{"locked_justified_counter_clockwise_framed", Biff::k5,
               Xf5(0, 164, 0x0001 | 3 << 4, 2 | 3 << 4 | 2 << 8, 40 | 65 << 7,
                   18 | 5 << 6 | 12 << 9, 1 | 2 << 3 | 7 << 6 | 63 << 9, 64 | 127 << 7),
               164,
               "prot 2 align 40003 wrap 1 orient 1 fill 13,10 2FFCC00/2FFFFFF | T 0/10/2333333 L "
               "8/30/2000000 "
               "B 8/60/2FF0000 R 32/30/2333333 | parent 2000003"},
        // Horizontal 7 and vertical 4 (distributed) are sent as justified;
        // pattern 19 lies beyond the BIFF5 map.
        XfCase{"beyond_the_maps", Biff::k5,
               Xf5(0, 0, 0xFFF << 4, 7 | 1 << 3 | 4 << 4 | 3 << 8, 5 | 6 << 7, 19, 0, 0), 0,
               "prot 0 align 40004 wrap 1 orient 3 fill - | " + kNoLines + " | parent -"},
        XfCase{"vertical_5_is_bottom", Biff::k5, Xf5(0, 0, 0, 5 << 4, 0, 1, 0, 0), 0,
               "prot 0 align 20005 wrap 0 orient 0 fill 13,100 2000000/2000000 | " + kNoLines +
                   " | parent -"}),
    [](const testing::TestParamInfo<XfCase>& p) { return std::string(p.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Biff8, XfLayoutTest,
    testing::Values(
        XfCase{"plain", Biff::k8, Xf8(0, 0, 0, 0, 0, 0, 0, 0), 0,
               "prot 0 align 10005 wrap 0 orient 0 fill - | " + kNoLines + " | parent 2000000"},
        // The word at offset 8, the diagonal lines and their colour do not
        // reach the host.
        XfCase{"locked_hidden_rotated_90_framed", Biff::k8,
               Xf8(0, 14, 0x0003 | 2 << 4, 3 | 1 << 4 | 90 << 8, 0xFFFF,
                   1 | 2 << 4 | 5 << 8 | 6 << 12 | 10 << 16 | 127u << 23 | 1u << 30,
                   64 | 2 << 7 | 0x155 << 14 | 17u << 26, 8 | 9 << 7),
               14,
               "prot 3 align 30002 wrap 0 orient 1 fill 13,20 2000000/2FFFFFF | T 8/60/2000000 L "
               "0/10/20000FF "
               "B 2/60/20000FF R 8/30/2333333 | parent 2000002"},
        // Left 8, right 9, top 10, bottom 11: broken lines, not their low
        // three bits.
        XfCase{"line_styles_8_to_11", Biff::k8,
               Xf8(0, 0, 0, 0, 0, 8 | 9 << 4 | 10 << 8 | 11 << 12, 0, 0), 0,
               "prot 0 align 10005 wrap 0 orient 0 fill - | T 128/30/2000000 L 128/30/2000000 B "
               "128/10/2000000 "
               "R 128/10/2000000 | parent 2000000"},
        XfCase{"line_styles_12_to_15", Biff::k8,
               Xf8(0, 0, 0, 0, 0, 12 | 13 << 4 | 14 << 8 | 15u << 12, 0, 0), 0,
               "prot 0 align 10005 wrap 0 orient 0 fill - | T 1/10/2000000 L 128/30/2000000 B "
               "1/10/2000000 "
               "R 128/30/2000000 | parent 2000000"},
        // Fill colours without a pattern send no fill.
        XfCase{"stacked_justified_colours_without_pattern", Biff::k8,
               Xf8(0, 0, 0, 3 << 4 | 255 << 8, 0, 0, 0, 5 | 6 << 7), 0,
               "prot 0 align 40005 wrap 1 orient 4 fill - | " + kNoLines + " | parent 2000000"},
        XfCase{"distributed_rotated_135_pattern_40", Biff::k8,
               Xf8(0, 0, 0, 7 | 4 << 4 | 135 << 8, 0, 0, 40u << 26, 5 | 6 << 7), 0,
               "prot 0 align 40004 wrap 0 orient 0 fill - | " + kNoLines + " | parent 2000000"},
        XfCase{"vertical_7_rotated_180", Biff::k8, Xf8(0, 0, 0, 7 << 4 | 180 << 8, 0, 0, 0, 0), 0,
               "prot 0 align 20005 wrap 0 orient 3 fill - | " + kNoLines + " | parent 2000000"}),
    [](const testing::TestParamInfo<XfCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// Parents, by the rule of each version, in one batch: a style XF right
// behind a cell XF with a parent has none.

struct ParentCase {
  const char* name;
  Biff version;
  Records xfs;
  std::vector<uint32_t> parents;  // parent style id of XF 0, 1, ...
};

void PrintTo(const ParentCase& c, std::ostream* os) { *os << c.name; }

class XfParentTest : public testing::TestWithParam<ParentCase> {};

TEST_P(XfParentTest, ParentsByTheVersionsRule) {
  const ParentCase& c = GetParam();
  FilterRun run(Sheet(c.version, c.xfs));
  const std::vector<Style> styles = RunHeader(run, FileIdOf(c.version)).All();
  ASSERT_EQ(styles.size(), c.parents.size());
  for (std::size_t i = 0; i < styles.size(); ++i) {
    EXPECT_EQ(styles[i].def.parent_style_id, c.parents[i]) << "XF " << i;
    EXPECT_EQ(styles[i].def.style_id, i | kTag);
  }
}

constexpr uint32_t kNone = 0xFFFFFFFF;

INSTANTIATE_TEST_SUITE_P(
    Versions, XfParentTest,
    testing::Values(
        ParentCase{"biff2_never", Biff::k2, {Xf2(0, 0, 0), Xf2(0, 0x3F, 0xFF)}, {kNone, kNone}},
        // Style flag, parent 0, a parent equal to the XF itself, a style XF
        // naming a parent, 0xFFF.
        ParentCase{"biff3",
                   Biff::k3,
                   {Xf3(0, 0, 0x4, 0xFFF << 4, 0, 0, 0), Xf3(0, 0, 0, 0 << 4, 0, 0, 0),
                    Xf3(0, 0, 0, 2 << 4, 0, 0, 0), Xf3(0, 0, 0x4, 1 << 4, 0, 0, 0),
                    Xf3(0, 0, 0, 0xFFF << 4, 0, 0, 0)},
                   {kNone, kTag | 0, kNone, kNone, kNone}},
        ParentCase{"biff4",
                   Biff::k4,
                   {Xf4(0, 0, 0x4 | 0xFFF << 4, 0, 0, 0, 0), Xf4(0, 0, 0 << 4, 0, 0, 0, 0),
                    Xf4(0, 0, 2 << 4, 0, 0, 0, 0), Xf4(0, 0, 0x4 | 1 << 4, 0, 0, 0, 0),
                    Xf4(0, 0, 0xFFF << 4, 0, 0, 0, 0)},
                   {kNone, kTag | 0, kTag | 2, kNone, kNone}},
        // The style flag is not looked at; parent 0 is no parent.
        ParentCase{"biff5",
                   Biff::k5,
                   {Xf5(0, 0, 0 << 4, 0, 0, 0, 0, 0), Xf5(0, 0, 0x4 | 1 << 4, 0, 0, 0, 0, 0),
                    Xf5(0, 0, 0xFFF << 4, 0, 0, 0, 0, 0), Xf5(0, 0, 2 << 4, 0, 0, 0, 0, 0)},
                   {kNone, kTag | 1, kNone, kTag | 2}},
        ParentCase{"biff8",
                   Biff::k8,
                   {Xf8(0, 0, 0 << 4, 0, 0, 0, 0, 0), Xf8(0, 0, 0x4 | 1 << 4, 0, 0, 0, 0, 0),
                    Xf8(0, 0, 0xFFF << 4, 0, 0, 0, 0, 0), Xf8(0, 0, 1 << 4, 0, 0, 0, 0, 0)},
                   {kTag | 0, kNone, kNone, kTag | 1}}),
    [](const testing::TestParamInfo<ParentCase>& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------
// The calls of one style, in order, with the font's character attributes
// (attribute 8, the font code's concern) left out.

std::vector<std::string> StyleCalls(const Style& s) {
  std::vector<std::string> out = {"open " + std::to_string(s.open_id)};
  for (const host::RecordedCall& call : s.calls) {
    if (call.id == kSoSetAttribute && call.words[0] == 8) continue;
    out.push_back(testing_support::Brief(call));
  }
  out.push_back("close " + std::to_string(s.close_id));
  return out;
}

TEST(CellStyleOrderTest, Biff8StyleCallsInOrder) {
  // Font 0 of 10 points, automatic colour; the cell XF is locked, centred,
  // filled with pattern 1 in red on green.
  const Records globals = {fixture::Font8(u"Arial", 200),
                           Xf8(0, 0, 0x0001, 2, 0, 0, 1u << 26, 2 | 3 << 7)};
  FilterRun run(fixture::Stream(fixture::Workbook8({{fixture::Number(0, 0, 0, 1.0)}}, globals)));
  const std::vector<Style> styles = RunHeader(run, 1438).All();
  ASSERT_EQ(styles.size(), 1u);
  const std::vector<std::string> expected = {"open 33554432",
                                             "SoSetFont(0)",
                                             "SoSetFontSize(20)",
                                             "SoSetTextColor(1,33554432)",  // automatic: entry 0
                                             "SoSetCharset(347078656)",     // UTF-16
                                             "SoSetAttribute(151,2,0,0)",
                                             "SoSetCellAlign(65539)",  // 0x10003: top, centred
                                             "SoSetAttribute(150,0,0,0)",
                                             "SoSetAttribute(149,0,0,0)",
                                             "SoSetFillPattern(13,100)",
                                             "SoSetFillForeColor(33554687)",  // 20000FF
                                             "SoSetFillBackColor(33619712)",  // 200FF00
                                             "SoSetCellBorders(1)",
                                             "close 33554432"};
  EXPECT_EQ(StyleCalls(styles[0]), expected);
  const xl::CellStyleDef& def = styles[0].def;
  EXPECT_EQ(def.size, 28u);
  EXPECT_EQ(def.one, 1u);
  EXPECT_EQ(def.zero, 0u);
  EXPECT_EQ(def.name_handle, kNone) << "no STYLE record";
  EXPECT_EQ(def.reserved, 0u);
}

// BIFF2: text colour from the fixed table, no wrap, orientation or fill
// colours; a shaded XF sends the pattern alone.
TEST(CellStyleOrderTest, Biff2StyleCallsInOrder) {
  const Records head = {
      rec(0x0031, Cat({U16(240), U16(0), U8(1), fixture::Chars8(std::string("A"))})),
      rec(0x0045, U16(2)),  // FONTCOLOR: red
      Xf2(0, 0x40, 0x80 | 1)};
  FilterRun run(Sheet(Biff::k2, head));
  const std::vector<Style> styles = RunHeader(run, 1405).All();
  ASSERT_EQ(styles.size(), 1u);
  const std::vector<std::string> expected = {"open 33554432",
                                             "SoSetFont(0)",
                                             "SoSetFontSize(24)",
                                             "SoSetTextColor(0,255)",
                                             "SoSetCharset(196864)",  // the workbook's set
                                             "SoSetAttribute(151,2,0,0)",
                                             "SoSetCellAlign(131073)",  // 0x20001: bottom, left
                                             "SoSetFillPattern(13,20)",
                                             "SoSetCellBorders(1)",
                                             "close 33554432"};
  EXPECT_EQ(StyleCalls(styles[0]), expected);
}

TEST(CellStyleOrderTest, Biff2TextColourByTheFontsColourIndex) {
  struct ColorCase {
    uint16_t index;
    std::string call;  // empty: no text colour
  };
  const ColorCase cases[] = {{0, ""},
                             {1, "SoSetTextColor(0,16777215)"},
                             {8, ""},
                             {7, "SoSetTextColor(0,16776960)"},
                             {63, "SoSetTextColor(0,0)"}};
  for (const ColorCase& c : cases) {
    const Records head = {
        rec(0x0031, Cat({U16(200), U16(0), U8(1), fixture::Chars8(std::string("A"))})),
        rec(0x0045, U16(c.index)), Xf2(0, 0, 0)};
    FilterRun run(Sheet(Biff::k2, head));
    const std::vector<Style> styles = RunHeader(run, 1405).All();
    ASSERT_EQ(styles.size(), 1u) << c.index;
    std::string seen;
    for (const host::RecordedCall& call : styles[0].calls) {
      if (call.id == kSoSetTextColor) seen += testing_support::Brief(call);
    }
    EXPECT_EQ(seen, c.call) << "colour index " << c.index;
  }
}

// The font's character set: announced as it is (BIFF5) or as UTF-16
// (BIFF8); recorded for the style's text only when the font table holds a
// double-byte set, which in BIFF8 it never does.
TEST(CellStyleCharsetTest, DoubleByteSetsOfTheFont) {
  struct CharsetCase {
    Biff version;
    uint8_t font_byte;
    uint32_t announced;
    uint32_t recorded;  // CharsetOfStyle(0); 0: none
  };
  const CharsetCase cases[] = {
      {Biff::k5, 128, 0x13A40000, 0x13A40000},
      {Biff::k5, 129, 0x13B50000, 0x13B50000},
      {Biff::k5, 0, 0x14E40100, 0},
      {Biff::k8, 128, 0x14B00000, 0},
  };
  for (const CharsetCase& c : cases) {
    const bool biff8 = c.version == Biff::k8;
    const Bytes name = biff8 ? Cat({U8(1), U8(0), U8('A')}) : Cat({U8(1), U8('A')});
    const Record font = rec(0x0031, Cat({U16(200), U16(0), U16(0x7FFF), U16(400), U16(0), U8(0),
                                         U8(0), U8(c.font_byte), U8(0), name}));
    const Record xf = biff8 ? Xf8(0, 0, 0, 0, 0, 0, 0, 0) : Xf5(0, 0, 0, 0, 0, 0, 0, 0);
    FilterRun run(fixture::Stream(
        fixture::Workbook(c.version, {{fixture::Number(0, 0, 0, 1.0)}}, {font, xf})));
    const std::vector<Style> styles = RunHeader(run, FileIdOf(c.version)).All();
    ASSERT_EQ(styles.size(), 1u) << int{c.font_byte};
    uint32_t announced = 0;
    for (const host::RecordedCall& call : styles[0].calls) {
      if (call.id == kSoSetCharset) announced = call.words[0];
    }
    EXPECT_EQ(announced, c.announced) << int{c.font_byte};
    EXPECT_EQ(xl::CharsetOfStyle(0, run.proc), c.recorded) << int{c.font_byte};
    EXPECT_EQ(run.proc->Work.CharsetPairCount, c.recorded != 0 ? 1u : 0u) << int{c.font_byte};
  }
}

// ---------------------------------------------------------------------------
// Colour indexes against a palette from a PALETTE record: entries 0 to 7
// are the fixed colours, entry 8 + i the record's colour i (here red i,
// green 0x10, blue 0x20: the word i | 0x201000).

Record Palette(uint16_t colours) {
  Bytes data = U16(colours);
  for (uint16_t i = 0; i < colours; ++i)
    fixture::Append(data, Cat({U8(static_cast<uint8_t>(i)), U8(0x10), U8(0x20), U8(0)}));
  return rec(0x0092, data);
}

uint32_t FileEntry(uint32_t entry) { return (entry - 8) | 0x201000; }

TEST(CellStyleColourTest, IndexesBeyondThePaletteWrap) {
  // BIFF4, 24 entries: border colour 24 is entry 0, 25 entry 1, 23 itself.
  {
    FilterRun run(Sheet(
        Biff::k4, {Palette(16), Xf4(0, 0, 0, 0, 0, 1 | 24 << 3 | 1 << 8 | 25 << 11, 1 | 23 << 3)}));
    const std::vector<Style> styles = RunHeader(run, 1419).All();
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(run.proc->Work.PaletteCount, 24);
    EXPECT_EQ(styles[0].borders.top.color, 0x02000000u) << "24 -> entry 0";
    EXPECT_EQ(styles[0].borders.left.color, 0x02FFFFFFu) << "25 -> entry 1, not wrapped onto 0";
    EXPECT_EQ(styles[0].borders.bottom.color, FileEntry(23));
  }
  // BIFF3 borders: 16 or less inside the palette is the entry, above 16 is
  // 0, 16 or less beyond a smaller palette wraps. Fill colours wrap.
  {
    FilterRun run(Sheet(Biff::k3, {Palette(4), Xf3(0, 0, 0, 0, 1 | 11 << 6 | 13 << 11,
                                                   1 | 10 << 3 | 1 << 8 | 16 << 11,
                                                   1 | 17 << 3 | 1 << 8 | 11 << 11)}));
    const std::vector<Style> styles = RunHeader(run, 1415).All();
    ASSERT_EQ(styles.size(), 1u);
    ASSERT_EQ(run.proc->Work.PaletteCount, 12);
    EXPECT_EQ(styles[0].borders.top.color, FileEntry(10)) << "10 lies in the palette";
    EXPECT_EQ(styles[0].borders.left.color, 0x02FF0000u) << "16 beyond 12 entries: entry 4, blue";
    EXPECT_EQ(styles[0].borders.bottom.color, 0u) << "17 is above 16";
    EXPECT_EQ(styles[0].borders.right.color, FileEntry(11));
    // Fill colours: 11 itself, 13 wraps onto entry 1 (white).
    EXPECT_EQ(Describe(styles[0]),
              "prot 0 align 20005 wrap 0 orient - fill 13,100 201003/2FFFFFF | T 0/10/201002 L "
              "0/10/2FF0000 "
              "B 0/10/0 R 0/10/201003 | parent -");
  }
}

// ---------------------------------------------------------------------------
// Record lengths: the fields come from the record's own bytes, the next
// header from its end.

TEST(CellStyleLengthTest, ShortAndLongRecordsKeepTheNextOneAligned) {
  const Record full = Xf8(0, 22, 0x0001, 2, 0, 0, 1u << 26, 2 | 3 << 7);
  // Six bytes: font, format 7 and the type word (hidden); the rest reads as 0.
  const Record short_xf = rec(0x00E0, Cat({U16(0), U16(7), U16(0x0002)}));
  // The full record with six bytes behind it that would read as the next
  // header if the layout's size were taken for the record's.
  Record long_xf = full;
  fixture::Append(long_xf.data, Cat({U16(0x00E0), U16(0xFFFF), U16(0xFFFF)}));
  const Record empty_xf = rec(0x00E0, {});
  FilterRun run(Sheet(Biff::k8, {short_xf, full, long_xf, empty_xf, full}));
  const std::vector<Style> styles = RunHeader(run, 1438).All();
  ASSERT_EQ(styles.size(), 5u);
  const std::string full_text =
      "prot 2 align 10003 wrap 0 orient 0 fill 13,100 20000FF/200FF00 | " + kNoLines +
      " | parent 2000000";
  EXPECT_EQ(Describe(styles[0]),
            "prot 1 align 10005 wrap 0 orient 0 fill - | " + kNoLines + " | parent 2000000");
  EXPECT_EQ(Describe(styles[1]), full_text);
  EXPECT_EQ(Describe(styles[2]), full_text);
  EXPECT_EQ(Describe(styles[3]),
            "prot 0 align 10005 wrap 0 orient 0 fill - | " + kNoLines + " | parent 2000000");
  EXPECT_EQ(Describe(styles[4]), full_text);
  const uint32_t formats[] = {7, 22, 22, 0, 22};
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(xl::XfNumberFormat(i, run.proc), formats[i]) << i;
}

TEST(CellStyleLengthTest, ShortBiff2AndBiff3Records) {
  {
    FilterRun run(Sheet(Biff::k2, {rec(0x0043, Cat({U8(0), U8(0), U8(0x45)})), Xf2(0, 3, 0x80)}));
    const std::vector<Style> styles = RunHeader(run, 1405).All();
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(Describe(styles[0]),
              "prot 2 align 20005 wrap - orient - fill - | " + kNoLines2 + " | parent -");
    EXPECT_EQ(Describe(styles[1]),
              "prot 0 align 20005 wrap - orient - fill 13,20 | " + kNoLines2 + " | parent -");
    EXPECT_EQ(xl::XfNumberFormat(0, run.proc), 5u);
    EXPECT_EQ(xl::XfNumberFormat(1, run.proc), 3u);
  }
  {
    FilterRun run(Sheet(Biff::k3, {rec(0x0243, Cat({U8(0), U8(4), U16(1), U16(1 << 3)})),
                                   Xf3(0, 6, 0, 0, 0, 0, 0)}));
    const std::vector<Style> styles = RunHeader(run, 1415).All();
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(Describe(styles[0]),
              "prot 2 align 20005 wrap 1 orient - fill - | " + kNoLines + " | parent -");
    EXPECT_EQ(xl::XfNumberFormat(1, run.proc), 6u);
  }
}

// ---------------------------------------------------------------------------
// Batches of 50 per read call.

struct BatchCase {
  const char* name;
  uint32_t xfs;
  std::vector<std::size_t> per_read;  // cell styles of each read of the header phase
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class XfBatchTest : public testing::TestWithParam<BatchCase> {};

// The first read sends the built-in number formats; then one batch per
// read; the last read leaves the header phase and reads the content.
TEST_P(XfBatchTest, FiftyStylesPerRead) {
  const BatchCase& c = GetParam();
  Records xfs;
  for (uint32_t i = 0; i < c.xfs; ++i)
    xfs.push_back(Xf3(0, static_cast<uint8_t>(i), 0, 0, 0, 0, 0));
  FilterRun run(Sheet(Biff::k3, xfs));
  const HeaderRun header = RunHeader(run, 1415);
  std::vector<std::size_t> per_read;
  uint32_t next = 0;
  for (const std::vector<Style>& read : header.reads) {
    per_read.push_back(read.size());
    for (const Style& s : read) {
      EXPECT_EQ(s.open_id, next | kTag);
      EXPECT_EQ(s.close_id, next | kTag);
      ++next;
    }
  }
  EXPECT_EQ(per_read, c.per_read);
  EXPECT_EQ(next, c.xfs);
  for (std::size_t i = 0; i + 1 < header.results.size(); ++i)
    EXPECT_EQ(header.results[i], 0) << "read " << i;
  EXPECT_EQ(run.proc->Data.HeaderRecordsDone, 1);
  EXPECT_EQ(run.proc->Work.XfFormatCount, c.xfs);
  EXPECT_EQ(run.proc->Data.XfResumeIndex, c.xfs);
  for (uint32_t i = 0; i < c.xfs; ++i) ASSERT_EQ(xl::XfNumberFormat(i, run.proc), i & 0xFF) << i;
  EXPECT_EQ(xl::XfNumberFormat(c.xfs, run.proc), 0u) << "beyond the XFs read";
}

INSTANTIATE_TEST_SUITE_P(Counts, XfBatchTest,
                         testing::Values(BatchCase{"none", 0, {0, 0}},
                                         BatchCase{"one", 1, {0, 1, 0}},
                                         BatchCase{"fifty", 50, {0, 50, 0, 0}},
                                         BatchCase{"hundred_and_twenty", 120, {0, 50, 50, 20, 0}},
                                         BatchCase{"hundred", 100, {0, 50, 50, 0, 0}}),
                         [](const testing::TestParamInfo<BatchCase>& p) {
                           return std::string(p.param.name);
                         });

// What the batches say between the reads: XfDone 0 after a full batch, 1
// once a record that is not an XF was met.
TEST(XfBatchStateTest, DoneOnlyAfterTheRecordBehindTheLastXf) {
  Records xfs;
  for (int i = 0; i < 100; ++i) xfs.push_back(Xf3(0, 0, 0, 0, 0, 0, 0));
  xfs.push_back(fixture::Number(0, 0, 0, 1.0));
  const fixture::Laid laid = fixture::Lay(fixture::Substream(Biff::k3, BofType::kWorksheet, xfs));
  FilterRun run(laid.bytes);
  const HeaderRun header = RunHeader(run, 1415);
  const std::vector<uint16_t> done = {0, 0, 0, 1, 1};
  EXPECT_EQ(header.xf_done, done);
  // After XF 99 the next batch starts at the header of the record behind
  // it, the cell.
  EXPECT_EQ(run.proc->Data.XfRecordsOffset, laid.offsets[101] + 4) << "just past the cell's header";
}

// The standard globals of a BIFF8 writer with more cell XFs (16 on) behind
// its XFs, ahead of its STYLE record.
Records WithCellXfs(const Records& extra) { return fixture::StandardFormatting8({}, extra); }

// A BIFF8 workbook with 4000 XF records: 80 batches and one that finds the
// end; every style once, the table filled for the cells.
TEST(XfStreamTest, FourThousandXfsStreamed) {
  Records extra;
  for (uint32_t i = 16; i < 4000; ++i)
    extra.push_back(Xf8(0, static_cast<uint16_t>(i % 300), 0, 0, 0, 0, 0, 0));
  FilterRun run(fixture::Stream(
      fixture::Workbook8({{fixture::Number(0, 0, 3999, 1.0)}}, WithCellXfs(extra))));
  const HeaderRun header = RunHeader(run, 1438, 200, true);
  std::size_t batches = 0;
  uint32_t next = 0;
  for (const std::vector<Style>& read : header.reads) {
    if (read.empty()) continue;
    ++batches;
    EXPECT_EQ(read.size(), 50u);
    EXPECT_EQ(read.front().open_id, next | kTag);
    next += static_cast<uint32_t>(read.size());
  }
  EXPECT_EQ(batches, 80u);
  EXPECT_EQ(next, 4000u);
  EXPECT_EQ(run.proc->Work.XfFormatCount, 4000u);
  for (uint32_t i = 16; i < 4000; ++i) ASSERT_EQ(xl::XfNumberFormat(i, run.proc), i % 300) << i;
}

// The cell names the number format its XF carries, once the table is filled.
TEST(XfStreamTest, AValueCellNamesTheFormatOfItsXf) {
  const Records globals = WithCellXfs({Xf8(0, 14, 0, 0, 0, 0, 0, 0)});  // XF 16: number format 14
  FilterRun run(fixture::Stream(fixture::Workbook8({{fixture::Number(0, 0, 16, 1.0)}}, globals)));
  const std::vector<std::string> sections = grid_run::RunFile(run);
  ASSERT_FALSE(sections.empty());
  EXPECT_NE(sections[0].find("V16f14 "), std::string::npos) << sections[0];
}

// Cell XF indexes are u16: XF records beyond the first 65536 make no style
// and no table entry, and the pass still ends at the record behind them.
TEST(XfCapTest, XfsBeyond65536ArePassedOver) {
  Records xfs;
  for (uint32_t i = 0; i < 65540; ++i)
    xfs.push_back(Xf3(0, static_cast<uint8_t>(i), 0, 0, 0, 0, 0));
  host::Script script;
  script.keep_lines = false;
  FilterRun run(Sheet(Biff::k3, xfs), script);
  const HeaderRun header = RunHeader(run, 1415, 2000, true);
  uint32_t count = 0;
  uint32_t last = 0;
  for (const std::vector<Style>& read : header.reads) {
    EXPECT_LE(read.size(), 50u);
    count += static_cast<uint32_t>(read.size());
    if (!read.empty()) last = read.back().open_id;
  }
  EXPECT_EQ(count, 65536u);
  EXPECT_EQ(last, 65535u | kTag);
  EXPECT_EQ(run.proc->Data.HeaderRecordsDone, 1);
  EXPECT_EQ(run.proc->Work.XfFormatCount, 65536u);
  EXPECT_EQ(run.proc->Work.XfFormatCapacity, 65536u);
  EXPECT_EQ(xl::XfNumberFormat(65535, run.proc), 65535u & 0xFF);
  EXPECT_EQ(xl::XfNumberFormat(65536, run.proc), 0u);
}

// The resume words travel with a saved position that the host copies back:
// a restored XF index and count that do not match the table never let it
// be read or written past its end.
TEST(XfCapTest, RestoredCountsStayInsideTheTable) {
  FilterRun run(Sheet(
      Biff::k3, {Xf3(0, 1, 0, 0, 0, 0, 0), Xf3(0, 2, 0, 0, 0, 0, 0), Xf3(0, 3, 0, 0, 0, 0, 0)}));
  cell_style_run::InstallStyleKeepers(run);
  ASSERT_EQ(run.Open(1415), 0);
  ASSERT_EQ(run.Section(), 0);
  ASSERT_EQ(run.Read(), 0);  // the built-in formats
  run.proc->Data.XfResumeIndex = 30;
  run.proc->Data.XfReadCount = 500000;
  ASSERT_EQ(run.Read(), 0);
  const std::vector<Style> styles = cell_style_run::StylesIn(run.Calls());
  ASSERT_EQ(styles.size(), 3u);
  EXPECT_EQ(styles[0].open_id, 30 | kTag) << "numbered from the restored index";
  const xl::XlWorkState& w = run.proc->Work;
  EXPECT_GE(w.XfFormatCapacity, 33u);
  EXPECT_LE(w.XfFormatCount, w.XfFormatCapacity);
  EXPECT_EQ(xl::XfNumberFormat(32, run.proc), 3u);
  EXPECT_EQ(xl::XfNumberFormat(31, run.proc), 2u);
  EXPECT_EQ(xl::XfNumberFormat(3, run.proc), 0u) << "entries the table gained are 0";
}

// ---------------------------------------------------------------------------
// Style names: BIFF5 and later look the XF's name up when the file has
// STYLE records; the descriptor carries the handle the host gave.

TEST(CellStyleNameTest, NamedXfCarriesTheHandle) {
  const Records globals = {
      Xf8(0, 0, 0x4 | 0xFFF << 4, 0, 0, 0, 0, 0), Xf8(0, 0, 0x4 | 0xFFF << 4, 0, 0, 0, 0, 0),
      rec(0x0293, Cat({U16(1), U16(4), U8(0), fixture::Chars8(std::string("Mine"))}))};
  FilterRun run(fixture::Stream(fixture::Workbook8({{fixture::Number(0, 0, 0, 1.0)}}, globals)));
  const HeaderRun header = RunHeader(run, 1438);
  const std::vector<Style> styles = header.All();
  ASSERT_EQ(styles.size(), 2u);
  uint32_t handed_out = 0;
  for (const host::TracePart& part : run.rec.parts) {
    for (const host::RecordedCall& call : part.calls) {
      if (call.id == kSoRegisterString) handed_out = call.handed_out;
    }
  }
  ASSERT_NE(handed_out, 0u) << "the name was registered";
  EXPECT_EQ(styles[0].def.name_handle, kNone);
  EXPECT_EQ(styles[1].def.name_handle, handed_out);
}

}  // namespace

// Names across the batches of 50: 130 XFs named by STYLE records in the
// reverse order, a second STYLE record for XF 7 that does not count, and
// XF 129 named by a built-in style. Every XF gets its own name, in every
// batch, as the first STYLE record that points at it says.
TEST(CellStyleNameTest, EveryBatchFindsTheFirstStyleOfEachXf) {
  constexpr uint16_t kXfs = 130;
  Records globals;
  for (uint16_t i = 0; i < kXfs; ++i) globals.push_back(Xf8(0, 0, 0x4 | 0xFFF << 4, 0, 0, 0, 0, 0));
  const auto user = [](uint16_t xf, const std::string& name) {
    return rec(0x0293, Cat({U16(xf), U16(static_cast<uint16_t>(name.size())), U8(0),
                            fixture::Chars8(name)}));
  };
  globals.push_back(rec(0x0293, Cat({U16(0x8000 | (kXfs - 1)), U8(4), U8(0xFF)})));
  for (uint16_t i = kXfs - 1; i-- > 0;) globals.push_back(user(i, "N" + std::to_string(i)));
  globals.push_back(user(7, "later"));
  FilterRun run(fixture::Stream(fixture::Workbook8({{fixture::Number(0, 0, 0, 1.0)}}, globals)));
  const std::vector<Style> styles = RunHeader(run, 1438).All();
  ASSERT_EQ(styles.size(), kXfs);
  std::map<uint32_t, std::string> names;  // by handle
  for (const host::TracePart& part : run.rec.parts) {
    for (const host::RecordedCall& call : part.calls) {
      if (call.id == kSoRegisterString)
        names[call.handed_out] = std::string(call.units.begin(), call.units.end());
    }
  }
  for (uint16_t i = 0; i < kXfs; ++i) {
    const auto name = names.find(styles[i].def.name_handle);
    ASSERT_NE(name, names.end()) << "XF " << i << " has no registered name";
    EXPECT_EQ(name->second, i + 1 == kXfs ? "Currency" : "N" + std::to_string(i)) << i;
  }
}
