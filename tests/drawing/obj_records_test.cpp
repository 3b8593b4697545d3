// Embedded charts and pictures of BIFF3 to BIFF5 sheets as the host
// receives them: hand-built files run through the whole protocol, each
// section's drawing objects read back from the recorded calls.
//
// An object is written as
//   "ID KIND ref R format F WxH C1,R1+DX1+DY1 C2,R2+DX2+DY2 pen W COLOUR KIND
//    fill K COLOUR V filled N"
// with the values worked out by hand from the OBJ's fields:
//   dx = dx x width >> 10, dy = dy x height >> 8 (rows 255 twips, columns
//   1012 by default, COLINFO widths 200 x width x 58 / 25600 with the
//   fixtures' first font of 200 twips); the width (width of C1 - DX1) +
//   the columns between + DX2, the height likewise; a chart's reference
//   the section it arrives in (counted from 0), a picture's the header
//   offset of its IMDATA; data format 5012 for an IMDATA of format 9.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/common/host_records.h"
#include "core/common/so_attributes.h"
#include "core/common/so_codes.h"
#include "core/common/vw_entry.h"
#include "host/mem_file.h"
#include "host/protocol.h"
#include "host/trace_view_objects.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_objects.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Cat;
using fixture::ObjAnchor;
using fixture::ObjLook;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U8;

constexpr uint16_t kChart = 5;
constexpr uint16_t kPicture = 8;
constexpr uint16_t kHidden = 0x0100;

// FONT (BIFF5): 200 twips, so COLINFO widths convert with it.
Record Font5() {
  return rec(0x0031, Cat({U16(200), U16(0), U16(0x7FFF), U16(400), U16(0), U8(0), U8(0), U8(0),
                          U8(0), U8(5), fixture::Bytes{'A', 'r', 'i', 'a', 'l'}}));
}

// PALETTE with entries 8 to 15: 8 is 0x40, 0x80, 0xC0; the others grey.
Record Palette8() {
  fixture::Bytes colours = {0x40, 0x80, 0xC0, 0};
  for (int i = 1; i < 8; ++i) colours.insert(colours.end(), {0x11, 0x22, 0x33, 0});
  return rec(0x0092, Cat({U16(8), colours}));
}

Record Cell(uint16_t row, uint16_t column) {
  return fixture::Rk(row, column, 15, fixture::RkInt(row * 10 + column));
}

// A BIFF5 workbook stream (a plain file) of these sheets.
fixture::Bytes Workbook5(const std::vector<Records>& sheets, const Records& globals = {Font5()}) {
  return fixture::Stream(fixture::Workbook(Biff::k5, sheets, globals));
}

struct Received {
  std::vector<std::string> sections;              // "worksheet" or "chart", in order
  std::vector<std::vector<std::string>> objects;  // per section
  std::vector<std::vector<std::string>> calls;    // the object calls per section, by name
  std::vector<std::string> errors;
};

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

std::string ObjectLine(const host::ViewObject& o) {
  std::string out = std::to_string(o.id) + " ";
  if (!o.tagged) out += "untagged ";
  if (!o.graphic) {
    out += "none";
  } else {
    out += o.kind == kGraphicKindChart ? "chart" : o.kind == kGraphicKindPicture ? "picture" : "?";
    out += " ref " + std::to_string(o.reference) + " format " + std::to_string(o.data_format) +
           " " + std::to_string(o.width) + "x" + std::to_string(o.height);
  }
  if (!o.placed) return out + " unplaced";
  auto at = [](const host::ViewAnchor& a) {
    return std::to_string(a.column) + "," + std::to_string(a.row) + "+" + std::to_string(a.dx) +
           "+" + std::to_string(a.dy);
  };
  return out + " " + at(o.from) + " " + at(o.to) + " pen " + std::to_string(o.pen_width) + " " +
         Hex(o.pen_colour) + " " + std::to_string(o.pen_kind) + " fill " +
         std::to_string(o.fill_kind) + " " + Hex(o.fill_colour) + " " +
         std::to_string(o.fill_variant) + " filled " + std::to_string(o.filled);
}

