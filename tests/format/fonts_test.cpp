// The font phase: the font table and the font styles of every FONT layout,
// the numbering that leaves out 4, resumed passes, the character set the
// phase announces, and the font lookups of later cells.
#include "filter/format/fonts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter/frame/base/xl_proc.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_formats.h"
#include "tests/support/filter_run.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::Chars8;
using fixture::rec;
using fixture::Records;
using fixture::U16;
using fixture::U8;
using testing_support::FilterRun;

// The fields of a BIFF5/BIFF8 FONT record.
struct FontFields {
  uint16_t height = 200;
  uint16_t flags = 0;
  uint16_t color = 0x7FFF;
  uint16_t weight = 400;
  uint16_t escapement = 0;
  uint8_t underline = 0;
  uint8_t family = 2;
  uint8_t charset = 0;
  std::string name = "Arial";
};

fixture::Record Font5(const FontFields& f) {
  return rec(0x0031, Cat({U16(f.height), U16(f.flags), U16(f.color), U16(f.weight),
                          U16(f.escapement), U8(f.underline), U8(f.family), U8(f.charset), U8(0),
                          U8(static_cast<uint8_t>(f.name.size())), Chars8(f.name)}));
}

// BIFF8: the name behind an option byte, 8-bit here.
fixture::Record Font8(const FontFields& f) {
  return rec(0x0031, Cat({U16(f.height), U16(f.flags), U16(f.color), U16(f.weight),
                          U16(f.escapement), U8(f.underline), U8(f.family), U8(f.charset), U8(0),
                          U8(static_cast<uint8_t>(f.name.size())), U8(0), Chars8(f.name)}));
}

fixture::Record Font2(uint16_t height, uint16_t flags, const std::string& name) {
  return rec(0x0031,
             Cat({U16(height), U16(flags), U8(static_cast<uint8_t>(name.size())), Chars8(name)}));
}

fixture::Record FontColor(uint16_t color) { return rec(0x0045, U16(color)); }

Bytes Book8(const Records& fonts) {
  return fixture::Stream(fixture::Workbook8({{fixture::Number(0, 0, 15, 1.0)}}, fonts));
}

Bytes Book5(Records globals) {
  globals.push_back(fixture::BoundSheet(Biff::k5, u"Sheet"));
  return fixture::InCompoundFile(
      fixture::Stream(fixture::Join(
          {fixture::Substream(Biff::k5, BofType::kGlobals, globals),
           fixture::Substream(Biff::k5, BofType::kWorksheet, {fixture::Number(0, 0, 15, 1.0)})})),
      u"Book");
}

// A BIFF2 worksheet: its font records, then a cell.
Bytes Book2(Records fonts) {
  fonts.push_back(fixture::Number(0, 0, 15, 1.0));
  return fixture::Stream(fixture::Substream(Biff::k2, BofType::kWorksheet, fonts));
}

// The calls of the whole font phase, run step by step the way the read
// calls run it, and the character set of its last step. Checkpoints that
// stopped a step are left out, so that stopped and whole runs compare.
struct Phase {
  std::vector<std::string> calls;
  uint32_t charset = 0;
  int steps = 0;
};

Phase RunPhase(FilterRun& run, uint16_t file_id) {
  Phase phase;
  EXPECT_EQ(run.Open(file_id), 0);
  EXPECT_EQ(run.Section(), 0);
  while (run.proc->Data.FontStylesDone == 0 && phase.steps < 1000) {
    host::RecorderBeginPart(&run.rec, "step");
    uint16_t stop = 0;
    phase.charset = xl::Xl5GetFontInfo(&stop, run.proc);
    ++phase.steps;
    for (const std::string& call : run.CallTrace())
      if (call != "SoCheckpoint(11,0)") phase.calls.push_back(call);
  }
  return phase;
}

// The number of each font table entry and each font style, in order.
std::vector<std::string> Numbers(const Phase& phase) {
  std::vector<std::string> out;
  for (const std::string& call : phase.calls) {
    if (call.rfind("SoFontTableEntry", 0) == 0)
      out.push_back("entry " +
                    call.substr(call.find('(') + 1, call.find(',') - call.find('(') - 1));
    if (call.rfind("SoSetFont(", 0) == 0)
      out.push_back("style " + call.substr(10, call.size() - 11));
  }
  return out;
}

host::Script StopEvery(uint32_t every) {
  host::Script script;
  script.checkpoints.push_back({11, every, 1});
  return script;
}

// Five fonts are numbered 0, 1, 2, 3, 5, in the table and in the styles; a
// host that stops after every record and every style gets the same calls
// over more steps, the table opened and closed once.
TEST(FontPhaseTest, NumbersSkipFourAndStoppedPassesGoOnWhereTheyStopped) {
  const Records fonts = {Font8({}), Font8({}), Font8({}), Font8({}), Font8({})};
  FilterRun whole_run(Book8(fonts));
  const Phase whole = RunPhase(whole_run, 1438);
  EXPECT_EQ(whole.steps, 1);
  EXPECT_EQ(Numbers(whole),
            (std::vector<std::string>{"entry 0", "entry 1", "entry 2", "entry 3", "entry 5",
                                      "style 0", "style 1", "style 2", "style 3", "style 5"}));
  for (uint32_t every : {1u, 2u, 3u}) {
    FilterRun stopped_run(Book8(fonts), StopEvery(every));
    const Phase stopped = RunPhase(stopped_run, 1438);
    EXPECT_GT(stopped.steps, 1) << "every " << every;
    EXPECT_EQ(stopped.calls, whole.calls) << "every " << every;
    EXPECT_EQ(stopped.charset, whole.charset) << "every " << every;
  }
}

