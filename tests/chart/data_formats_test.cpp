// The data-format readers called directly on DATAFORMAT blocks of a
// hand-built BIFF8 chart after the section's announcement: series lines,
// fills with their shades, markers, data labels, the group's defaults
// after the series, picture fills. Expected calls are worked out by hand;
// payload words are in hex (chart_test::Detailed).
//
// The workbook's PALETTE makes palette entry 24 (and 74, in the 200-colour
// one) 0x00FF8040, whose shades are 0x02C06030 and 0x027F4020. The chart
// palette's entries used: 2 0xFF0000, 10 0xFF0000, 24 0x8787FF.
#include "filter/chart/data_formats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/common/host_records.h"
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

// A PALETTE of `count` colours, all black but the table entries 24 and 74
// (file colours 16 and 66), which are 0x00FF8040.
fixture::Record Palette(uint16_t count) {
  fixture::Bytes data = fixture::U16(count);
  for (uint16_t i = 0; i < count; ++i) {
    const bool marked = i == 16 || i == 66;
    data = fixture::Cat({data, fixture::U8(marked ? 0x40 : 0), fixture::U8(marked ? 0x80 : 0),
                         fixture::U8(marked ? 0xFF : 0), fixture::U8(0)});
  }
  return fixture::rec(0x0092, data);
}

// A chart whose first series holds the DATAFORMAT `format` and its block
// (`block` empty: no block), and whose one group is `type` with
// `group_inner` in its block.
Records Chart(const Records& block, const fixture::Record& type, const Records& group_inner = {},
              uint16_t palette = 56) {
  using namespace chart;
  Records inside{Series(), Begin(), DataFormat(0)};
  if (!block.empty()) {
    inside.push_back(Begin());
    inside.insert(inside.end(), block.begin(), block.end());
    inside.push_back(End());
  }
  inside.push_back(SerToCrt(0));
  inside.push_back(End());
  const Records group = Group(type, group_inner);
  inside.insert(inside.end(), group.begin(), group.end());
  return chart::Workbook(Biff::k8, {{true, chart::Body(inside)}}, {Palette(palette)});
}

struct SeriesSetup {
  uint32_t group_type;  // SeriesGroupType
  uint32_t chart_type;  // ChartTypeCode
  uint32_t series = 0;  // SeriesIndex
};

std::string RunFormat(const Records& file, SeriesSetup setup, uint16_t auto_format, bool excel4,
                      int32_t* result = nullptr) {
  Announced a(file, kBiff8Book);
  XlProc* proc = a.run.proc;
  proc->Data.SeriesGroupType = setup.group_type;
  proc->SectionData.ChartTypeCode = setup.chart_type;
  proc->Data.SeriesIndex = setup.series;
  xl::RecCursor cursor = a.At(0x1006);
  const int32_t status = xl::DoDataFormat(auto_format, excel4, 4, &cursor, proc);
  if (result != nullptr) *result = status;
  return a.Calls();
}

const std::string kShades = "A487[0 2C06030 0] A488[0 27F4020 0]";
const std::string kLabelFrame =
    "A478[0 0 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 0 0 1 0 0 0 0] A479[0]";