const char* ObjectCallName(const host::RecordedCall& call) {
  switch (call.id) {
    case kSoOpenTag:
      return call.words[0] == kDrawingObjectTag ? "open" : nullptr;
    case kSoCloseTag:
      return call.words[0] == kDrawingObjectTag ? "close" : nullptr;
    case kSoEmbeddedGraphic:
      return "graphic";
    case kSoPlaceObject:
      return "place";
    default:
      return nullptr;
  }
}

Received RunFile(const fixture::Bytes& bytes, uint16_t file_id) {
  auto result = std::make_unique<host::ProtocolResult>();
  host::EntryTable table;
  Received out;
  if (!host::ProtocolGetTable(&VwGetRtns, 29, &table, &out.errors)) return out;
  host::MemFile mem;
  host::MemFileInit(&mem, bytes);
  host::ProtocolOptions options;
  options.file_id = file_id;
  host::ProtocolRun(table, &mem.file, options, host::Script{}, result.get());
  out.errors.insert(out.errors.end(), result->errors.begin(), result->errors.end());
  const auto& parts = result->recorder.parts;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    bool chart = false;
    int64_t open = -1;
    std::vector<host::ViewObject> objects;
    std::vector<std::string> calls;
    for (const host::RecordedCall& call : parts[i].calls) {
      if (call.id == kSoSetSectionAttr && call.words[0] == kSoSectionAttrChart) chart = true;
      host::ViewObjectsStep(call, &open, &objects);
      if (const char* name = ObjectCallName(call)) calls.push_back(name);
    }
    out.sections.push_back(chart ? "chart" : "worksheet");
    std::vector<std::string> lines;
    for (const host::ViewObject& o : objects) lines.push_back(ObjectLine(o));
    out.objects.push_back(lines);
    out.calls.push_back(calls);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Which objects go out, in which sections, with what.

struct ObjectCase {
  const char* name;
  fixture::Bytes file;
  uint16_t file_id;
  std::vector<std::string> sections;
  std::vector<std::vector<std::string>> objects;
};

void PrintTo(const ObjectCase& c, std::ostream* os) { *os << c.name; }

// The header offset of the first IMDATA record in a stream.
uint32_t ImDataOffset(const Records& records, std::size_t nth = 0) {
  const fixture::Laid laid = fixture::Lay(records);
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].id == fixture::kIdImData && nth-- == 0) return laid.offsets[i];
  return 0;
}