// One BIFF8 font: its table entry and its style, call by call.
TEST(FontPhaseTest, ABiff8FontsEntryAndStyle) {
  FontFields f;
  f.height = 240;
  f.flags = 0x02 | 0x08;  // italic, strikeout
  f.color = 10;
  f.weight = 700;
  f.escapement = 1;    // superscript
  f.underline = 0x22;  // double accounting
  f.charset = 128;     // Shift-JIS: every BIFF8 font is UTF-16
  f.name = "Mincho";
  FilterRun run(Book8({Font8(f)}));
  const Phase phase = RunPhase(run, 1438);
  EXPECT_EQ(phase.charset, 0x14B00000u) << "a BIFF8 font announces UTF-16";
  const uint32_t red = run.proc->Work.PaletteTable[10];
  EXPECT_EQ(phase.calls,
            (std::vector<std::string>{
                "SoOpenFontTable()",
                // number 0, family 2 -> 3, a name, 6 characters, UTF-16
                "SoFontTableEntryWide(0,3,1,6,347078656)", "SoCloseFontTable()",
                "SoOpenTag(2684878876,67108864,1)", "SoSetFont(0)", "SoSetFontSize(24)",
                "SoSetAttribute(8,2,1,0)", "SoSetAttribute(8,3,1,0)", "SoSetAttribute(8,12,1,0)",
                "SoSetAttribute(8,10,0,0)", "SoSetAttribute(8,11,1,0)", "SoSetAttribute(8,7,0,0)",
                "SoSetAttribute(8,8,0,0)", "SoSetAttribute(8,4,0,0)", "SoSetAttribute(8,5,1,0)",
                "SoSetTextColor(0," + std::to_string(red) + ")", "SoSetCharset(347078656)",
                "SoCloseTag(2684878876,67108864)"}));
}

// BIFF5 character sets: a Shift-JIS workbook makes every font Shift-JIS; the
// phase announces a double-byte set only when a font's byte named one, and
// whether it does never depends on where the host stopped.
TEST(FontPhaseTest, Biff5CharsetsAndTheAnnouncedSet) {
  FontFields latin;
  FontFields japanese;
  japanese.charset = 128;
  japanese.name =
      "\x82\xA0"
      "A";  // a double-byte character and a letter
  for (uint32_t every : {0u, 1u, 2u}) {
    {
      FilterRun run(Book5({fixture::Codepage(932), Font5(latin), Font5(latin)}),
                    every == 0 ? host::Script{} : StopEvery(every));
      const Phase phase = RunPhase(run, 1424);
      EXPECT_EQ(phase.charset, 0x00030100u) << "no font named a double-byte set; every " << every;
      EXPECT_EQ(run.proc->Work.FontTable[1].Charset, 0x13A40000u);
    }
    FilterRun run(Book5({fixture::Codepage(932), Font5(japanese), Font5(latin), Font5(latin)}),
                  every == 0 ? host::Script{} : StopEvery(every));
    const Phase phase = RunPhase(run, 1424);
    EXPECT_EQ(phase.charset, 0x13A40000u) << "every " << every;
  }
  FilterRun run(Book5({fixture::Codepage(932), Font5(japanese)}));
  RunPhase(run, 1424);
  bool found = false;
  for (const auto& part : run.rec.parts) {
    for (const host::RecordedCall& call : part.calls) {
      if (call.id != kSoFontTableEntryWide) continue;
      found = true;
      EXPECT_EQ(call.units, (std::vector<uint32_t>{0x82A0, 'A'}));
      EXPECT_EQ(call.words[3], 2u) << "two characters";
    }
  }
  EXPECT_TRUE(found);
}

// BIFF2: each FONTCOLOR colours the font just before it, also across the
// number 4 that no font takes; one before any font colours nothing.
TEST(FontPhaseTest, Biff2FontColorsLandInTheFontBeforeThem) {
  Records records{FontColor(9)};
  for (uint16_t i = 0; i < 6; ++i) {
    records.push_back(Font2(static_cast<uint16_t>(200 + i), i == 1 ? 0x01 : 0x02, "F"));
    records.push_back(FontColor(static_cast<uint16_t>(100 + i)));
  }
  FilterRun run(Book2(records));
  const Phase phase = RunPhase(run, 1405);
  EXPECT_EQ(Numbers(phase), (std::vector<std::string>{"entry 0", "entry 1", "entry 2", "entry 3",
                                                      "entry 5", "entry 6", "style 0", "style 1",
                                                      "style 2", "style 3", "style 5", "style 6"}));
  const xl::FontEntry* table = run.proc->Work.FontTable;
  EXPECT_EQ(table[0].ColorIndex, 100);
  EXPECT_EQ(table[1].Weight, 700);
  EXPECT_EQ(table[2].Attributes, xl::kFontItalic);
  EXPECT_EQ(table[3].ColorIndex, 103);
  EXPECT_EQ(table[4].Loaded, 0);
  EXPECT_EQ(table[5].ColorIndex, 104);
  EXPECT_EQ(table[6].ColorIndex, 105);
  EXPECT_EQ(table[6].Height, 205);
  EXPECT_EQ(table[255].ColorIndex, 0) << "nothing before slot 0";
}

