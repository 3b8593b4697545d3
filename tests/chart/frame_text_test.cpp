// GetFrameInfo and GetTextInfo called directly on hand-built FRAME and TEXT
// blocks after the section's announcement, and the default text styles of
// two charts of one file through the read loop. Expected values are worked
// out by hand from the record layouts.
#include "filter/chart/frame_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/common/host_records.h"
#include "filter/frame/base/reader.h"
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

// Workbook with a single chart section around `inside`, so the one Section() call in Announced
// announces that chart and At() can then seek to its records.
Records OneChart(Biff version, const Records& inside) {
  return chart::Workbook(version, {{true, chart::Body(inside)}});
}

TEST(GetFrameInfoTest, PenWidthsAndStylesFromTheLineFormat) {
  using namespace chart;
  // `pattern` and `weight` go into the LINEFORMAT; `width` and `style` must come back in the pens.
  // Weights 0, 1 and 2 give widths 4, 8 and 16, 0xFFFF gives 1, and the out-of-range 7 gives 2.
  struct Case {
    uint16_t pattern;
    uint16_t weight;
    uint32_t width, style;
  };
  // The caller's pen style 0x40 stands for a pattern above 8.
  const Case cases[] = {
      {1, 0xFFFF, 1, 0x84}, {0, 0, 4, 0},   {2, 1, 8, 0x20}, {3, 2, 16, 0x108},
      {4, 7, 2, 0x200},     {5, 0, 4, 0x1}, {6, 0, 4, 0},    {9, 0, 4, 0x40},
  };
  for (const Case& c : cases) {
    Announced a(OneChart(Biff::k8, {Frame(), Begin(), LineFormat(0xFF123456, c.pattern, c.weight),
                                    AreaFormat(0x00112233, 0x00445566, 1), End()}),
                kBiff8Book);
    ChartFrameInfo info{};
    info.left = 7;
    // Width 9 and this colour match no expected value, so a field the reader leaves untouched
    // shows up, and the 5s must be cleared to 0. Only style 0x40 may survive, in the row with
    // pattern 9.
    for (FramePen& pen : info.pens) pen = FramePen{9, 0x02ABCDEF, 0x40, 5, 5};
    xl::RecCursor cursor = a.At(0x1032);
    EXPECT_EQ(xl::GetFrameInfo(&cursor, &info, a.run.proc), 0);
    for (const FramePen& pen : info.pens) {
      EXPECT_EQ(pen.width, c.width) << c.pattern << "/" << c.weight;
      // The file's top byte is replaced by 02: 0xFF123456 becomes 0x02123456.
      EXPECT_EQ(pen.color, 0x02123456u) << c.pattern << "/" << c.weight;
      EXPECT_EQ(pen.style, c.style) << c.pattern << "/" << c.weight;
      EXPECT_EQ(pen.zero1 + pen.zero2, 0u);
    }
    EXPECT_EQ(info.left, 7) << "the rectangle is the caller's";
    EXPECT_EQ(info.brush.style, 3u);
    EXPECT_EQ(info.brush.color, 0x02112233u);
    // AREAFORMAT pattern 1 ends up with entry 0 of PatternIds; the expected id is read from the
    // proc rather than written as a number.
    EXPECT_EQ(info.brush.pattern, a.run.proc->SectionData.PatternIds[0]);
    EXPECT_EQ(info.background, 0x02445566u);
    EXPECT_EQ(info.brush_kind, 2u);
    // The result travels through `info` alone: no call to the host may be recorded.
    EXPECT_EQ(a.Calls(), "");
  }
}

TEST(GetFrameInfoTest, WithoutLineFormatTheCallersPenStandsWithWidth0) {
  using namespace chart;
  // The block is empty, and the LINE record after END gives the final position check something to
  // land on.
  Announced a(OneChart(Biff::k8, {Frame(), Begin(), End(), Line()}), kBiff8Book);
  ChartFrameInfo info{};
  for (FramePen& pen : info.pens) pen = FramePen{9, 0x02ABCDEF, 0x40, 0, 0};
  info.brush_kind = 1;
  xl::RecCursor cursor = a.At(0x1032);
  EXPECT_EQ(xl::GetFrameInfo(&cursor, &info, a.run.proc), 0);
  for (const FramePen& pen : info.pens) {
    // The caller's width 9 does not survive, unlike its colour and style.
    EXPECT_EQ(pen.width, 0u);
    EXPECT_EQ(pen.color, 0x02ABCDEFu);
    EXPECT_EQ(pen.style, 0x40u);
  }
  EXPECT_EQ(info.brush_kind, 1u);
  // The stream must stand at the header of the first record after the frame's END, so that the
  // next read neither repeats nor skips a record.
  EXPECT_EQ(xl::MyTell(nullptr, a.run.proc), chart_test::OffsetOf(a.records, a.laid, 0x1018));
}