ObjectCase Biff5Workbook() {
  // Sheet 1: a hidden chart and its substream, then a shown one and its
  // substream in the same scan call: only the second is queued.
  const ObjLook chart_look{0, 0, 4, 0, 8, 0, 1};
  const Records first =
      fixture::Join({{fixture::ColInfo(0, 0, 4414, 15), fixture::ColInfo(4, 5, 2207, 15),
                      fixture::Dimensions(Biff::k5, 0, 1, 0, 2), Cell(0, 0),
                      fixture::Obj5(kChart, kHidden, {1, 0, 1, 0, 2, 0, 2, 0}, chart_look, 20)},
                     fixture::EmbeddedChart(Biff::k5),
                     {fixture::Obj5(kChart, 0, {4, 512, 1, 128, 6, 256, 4, 64}, chart_look, 20)},
                     fixture::EmbeddedChart(Biff::k5),
                     {Cell(0, 1)}});
  // Sheet 2: a bitmap picture over CONTINUE records, a metafile picture, a
  // picture without IMDATA, a line, a comment, a picture OBJ too short for
  // its anchor and a chart OBJ too short for its type; the cell behind them
  // is read.
  const ObjLook picture_look{0, 10, 1, 0, 9, 7, 2};
  const Records second = {
      fixture::Dimensions(Biff::k5, 0, 1, 0, 1),
      Cell(0, 0),
      fixture::Obj5(kPicture, 0, {0, 0, 0, 0, 1, 512, 2, 128}, picture_look, 30),
      fixture::ImData(9, 3000)[0],
      fixture::ImData(9, 3000)[1],
      fixture::Obj5(kPicture, 0, {2, 0, 3, 0, 2, 1024, 3, 0}, {}, 30),
      fixture::ImData(2, 40)[0],
      fixture::Obj5(kPicture, 0, {0, 0, 5, 0, 0, 0, 5, 0}, {}, 30),
      fixture::Obj5(1, 0, {0, 0, 0, 0, 1, 0, 1, 0}, {}, 10),
      fixture::Obj5(0x19, 0, {0, 0, 0, 0, 1, 0, 1, 0}, {}, 10),
      fixture::ObjCut(fixture::Obj5(kPicture, 0, {0, 0, 0, 0, 1, 0, 1, 0}, {}, 30), 12),
      fixture::ObjCut(fixture::Obj5(kChart, 0, {0, 0, 0, 0, 1, 0, 1, 0}, {}, 30), 4),
      Cell(1, 0)};
  const Records records = fixture::Workbook(Biff::k5, {first, second}, {Font5()});
  return {"biff5_workbook",
          fixture::Stream(records),
          1424,
          {"worksheet", "worksheet", "chart"},
          {{"0 chart ref 2 format 0 1753x701 4,1+500+127 6,4+253+63 pen 30 02000000 0 fill 2 "
            "00FFFFFF 0 filled 1"},
           {"1 picture ref " + std::to_string(ImDataOffset(records)) +
                " format 5012 1518x637 0,0+0+0 1,2+506+127 pen 30 027F7F7F 8 fill 0 020000FF 0 "
                "filled 1",
            "2 picture ref " + std::to_string(ImDataOffset(records, 1)) +
                " format 0 1012x0 2,3+0+0 2,3+1012+0 pen 10 02000000 0 fill 0 02000000 0 filled 0",
            "3 none 0,5+0+0 0,5+0+0 pen 10 02000000 0 fill 0 02000000 0 filled 0"},
           {}}};
}

// A single-sheet file: the chart's reference counts one more section than
// SectionCount says, as the sheet itself is not counted there.
ObjectCase EarlySheet(Biff version, const char* name) {
  const Records body = fixture::Join(
      {{fixture::Dimensions(version, 0, 1, 0, 1), Cell(0, 0),
        // Within one row: the chart reaches the bottom of row 2.
        fixture::Obj5(kChart, 0, {5, 0, 2, 64, 6, 512, 2, 128}, {0, 0, 0, 0, 8, 0, 1}, 10)},
       fixture::EmbeddedChart(version),
       {fixture::Obj5(kPicture, 0, {5, 0, 4, 0, 5, 512, 4, 0}, {}, 20), fixture::ImData(2, 16)[0],
        Cell(1, 0)}});
  const Records records = fixture::Substream(version, BofType::kWorksheet, body);
  const uint16_t id = version == Biff::k3 ? 1415 : 1419;
  return {name,
          fixture::Stream(records),
          id,
          {"worksheet", "chart"},
          {{"0 chart ref 1 format 0 1518x192 5,2+0+63 6,2+506+255 pen 30 02000000 0 fill 0 "
            "00FFFFFF 0 filled 1",
            "1 picture ref " + std::to_string(ImDataOffset(records)) +
                " format 0 506x0 5,4+0+0 5,4+506+0 pen 10 02000000 0 fill 0 02000000 0 filled 0"},
           {}}};
}

// An IMDATA too short for its format word holds no picture: the tag goes
// out without a graphic.
ObjectCase ShortImData() {
  const Records sheet = {fixture::Dimensions(Biff::k5, 0, 1, 0, 1), Cell(0, 0),
                         fixture::Obj5(kPicture, 0, {0, 0, 0, 0, 0, 0, 0, 0}, {}, 30),
                         rec(fixture::kIdImData, {9}), Cell(0, 1)};
  return {"imdata_too_short",
          Workbook5({sheet}),
          1424,
          {"worksheet"},
          {{"0 none 0,0+0+0 0,0+0+0 pen 10 02000000 0 fill 0 02000000 0 filled 0"}}};
}