TEST(DoDataFormatTest, LinesFillsMarkersAndLabels) {
  using namespace chart;
  const SeriesSetup line{4, 4};
  const SeriesSetup column{1, 1};
  const fixture::Record line_group = Line();
  const fixture::Record bar_group = Bar();
  struct Case {
    const char* name;
    Records file;
    SeriesSetup setup;
    uint16_t auto_format;
    bool excel4;
    std::string calls;
  };
  const auto marker8 = [](uint16_t kind, uint16_t flags) {
    return MarkerFormat(Biff::k8, 0x00010203, 0x00040506, kind, flags, 0x78);
  };
  const Case cases[] = {
      // An automatic group format on line series 0: palette entry 24 for
      // the pen and the fill; a line series without MARKERFORMAT gets the
      // hidden square marker from its pen and fill.
      {"automatic_line_series",
       Chart({LineFormat(0x00123456, 0, 0), AreaFormat(0x00ABCDEF, 0, 0)}, line_group), line, 1,
       false,
       "A47A[0 0 0 2FF8787] A108[2000000] A107[2] A47B[0 2FF8787 0] " + kShades +
           " A475[4002 64 0 0 0 2FF8787 0 2FF8787 0]"},
      // The Excel 4 colour scheme: entry 2.
      {"excel4_colours", Chart({LineFormat(0x00123456, 0, 0), AreaFormat(0, 0, 0)}, line_group),
       line, 1, true,
       "A47A[0 0 0 20000FF] A108[2000000] A107[2] A47B[0 20000FF 0] " + kShades +
           " A475[4002 64 0 0 0 20000FF 0 20000FF 0]"},
      // Automatic on a bar series of a line chart: the palette reference.
      {"automatic_bar_in_line_chart", Chart({LineFormat(0x00123456, 0, 0)}, bar_group),
       SeriesSetup{1, 4}, 1, false, "A47A[0 0 0 1000018]"},
      {"automatic_column", Chart({LineFormat(0x00123456, 0, 0)}, bar_group), column, 1, false,
       "A47A[0 0 0 2000000]"},
      // Weights: hairline 1, then 5 per step; patterns 1-5 kept, 6-8
      // solid, above 8 unchanged; the reserved colour byte is dropped.
      {"hairline_dash", Chart({LineFormat(0xFF123456, 1, 0xFFFF)}, bar_group), column, 0, false,
       "A47A[1 1 1 2123456]"},
      {"medium_grey", Chart({LineFormat(0x00123456, 7, 1)}, bar_group), column, 0, false,
       "A47A[0 5 5 2123456]"},
      {"wide_unknown_pattern", Chart({LineFormat(0x00123456, 9, 2)}, bar_group), column, 0, false,
       "A47A[0 A A 2123456]"},
      // Marker kinds: 1 (square) is drawn, every other type gets 0x4000;
      // flags 0x30: no interior, no border; the BIFF8 size.
      {"marker_square", Chart({LineFormat(0x00123456, 0, 0), marker8(1, 0)}, line_group), line, 0,
       false, "A47A[0 0 0 2123456] A475[2 78 0 1 1 2010203 0 2040506 0]"},
      {"marker_circle_hidden_parts",
       Chart({LineFormat(0x00123456, 0, 0), marker8(8, 0x30)}, line_group), line, 0, false,
       "A47A[0 0 0 2123456] A475[4005 78 5 1 1 2010203 1 2040506 0]"},
      // Data labels: the flags, then the frame; no look for the group's
      // defaults.
      {"labels_value_and_percentage",
       Chart({AreaFormat(0x00112233, 0, 0), AttachedLabel(0x03)}, bar_group), column, 0, false,
       "A108[2000000] A107[2] A47B[0 2112233 0] " + kShades + " A477[2] " + kLabelFrame},
      {"labels_value_and_label",
       Chart({AreaFormat(0x00112233, 0, 0), AttachedLabel(0x11)}, bar_group), column, 0, false,
       "A108[2000000] A107[2] A47B[0 2112233 0] " + kShades + " A477[5] " + kLabelFrame},
      {"labels_label_and_percentage",
       Chart({AreaFormat(0x00112233, 0, 0), AttachedLabel(0x05)}, bar_group), column, 0, false,
       "A108[2000000] A107[2] A47B[0 2112233 0] " + kShades + " A477[7] " + kLabelFrame},
      // A line series whose block has no AREAFORMAT: its marker's interior
      // is the automatic fill, not unread fields.
      {"line_without_fill", Chart({LineFormat(0x00123456, 0, 0)}, line_group), line, 0, false,
       "A47A[0 0 0 2123456] A475[4002 64 0 0 0 2123456 0 2FF8787 0]"},
      // The group's defaults after the series: its data labels (no frame)
      // and its marker.
      {"group_defaults",
       Chart({LineFormat(0x00123456, 0, 0)}, line_group,
             {DataFormat(0xFFFF), Begin(), marker8(2, 0), AttachedLabel(0x01), End()}),
       line, 0, false, "A47A[0 0 0 2123456] A475[4003 78 0 1 1 2010203 0 2040506 0] A477[1]"},
      // A 200-colour palette: entry 50 + 24 = 74 lies within the table but
      // beyond the chart palette's 64: entry 74 mod 64 = 10.
      {"long_palette", Chart({LineFormat(0, 0, 0), AreaFormat(0, 0, 0)}, line_group, {}, 200),
       SeriesSetup{4, 4, 50}, 1, false,
       "A47A[0 0 0 20000FF] A108[2000000] A107[2] A47B[0 20000FF 0] " + kShades +
           " A475[4002 64 0 0 0 20000FF 0 20000FF 0]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunFormat(c.file, c.setup, c.auto_format, c.excel4), c.calls) << c.name;
}

TEST(DoDataFormatTest, DefaultFormatWhenTheFileGivesNoLineOrFill) {
  using namespace chart;
  struct Case {
    const char* name;
    Records file;
    SeriesSetup setup;
    std::string calls;
  };
  const std::string fill = "A47B[0 2FF8787 0] " + kShades;
  const auto marker8 = [](uint16_t kind) {
    return MarkerFormat(Biff::k8, 0x00010203, 0x00040506, kind, 0, 0x78);
  };
  const Case cases[] = {
      {"line_chart", Chart({}, Line()), SeriesSetup{4, 4},
       "A47A[0 1 1 2FF8787] " + fill + " A475[4002 64 0 1 1 2FF8787 0 2FF8787 0]"},
      {"scatter_chart", Chart({}, Scatter()), SeriesSetup{6, 6},
       "A47A[5 1 1 2FF8787] " + fill + " A475[0 64 5 1 1 2FF8787 0 2FF8787 0]"},
      {"column_chart", Chart({}, Bar()), SeriesSetup{1, 1},
       "A47A[0 1 1 2000000] " + fill + " A475[1 64 0 1 1 2000000 0 2FF8787 0]"},
      // A block with only a PIEFORMAT names no line or fill either.
      {"block_without_line_or_fill", Chart({PieFormat(10)}, Bar()), SeriesSetup{1, 1},
       "A47A[0 1 1 2000000] " + fill + " A475[1 64 0 1 1 2000000 0 2FF8787 0]"},
      // The group's marker in a line group: only the square is hidden.
      {"line_group_square", Chart({}, Line(), {marker8(1)}), SeriesSetup{4, 4},
       "A47A[0 1 1 2FF8787] " + fill + " A475[4002 78 0 1 1 2010203 0 2040506 0]"},
      {"line_group_circle", Chart({}, Line(), {marker8(8)}), SeriesSetup{4, 4},
       "A47A[0 1 1 2FF8787] " + fill + " A475[5 78 0 1 1 2010203 0 2040506 0]"},
      // A scatter group's kind 0: no colour of its own, the interior a
      // palette reference to entry 24, type 0.
      {"scatter_group_kind_0", Chart({}, Scatter(), {marker8(0)}), SeriesSetup{6, 6},
       "A47A[5 1 1 2FF8787] " + fill + " A475[0 78 0 1 1 0 0 1000018 0]"},
      // Another chart ignores the group's marker.
      {"column_group_marker", Chart({}, Bar(), {marker8(8)}), SeriesSetup{1, 1},
       "A47A[0 1 1 2000000] " + fill + " A475[1 64 0 1 1 2000000 0 2FF8787 0]"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunFormat(c.file, c.setup, 0, false), c.calls) << c.name;
}

TEST(DoDataFormatTest, PictureFills) {
  using namespace chart;
  struct Case {
    const char* name;
    Records block;
    std::string calls;  // with the id as %ID%
    int32_t result;
    uint32_t data_format;
    bool sent;
  };
  const Case cases[] = {
      {"bitmap",
       {PicF(1, 9), ImData()},
       "A10F[C 0 0 0 0] A47B[8 0 %ID%] T+A0150000:%ID% G T-A0150000:%ID%",
       0,
       5012,
       true},
      {"metafile_stacked",
       {PicF(2, 2), ImData()},
       "A10F[F 0 0 0 0] A47B[8 0 %ID%] T+A0150000:%ID% G T-A0150000:%ID%",
       0,
       0,
       true},
      {"imdata_one_record_later",
       {PicF(1, 9), PieFormat(0), ImData()},
       "A10F[C 0 0 0 0] A47B[8 0 %ID%] T+A0150000:%ID% G T-A0150000:%ID%",
       0,
       5012,
       true},
      // A format that is not drawn sends nothing, and the block then names
      // no line or fill.
      {"other_format",
       {PicF(1, 5), ImData()},
       "A47A[0 1 1 2000000] A47B[0 2FF8787 0] " + kShades + " A475[1 64 0 1 1 2000000 0 2FF8787 0]",
       0,
       0,
       false},
      // No IMDATA within the two records after the PICF: the host is told
      // once, no graphic and no closing tag, and the caller learns of it.
      {"no_picture_data",
       {PicF(1, 9), PieFormat(0), PieFormat(0), ImData()},
       "A10F[C 0 0 0 0] A47B[8 0 %ID%] T+A0150000:%ID% X2",
       -1,
       0,
       false},
  };
  for (const Case& c : cases) {
    const Records file = Chart(c.block, Bar());
    Announced a(file, kBiff8Book);
    XlProc* proc = a.run.proc;
    proc->Data.SeriesGroupType = 1;
    proc->SectionData.ChartTypeCode = 1;
    proc->Data.DrawingObjectId = 7;
    xl::RecCursor cursor = a.At(0x1006);
    EXPECT_EQ(xl::DoDataFormat(0, false, 4, &cursor, proc), c.result) << c.name;
    std::string expected = c.calls;
    for (std::size_t at; (at = expected.find("%ID%")) != std::string::npos;)
      expected.replace(at, 4, "7");
    EXPECT_EQ(a.Calls(), expected) << c.name;
    EXPECT_EQ(proc->Data.DrawingObjectId, c.sent ? 8u : 7u) << c.name;
    for (const host::RecordedCall& call : a.run.Calls()) {
      if (call.id != kSoEmbeddedGraphic) continue;
      ASSERT_EQ(call.value.size(), sizeof(GraphicObject)) << c.name;
      const auto word = [&](std::size_t offset) {
        uint32_t w = 0;
        std::memcpy(&w, call.value.data() + offset, 4);
        return w;
      };
      EXPECT_EQ(word(0), 1184u) << c.name;
      EXPECT_EQ(word(8), 1u) << c.name;
      EXPECT_EQ(word(12), c.data_format) << c.name;
      EXPECT_EQ(word(128), 4u) << c.name;
      EXPECT_EQ(word(132), 16u) << c.name;
      EXPECT_EQ(word(648), chart_test::OffsetOf(a.records, a.laid, 0x007F)) << c.name;
      EXPECT_EQ(word(656), 16u) << c.name;
      EXPECT_EQ(word(656 + 516), 0u) << c.name << ": copied before the offset was set";
    }
  }
}

}  // namespace