TEST(GetTextInfoTest, ColourFontAndCharacterSet) {
  using namespace chart;
  struct Case {
    const char* name;
    Biff version;
    // Has to agree with `version`: the fixture is laid out for one and opened as the other.
    uint16_t file_id;
    Records block;
    uint32_t colour;
    uint32_t tag;
    std::string calls;  // %CS% is the property character set
    uint16_t font_seen;
  };
  const Case cases[] = {
      {"automatic_colour",
       Biff::k8,
       kBiff8Book,
       {},
       0,
       0x0500FFFD,
       "T+A008001C:500FFFD color(1,2000000) T-A008001C:500FFFD",
       0},
      {"given_colour",
       Biff::k8,
       kBiff8Book,
       {},
       0xFF123456,
       0x0500FFFF,
       "T+A008001C:500FFFF color(0,2123456) T-A008001C:500FFFF",
       0},
      // BIFF5 without a font: the property character set.
      {"biff5_without_font",
       Biff::k5,
       kBiff5Book,
       {},
       0,
       0x35000000,
       "T+A008001C:35000000 color(1,2000000) charset(%CS%) T-A008001C:35000000",
       0},
  };
  for (const Case& c : cases) {
    Records inside{TextColored(c.colour), Begin()};
    inside.insert(inside.end(), c.block.begin(), c.block.end());
    inside.push_back(End());
    Announced a(OneChart(c.version, inside), c.file_id);
    xl::RecCursor cursor = a.At(0x1025);
    // Starts at 9 so that the expected 0 proves the reader writes the flag even when the block has
    // no FONTX.
    uint16_t font_seen = 9;
    EXPECT_EQ(xl::GetTextInfo(&cursor, c.tag, &font_seen, a.run.proc), 0) << c.name;
    std::string expected = c.calls;
    const std::size_t at = expected.find("%CS%");
    if (at != std::string::npos) {
      char hex[16];
      // Known only once the file is open, and printed with %X as Detailed does, so that the two
      // strings compare equal.
      std::snprintf(hex, sizeof hex, "%X", a.run.proc->SectionData.PropertyCharset);
      expected.replace(at, 4, hex);
    }
    EXPECT_EQ(a.Calls(), expected) << c.name;
    EXPECT_EQ(font_seen, c.font_seen) << c.name;
  }
}

TEST(GetTextInfoTest, AFontxNamesTheFontAndItsCharacterSet) {
  using namespace chart;
  Announced a(OneChart(Biff::k8, {TextColored(0), Begin(), FontX(0), End()}), kBiff8Book);
  xl::RecCursor cursor = a.At(0x1025);
  uint16_t font_seen = 0;
  EXPECT_EQ(xl::GetTextInfo(&cursor, 0x0500FFFE, &font_seen, a.run.proc), 0);
  EXPECT_EQ(font_seen, 1u);
  // FontX(0) selects entry 0 of the font table; the expected size and character set come from that
  // entry, not from fixed numbers.
  const xl::FontEntry& font = a.run.proc->Work.FontTable[0];
  char charset[16];
  std::snprintf(charset, sizeof charset, "%X", font.Charset);
  const std::string calls = a.Calls();
  // Compares only up to the size, since what follows depends on the font entry.
  EXPECT_EQ(calls.substr(0, calls.find(" size(")), "T+A008001C:500FFFE color(1,2000000) font(0)");
  // The size sent is Height divided by 10 in whole numbers: a Height of 200 would give size(20).
  EXPECT_NE(calls.find("size(" + std::to_string(font.Height / 10) + ")"), std::string::npos);
  // Including the closing tag in the search pins the character set as the last call inside the
  // tag.
  EXPECT_NE(calls.find(std::string("charset(") + charset + ") T-A008001C:500FFFE"),
            std::string::npos)
      << calls;
}

// A default text with a font in a first chart keeps its style defined for
// the open: the second chart's end sends only the other two empty styles.
TEST(GetTextInfoTest, DefaultTextFontSeenLastsForTheOpen) {
  using namespace chart;
  // The text after DefaultText(2) is the one sent under the tag ending in FFFF.
  const Records first = chart::Body({DefaultText(2), TextColored(0), Begin(), FontX(0), End()});
  const Records second = chart::Body({Line()});
  testing_support::FilterRun run(
      fixture::Stream(chart::Workbook(Biff::k8, {{true, first}, {true, second}})));
  EXPECT_EQ(run.Open(kBiff8Book), 0);
  std::vector<std::string> sections;
  for (int s = 0; s < 2; ++s) {
    EXPECT_EQ(run.Section(), 0);
    std::string all;
    // A flag still set from the chart before would end the loop below without a single Read().
    run.rec.end_of_section = false;
    // The limit of 20 reads keeps a section that never reports its end from hanging the test.
    for (int i = 0; i < 20 && !run.rec.end_of_section && !run.rec.end_of_file; ++i) {
      run.Read();
      const std::string part = chart_test::Join(chart_test::ChartTokens(run.Calls()));
      // Joined with single spaces, so that a sequence spread over several reads can still be found
      // as one string.
      if (!part.empty()) all += (all.empty() ? "" : " ") + part;
    }
    sections.push_back(all);
  }
  // FFFF comes before O493, with the file's own text; the empty FFFD and FFFE pairs follow it at
  // the chart's end.
  EXPECT_NE(sections[0].find("O410 C10 T+FFFF T-FFFF O493[25,0] T+FFFD T-FFFD T+FFFE T-FFFE A412"),
            std::string::npos)
      << sections[0];
  EXPECT_NE(sections[1].find("O493[25,0] T+FFFD T-FFFD T+FFFE T-FFFE A412"), std::string::npos)
      << sections[1];
  // The second chart has no default text of its own, so an FFFF here would mean that the flag from
  // the first chart was lost between sections.
  EXPECT_EQ(sections[1].find("FFFF"), std::string::npos) << sections[1];
}

}  // namespace