// A picture whose IMDATA is the last record of a stream cut short (the
// sheet's EOF gone, then `cut` more bytes): only an IMDATA that lies whole
// in the stream, its picture bytes with it, gives the picture a graphic.
ObjectCase ImDataAtTheEnd(const char* name, const Record& imdata, std::size_t cut, bool shown) {
  const Records sheet = {fixture::Dimensions(Biff::k5, 0, 1, 0, 1), Cell(0, 0),
                         fixture::Obj5(kPicture, 0, {0, 0, 0, 0, 0, 0, 0, 0}, {}, 30), imdata};
  const Records records = fixture::Workbook(Biff::k5, {sheet}, {Font5()});
  fixture::Bytes file = fixture::Stream(records);
  file.resize(file.size() - 4 - cut);
  const std::string graphic =
      shown ? "picture ref " + std::to_string(ImDataOffset(records)) + " format 5012 0x0" : "none";
  return {name,
          file,
          1424,
          {"worksheet"},
          {{"0 " + graphic + " 0,0+0+0 0,0+0+0 pen 10 02000000 0 fill 0 02000000 0 filled 0"}}};
}

// An IMDATA record whose size field announces `size` picture bytes and
// holds `held` of them.
Record ImDataHolding(uint32_t size, std::size_t held) {
  return rec(fixture::kIdImData,
             Cat({U16(9), U16(1), fixture::U32(size), fixture::Bytes(held, 7)}));
}

// A hidden chart whose OBJ has no substream behind it: the two shown
// charts after it each keep their own section.
ObjectCase HiddenChartWithoutSubstream() {
  const ObjAnchor anchor = {1, 0, 1, 0, 2, 0, 2, 0};
  const Records sheet = fixture::Join(
      {{fixture::Dimensions(Biff::k5, 0, 1, 0, 1), Cell(0, 0),
        fixture::Obj5(kChart, kHidden, anchor, {}, 10), fixture::Obj5(kChart, 0, anchor, {}, 10)},
       fixture::EmbeddedChart(Biff::k5),
       {fixture::Obj5(kChart, 0, anchor, {}, 10)},
       fixture::EmbeddedChart(Biff::k5),
       {Cell(0, 1)}});
  const std::string look = " 1012x255 1,1+0+0 2,2+0+0 pen 10 02000000 0 fill 0 00FFFFFF 0 filled 1";
  return {"hidden_chart_without_substream",
          Workbook5({sheet}),
          1424,
          {"worksheet", "chart", "chart"},
          {{"0 chart ref 1 format 0" + look, "1 chart ref 2 format 0" + look}, {}, {}}};
}

std::vector<ObjectCase> ObjectCases() {
  return {Biff5Workbook(),
          EarlySheet(Biff::k4, "biff4_sheet"),
          EarlySheet(Biff::k3, "biff3_sheet"),
          ShortImData(),
          ImDataAtTheEnd("imdata_whole_at_the_end", ImDataHolding(40, 40), 0, true),
          ImDataAtTheEnd("imdata_header_past_the_end", ImDataHolding(40, 40), 44, false),
          ImDataAtTheEnd("imdata_bytes_past_the_end", ImDataHolding(5000, 40), 0, false),
          HiddenChartWithoutSubstream()};
}

class ObjectTest : public testing::TestWithParam<ObjectCase> {};

TEST_P(ObjectTest, SectionsAndObjectsAsWorkedOut) {
  const ObjectCase& c = GetParam();
  const Received got = RunFile(c.file, c.file_id);
  EXPECT_TRUE(got.errors.empty()) << got.errors.front();
  EXPECT_EQ(got.sections, c.sections);
  EXPECT_EQ(got.objects, c.objects);
}

INSTANTIATE_TEST_SUITE_P(Objects, ObjectTest, testing::ValuesIn(ObjectCases()),
                         [](const testing::TestParamInfo<ObjectCase>& param) {
                           return std::string(param.param.name);
                         });