// Behind font 255 the slot index wraps: the FONTCOLOR that follows it
// colours slot 255, the font's own.
TEST(FontPhaseTest, Biff2FontColorBehindFont255) {
  Records records;
  for (uint16_t i = 0; i < 255; ++i) records.push_back(Font2(200, 0, "F"));  // fonts 0 to 255
  records.push_back(FontColor(777));
  FilterRun run(Book2(records));
  RunPhase(run, 1405);
  EXPECT_EQ(run.proc->Work.FontTable[255].Number, 255);
  EXPECT_EQ(run.proc->Work.FontTable[255].ColorIndex, 777);
  EXPECT_EQ(run.proc->Data.FontTableEnd, 256);
}

// A lookup refills a slot that holds the other font of its slot and leaves
// a font the file lacks alone; lookups in any order give the record's font.
TEST(FontLookupTest, SharedSlotsAreRefilled) {
  Records fonts;
  for (uint16_t i = 0; i < 300; ++i) {
    FontFields f;
    f.height = static_cast<uint16_t>(20 * (i + 1));
    f.underline = i == 299 ? 0x21 : 0;
    fonts.push_back(Font8(f));
  }
  FilterRun run(Book8(fonts));
  RunPhase(run, 1438);
  XlProc* proc = run.proc;
  // Record k is font k below 4, else k + 1: font n >= 5 is record n - 1, of
  // height 20 n.
  const struct {
    uint32_t font;
    uint16_t height;
  } lookups[] = {{300, 6000}, {260, 5200}, {5, 100}, {261, 5220}, {0, 20}, {256, 5120}, {3, 80}};
  for (const auto& l : lookups) {
    xl::GetFont(l.font, proc);
    const xl::FontEntry& slot = proc->Work.FontTable[l.font & 0xFF];
    EXPECT_EQ(slot.Number, l.font);
    EXPECT_EQ(slot.Height, l.height) << "font " << l.font;
  }
  xl::GetFont(300, proc);
  EXPECT_EQ(proc->Work.FontTable[44].Attributes & 0xF00, 0x100u)
      << "a lookup reads 0x21 as a single underline";
  xl::GetFont(4000, proc);
  EXPECT_EQ(proc->Work.FontTable[4000 & 0xFF].Number, 160)
      << "a font the file lacks leaves the slot";
}

TEST(FontLookupTest, FamilyCodes) {
  const struct {
    uint8_t family;
    uint32_t code;
  } cases[] = {{0, 1},    {1, 2},    {2, 3},    {3, 4},    {4, 5},    {5, 6},    {6, 1},
               {0x10, 2}, {0x20, 3}, {0x30, 4}, {0x40, 5}, {0x50, 6}, {0x22, 1}, {0xFF, 1}};
  for (const auto& c : cases) EXPECT_EQ(xl::FontFamilyCode(c.family), c.code) << int{c.family};
}

// Through the read calls: the step that ends a BIFF8 workbook's font phase
// announces UTF-16 right behind the phase's own calls, however often the
// host stopped the phase.
TEST(FontPhaseTest, TheReadStepAnnouncesThePhasesSet) {
  for (uint32_t every : {0u, 1u}) {
    FilterRun run(Book8({Font8({}), Font8({})}), every == 0 ? host::Script{} : StopEvery(every));
    ASSERT_EQ(run.Open(1438), 0);
    ASSERT_EQ(run.Section(), 0);
    std::vector<std::string> last_step;
    for (int i = 0; i < 20 && run.proc->Data.FontStylesDone == 0; ++i) {
      run.Read();
      last_step = run.CallTrace();
    }
    // The first call behind the font table and the font styles.
    std::string after_fonts;
    bool in_style = false;
    for (const std::string& call : last_step) {
      if (call.rfind("SoOpenTag(2684878876", 0) == 0) in_style = true;
      const bool font_call = in_style || call.rfind("SoFontTableEntry", 0) == 0 ||
                             call == "SoOpenFontTable()" || call == "SoCloseFontTable()" ||
                             call == "SoCheckpoint(11,0)";
      if (call.rfind("SoCloseTag(2684878876", 0) == 0) in_style = false;
      if (!font_call) {
        after_fonts = call;
        break;
      }
    }
    EXPECT_EQ(after_fonts, "SoSetCharset(347078656)") << "every " << every;
  }
}

}  // namespace