// Each object's calls come in one order: the tag opens, the description,
// the tag closes, then the placement; a picture without IMDATA has no
// description.
TEST(Objects, CallsComeTagDescriptionCloseThenPlacement) {
  const Records sheet =
      fixture::Join({{fixture::Dimensions(Biff::k5, 0, 1, 0, 1), Cell(0, 0),
                      fixture::Obj5(kChart, 0, {1, 0, 1, 0, 2, 0, 2, 0}, {}, 10)},
                     fixture::EmbeddedChart(Biff::k5),
                     {fixture::Obj5(kPicture, 0, {1, 0, 1, 0, 2, 0, 2, 0}, {}, 10)}});
  const Received got = RunFile(Workbook5({sheet}), 1424);
  ASSERT_FALSE(got.calls.empty());
  EXPECT_EQ(got.calls[0], (std::vector<std::string>{"open", "graphic", "close", "place", "open",
                                                    "close", "place"}));
}

// ---------------------------------------------------------------------------
// Pens and fills.

struct LookCase {
  const char* name;
  uint16_t type;
  ObjLook look;
  bool with_palette;  // a PALETTE record of 8 colours (16 entries with the fixed 8)
  uint32_t pen_width, pen_colour, pen_kind;
  uint32_t fill_kind, fill_colour, fill_variant, filled;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

ObjLook Line(uint8_t colour, uint8_t style, uint8_t weight) {
  return ObjLook{0, 0, 0, 0, colour, style, weight};
}
ObjLook Fill(uint8_t pattern, uint8_t foreground = 0) {
  return ObjLook{0, foreground, pattern, 0, 8, 0, 0};
}

constexpr uint32_t kBlack = 0x02000000;
constexpr uint32_t kWhite = 0x02FFFFFF;
constexpr uint32_t kChartFill = 0x00FFFFFF;

std::vector<LookCase> LookCases() {
  return {
      // Line styles 0 to 8 and past the table (none).
      {"style_solid", kChart, Line(8, 0, 0), false, 10, kBlack, 0, 0, kChartFill, 0, 1},
      {"style_dash", kChart, Line(8, 1, 0), false, 10, kBlack, 128, 0, kChartFill, 0, 1},
      {"style_dot", kChart, Line(8, 2, 0), false, 10, kBlack, 32, 0, kChartFill, 0, 1},
      {"style_dash_dot", kChart, Line(8, 3, 0), false, 10, kBlack, 256, 0, kChartFill, 0, 1},
      {"style_dash_dot_dot", kChart, Line(8, 4, 0), false, 10, kBlack, 512, 0, kChartFill, 0, 1},
      {"style_none", kChart, Line(8, 5, 0), false, 10, kBlack, 1, 0, kChartFill, 0, 1},
      // The grey styles darken: 3/4, 1/2, 1/4 of each of red, green, blue.
      {"style_dark_grey", kChart, Line(8, 6, 0), true, 10, 0x02906030, 8, 0, kChartFill, 0, 1},
      {"style_grey", kChart, Line(8, 7, 0), true, 10, 0x02604020, 8, 0, kChartFill, 0, 1},
      {"style_light_grey", kChart, Line(8, 8, 0), true, 10, 0x02302010, 8, 0, kChartFill, 0, 1},
      {"style_9_is_none", kChart, Line(8, 9, 0), false, 10, kBlack, 1, 0, kChartFill, 0, 1},
      {"style_255_is_none", kPicture, Line(8, 255, 0), false, 10, kBlack, 1, 0, kBlack, 0, 0},
      // Weights 0 to 8 and past the table.
      {"weight_1", kChart, Line(8, 0, 1), false, 30, kBlack, 0, 0, kChartFill, 0, 1},
      {"weight_4", kChart, Line(8, 0, 4), false, 30, kBlack, 0, 0, kChartFill, 0, 1},
      {"weight_5", kChart, Line(8, 0, 5), false, 0, kBlack, 0, 0, kChartFill, 0, 1},
      {"weight_6", kChart, Line(8, 0, 6), false, 60, kBlack, 0, 0, kChartFill, 0, 1},
      {"weight_8", kChart, Line(8, 0, 8), false, 60, kBlack, 0, 0, kChartFill, 0, 1},
      {"weight_9", kChart, Line(8, 0, 9), false, 0, kBlack, 0, 0, kChartFill, 0, 1},
      // Colour indexes past the palette wrap, plainly: 17 of 16 entries and
      // 65 of the 64 built-in ones are entry 1, white.
      {"colour_past_the_file_palette", kChart, Line(17, 0, 0), true, 10, kWhite, 0, 0, kChartFill,
       0, 1},
      {"colour_past_the_built_in_palette", kChart, Line(65, 0, 0), false, 10, kWhite, 0, 0,
       kChartFill, 0, 1},
      {"colour_from_the_file_palette", kChart, Line(8, 0, 0), true, 10, 0x00C08040, 0, 0,
       kChartFill, 0, 1},
      // Chart fill patterns.
      {"chart_pattern_0", kChart, Fill(0), false, 10, kBlack, 0, 0, kChartFill, 0, 1},
      {"chart_pattern_3", kChart, Fill(3), false, 10, kBlack, 0, 0, kChartFill, 0, 1},
      {"chart_pattern_4", kChart, Fill(4), false, 10, kBlack, 0, 2, kChartFill, 0, 1},
      {"chart_pattern_5", kChart, Fill(5), false, 10, kBlack, 0, 2, kChartFill, 1, 1},
      {"chart_pattern_6", kChart, Fill(6), false, 10, kBlack, 0, 1, kChartFill, 0, 1},
      {"chart_pattern_7", kChart, Fill(7), false, 10, kBlack, 0, 1, kChartFill, 0, 1},
      {"chart_pattern_8", kChart, Fill(8), false, 10, kBlack, 0, 0, kChartFill, 0, 1},
      {"chart_pattern_9", kChart, Fill(9), false, 10, kBlack, 0, 0, kChartFill, 0, 1},
      {"chart_pattern_10", kChart, Fill(10), false, 10, kBlack, 0, 1, kChartFill, 0, 1},
      // A picture: the foreground colour fills; a pattern sets the flag only.
      {"picture_pattern_0", kPicture, Fill(0, 10), false, 10, kBlack, 0, 0, 0x020000FF, 0, 0},
      {"picture_pattern_5", kPicture, Fill(5, 12), false, 10, kBlack, 0, 0, 0x02FF0000, 0, 1},
  };
}

class LookTest : public testing::TestWithParam<LookCase> {};

TEST_P(LookTest, PenAndFillOfTheFrame) {
  const LookCase& c = GetParam();
  const Records sheet = {fixture::Dimensions(Biff::k5, 0, 1, 0, 1), Cell(0, 0),
                         fixture::Obj5(c.type, 0, {1, 0, 1, 0, 2, 0, 2, 0}, c.look, 10),
                         fixture::ImData(9, 8)[0]};
  Records globals = {Font5()};
  if (c.with_palette) globals.push_back(Palette8());
  const Received got = RunFile(Workbook5({sheet}, globals), 1424);
  ASSERT_EQ(got.objects.size(), 1u);
  ASSERT_EQ(got.objects[0].size(), 1u);
  const std::string& line = got.objects[0][0];
  const std::string pen = " pen " + std::to_string(c.pen_width) + " " + Hex(c.pen_colour) + " " +
                          std::to_string(c.pen_kind) + " fill " + std::to_string(c.fill_kind) +
                          " " + Hex(c.fill_colour) + " " + std::to_string(c.fill_variant) +
                          " filled " + std::to_string(c.filled);
  EXPECT_NE(line.find(pen), std::string::npos) << line << "\nwants" << pen;
}

INSTANTIATE_TEST_SUITE_P(Objects, LookTest, testing::ValuesIn(LookCases()),
                         [](const testing::TestParamInfo<LookCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
