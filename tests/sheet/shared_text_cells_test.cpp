// LABELSST cells as the host receives them: the begin call, the character
// set, the characters and controls of the shared string, the end of the
// text; strings that cross CONTINUE records in every way, the character
// filters and escapes, strings the table does not hold, the link tag.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_formats.h"
#include "tests/support/filter_run.h"
#include "tests/support/grid_run.h"

namespace {

using fixture::Bytes;
using fixture::Cat;
using fixture::Chars8;
using fixture::rec;
using fixture::Records;
using fixture::SstString;
using fixture::U16;
using fixture::U32;
using fixture::U8;
using grid_run::Drive;
using grid_run::InstallKeepers;
using grid_run::Window;
using testing_support::FilterRun;

constexpr uint16_t kContinue = 0x003C;

// A one-row sheet of LABELSST cells of XF 15 naming strings 0, 1, ... (or
// the indexes given) behind these globals.
Bytes Book(const Records& globals, uint32_t cells, std::vector<uint32_t> indexes = {}) {
  if (indexes.empty())
    for (uint32_t i = 0; i < cells; ++i) indexes.push_back(i);
  Records row;
  for (uint16_t c = 0; c < indexes.size(); ++c)
    row.push_back(fixture::LabelSst(0, c, 15, indexes[c]));
  return grid_run::Book({row}, globals);
}

// The cell calls of the first section in short form (grid_run.h, with the
// characters): the window query, the row end and the checkpoints left out.
std::string Cells(FilterRun& run) {
  Drive drive;
  drive.with_chars = true;
  const std::vector<std::string> sections = grid_run::RunFile(run, drive);
  if (sections.empty()) return "<no section>";
  std::string out;
  std::size_t at = 0;
  const std::string& all = sections[0];
  while (at < all.size()) {
    std::size_t end = all.find(' ', at);
    if (end == std::string::npos) end = all.size();
    // A quoted run of characters may hold spaces.
    if (all[at] == '"') end = all.find('"', at + 1) + 1;
    const std::string token = all.substr(at, end - at);
    const char kind = token[0];
    if (kind != 'Q' && kind != 'R' && kind != 'C') out += (out.empty() ? "" : " ") + token;
    at = end + 1;
  }
  return out;
}

std::string CellsOf(const Records& globals, uint32_t cells, std::vector<uint32_t> indexes = {}) {
  const uint16_t last = static_cast<uint16_t>(std::max<std::size_t>(cells, indexes.size()) - 1);
  FilterRun run(Book(globals, cells, indexes), Window(0, last));
  return Cells(run);
}

// ---------------------------------------------------------------------------
// One string per case, hand-made or written by the fixture.

struct StringCase {
  const char* name;
  Records globals;
  std::string cells;
};
void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }

class SharedTextTest : public testing::TestWithParam<StringCase> {};

TEST_P(SharedTextTest, SendsTheStringsCharacters) {
  EXPECT_EQ(CellsOf(GetParam().globals, 1), GetParam().cells);
}

std::u16string Wide(std::initializer_list<char16_t> units) { return std::u16string(units); }

INSTANTIATE_TEST_SUITE_P(
    Strings, SharedTextTest,
    testing::Values(
        StringCase{"tab_between_letters", fixture::Sst({{u"A\tB"}}), "t15 \"A\" X1 \"B\" X13"},
        // Carriage returns and other controls are dropped; a line feed is a control.
        StringCase{"controls",
                   fixture::Sst({{u"a\r\nb\x01"
                                  u"c"}}),
                   "t15 \"a\" X5 \"bc\" X13"},
        StringCase{"empty_string", fixture::Sst({{u""}}), "t15 X13"},
        // 16-bit text is announced as such before its characters.
        StringCase{"wide", fixture::Sst({{u"\u03a9x"}}), "t15 S14b00000 \"<3a9>x\" X13"},
        // Typographic spaces U+2001 to U+200E are dropped, U+2000 and U+200F kept.
        StringCase{"dropped_spaces",
                   fixture::Sst({{Wide({0x2000, 0x2001, 0x200B, 0x200E, 0x200F, 'a'})}}),
                   "t15 S14b00000 \"<2000><200f>a\" X13"},
        // '<' and a 0 byte: the six bytes < 0 A B C D stand for D.
        StringCase{"escaped_character",
                   {fixture::SstRaw(1, Cat({U16(7), U8(0), U8(0x3C), U8(0), Chars8("ABCDE")}))},
                   "t15 \"DE\" X13"},
        // Behind other characters, and reaching into a CONTINUE: the
        // characters before the '<' are sent, then the escape is followed.
        StringCase{"escape_behind_characters",
                   {fixture::SstRaw(1, Cat({U16(10), U8(0), Chars8("ab"), U8(0x3C), U8(0),
                                            Chars8("XYZWcd")}))},
                   "t15 \"abWcd\" X13"},
        StringCase{"escape_across_a_continue",
                   {fixture::SstRaw(1, Cat({U16(9), U8(0), Chars8("ab"), U8(0x3C)})),
                    rec(kContinue, Cat({U8(0), U8(0), Chars8("XYZWc")}))},
                   "t15 \"abWc\" X13"},
        // A 16-bit '<' starts no escape.
        StringCase{"wide_less_than",
                   {fixture::SstRaw(1, Cat({U16(7), U8(1), U16('a'), U16(0x3C), U16(0), U16('X'),
                                            U16('Y'), U16('Z'), U16('W')}))},
                   "t15 S14b00000 \"a<3c>XYZW\" X13"},
        // '<' not followed by a 0 byte is a '<'.
        StringCase{"less_than_kept",
                   {fixture::SstRaw(1, Cat({U16(6), U8(0), Chars8("<ABCDE")}))},
                   "t15 \"<3c>ABCDE\" X13"},
        // The escape needs five characters behind the '<'.
        StringCase{"less_than_near_the_end",
                   {fixture::SstRaw(1, Cat({U16(2), U8(0), Chars8("<A")}))},
                   "t15 \"<3c>A\" X13"},
        StringCase{"backslash_in_a_western_book", fixture::Sst({{u"a\\b"}}), "t15 \"a\\b\" X13"},
        StringCase{"backslash_in_a_japanese_book",
                   fixture::Join({{fixture::Codepage(932)}, fixture::Sst({{u"a\\b"}})}),
                   "t15 \"a<a5>b\" X13"},
        // 10 characters, the last 4 in a CONTINUE whose option byte makes
        // them 16-bit: the set is named again where the width changes.
        StringCase{"continued_wide",
                   {fixture::SstRaw(1, Cat({U16(10), U8(0), Chars8("abcdef")})),
                    rec(kContinue, Cat({U8(1), U16('g'), U16(0x3A9), U16('i'), U16('j')}))},
                   "t15 \"abcdef\" S14b00000 \"g<3a9>ij\" X13"},
        // 16-bit characters going on as 8-bit ones: no new set is needed.
        StringCase{"continued_narrow",
                   {fixture::SstRaw(1, Cat({U16(3), U8(1), U16(0x3A9)})),
                    rec(kContinue, Cat({U8(0), Chars8("bc")}))},
                   "t15 S14b00000 \"<3a9>bc\" X13"},
        // Rich text whose characters and runs both cross into a CONTINUE:
        // the runs are read apart from the characters.
        StringCase{"rich_across_a_continue",
                   {fixture::SstRaw(1, Cat({U16(5), U8(0x08), U16(2), Chars8("abc")})),
                    rec(kContinue, Cat({U8(0), Chars8("de"), U16(0), U16(5)})),
                    rec(kContinue, Cat({U16(3), U16(6)}))},
                   "t15 \"abcde\" X13"},
        // A run cut in two by a record boundary.
        StringCase{"run_cut_by_a_boundary",
                   {fixture::SstRaw(1, Cat({U16(2), U8(0x08), U16(1), Chars8("ab"), U16(1)})),
                    rec(kContinue, U16(5))},
                   "t15 \"ab\" X13"},
        // Far-East extension data behind rich runs.
        StringCase{"extension_block",
                   {fixture::SstRaw(1, Cat({U16(2), U8(0x0C), U16(1), U32(6), Chars8("ab"), U16(1),
                                            U16(5), Bytes(6, 0xEE)}))},
                   "t15 \"ab\" X13"}),
    [](const testing::TestParamInfo<StringCase>& param) { return std::string(param.param.name); });

// A string whose characters run through CONTINUE records that hold none of
// them (one holding only its option byte, an empty one, one whose last byte
// is half a 16-bit character) goes on in the record behind them, and the
// string after it is read where it lies.
struct GapCase {
  const char* name;
  Records gap;
  Bytes rest;  // the last CONTINUE up to the next string: option byte, characters
  std::string cells;
};
void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class SharedTextGapTest : public testing::TestWithParam<GapCase> {};

TEST_P(SharedTextGapTest, TheStringGoesOnBehindTheGap) {
  const GapCase& c = GetParam();
  Records table = {fixture::SstRaw(2, Cat({U16(6), U8(0), Chars8("ab")}))};
  table.insert(table.end(), c.gap.begin(), c.gap.end());
  table.push_back(rec(kContinue, Cat({c.rest, U16(2), U8(0), Chars8("xy")})));
  EXPECT_EQ(CellsOf(table, 2), c.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, SharedTextGapTest,
    testing::Values(
        GapCase{"option_byte_only",
                {rec(kContinue, U8(1)), rec(kContinue, Cat({U8(1), U16('c'), U16('d')}))},
                Cat({U8(1), U16('e'), U16(0x3A9)}),
                "t15 \"ab\" S14b00000 \"cde<3a9>\" X13 t15 \"xy\" X13"},
        GapCase{"empty_and_option_byte_only",
                {rec(kContinue), rec(kContinue, U8(0))},
                Cat({U8(0), Chars8("cdef")}),
                "t15 \"abcdef\" X13 t15 \"xy\" X13"},
        GapCase{"empty_and_a_stray_byte",
                {rec(kContinue), rec(kContinue, Cat({U8(1), U16('c'), U16('d'), U8('z')}))},
                Cat({U8(0), Chars8("ef")}),
                "t15 \"ab\" S14b00000 \"cdef\" X13 t15 \"xy\" X13"}),
    [](const testing::TestParamInfo<GapCase>& param) { return std::string(param.param.name); });

// Two strings on either side of a record boundary, or in one record: a
// plain string that lies whole in its record is sent straight from the
// table, and the strings around it come out as they do when walked.
TEST(SharedTextCellsTest, StringsAroundARecordBoundaryComeOutTheSame) {
  struct Case {
    const char* name;
    Records table;
    std::string cells;
  };
  const Case cases[] = {
      {"plain_ending_at_the_boundary",
       {fixture::SstRaw(2, Cat({U16(3), U8(0), Chars8("abc")})),
        rec(kContinue, Cat({U16(2), U8(0), Chars8("de")}))},
       "t15 \"abc\" X13 t15 \"de\" X13"},
      {"wide_on_both_sides",
       {fixture::SstRaw(2, Cat({U16(2), U8(1), U16(0x3A9), U16('b')})),
        rec(kContinue, Cat({U16(1), U8(1), U16(0x3B1)}))},
       "t15 S14b00000 \"<3a9>b\" X13 t15 S14b00000 \"<3b1>\" X13"},
      {"rich_then_plain",
       {fixture::SstRaw(2, Cat({U16(2), U8(0x08), U16(1), Chars8("ab"), U16(0), U16(5)})),
        rec(kContinue, Cat({U16(2), U8(0), Chars8("cd")}))},
       "t15 \"ab\" X13 t15 \"cd\" X13"},
      {"plain_then_rich_across",
       {fixture::SstRaw(2,
                        Cat({U16(2), U8(0), Chars8("ab"), U16(3), U8(0x08), U16(1), Chars8("c")})),
        rec(kContinue, Cat({U8(0), Chars8("de"), U16(0), U16(5)}))},
       "t15 \"ab\" X13 t15 \"cde\" X13"},
      // The characters of a plain string go on in the CONTINUE: walked.
      {"plain_across_the_boundary",
       {fixture::SstRaw(2, Cat({U16(4), U8(0), Chars8("ab")})),
        rec(kContinue, Cat({U8(0), Chars8("cd"), U16(1), U8(0), Chars8("e")}))},
       "t15 \"abcd\" X13 t15 \"e\" X13"},
      // An escape near a string's end takes the byte behind its characters
      // (here the next string's count, 1: a control, dropped).
      {"escape_reaching_past_the_characters",
       {fixture::SstRaw(2, Cat({U16(5), U8(0), U8(0x3C), U8(0), Chars8("AB"), Chars8("C"), U16(1),
                                U8(0), Chars8("x")}))},
       "t15 X13 t15 \"x\" X13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CellsOf(c.table, 2), c.cells);
  }
}

// Long strings spread over several CONTINUE records, with width changes,
// runs and extension blocks, among strings that follow them: every string
// comes out whole and in order.
TEST(SharedTextCellsTest, StringsOverManyContinuesComeOutWhole) {
  std::vector<SstString> strings;
  std::u16string mixed;
  for (int i = 0; i < 9000; ++i)
    mixed += static_cast<char16_t>(i % 3 == 0 ? 0x4E00 + i % 500 : u'a' + i % 26);
  strings.push_back({mixed});
  strings.push_back(
      {std::u16string(20000, u'q'), false, {{0, 1}, {9000, 2}, {19999, 3}}, Bytes(9000, 0xEE)});
  SstString narrowing{std::u16string(1, u'\u03a9').append(12000, u'z')};
  narrowing.narrow_after_split = true;
  strings.push_back(narrowing);
  strings.push_back({u"last"});
  const Records table = fixture::Sst(strings);
  ASSERT_GE(table.size(), 8u);
  FilterRun run(Book(table, 4), Window(0, 3));
  Drive drive;
  drive.with_chars = true;
  InstallKeepers(run);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  std::vector<std::u16string> texts;
  bool in_text = false;
  for (int read = 0; read < 100; ++read) {
    const int32_t result = run.Read();
    for (const host::RecordedCall& call : run.Calls()) {
      if (call.id == kSoBeginTextCell) {
        texts.emplace_back();
        in_text = true;
      } else if (in_text && call.id == kSoEmitChar) {
        for (uint32_t unit : call.units) texts.back() += static_cast<char16_t>(unit);
      } else if (call.id == kSoEmitControl && call.words[0] == 13) {
        in_text = false;
      }
    }
    if (result != 0) break;
  }
  ASSERT_EQ(texts.size(), strings.size());
  for (std::size_t i = 0; i < strings.size(); ++i)
    EXPECT_TRUE(texts[i] == strings[i].text)
        << "string " << i << ": " << texts[i].size() << " characters";
}

// A string index beyond the table, and strings behind the damage of a
// truncated table, give empty cells with the cell's style; the strings
// before the damage are sent.
TEST(SharedTextCellsTest, StringsTheTableDoesNotHoldAreEmptyCells) {
  EXPECT_EQ(CellsOf(fixture::Sst({{u"ab"}, {u"c"}}), 0, {1, 2, 0, 0xFFFFFFFF}),
            "t15 \"c\" X13 E15 t15 \"ab\" X13 E15");
  // The second string's characters run off the end of the record.
  EXPECT_EQ(
      CellsOf({fixture::SstRaw(2, Cat({U16(2), U8(0), Chars8("ab"), U16(9), U8(0), Chars8("cd")}))},
              2),
      "t15 \"ab\" X13 E15");
}

// A count of 65535 sends no character: the text is only the end control.
TEST(SharedTextCellsTest, ACountOf65535SendsNoCharacter) {
  EXPECT_EQ(CellsOf(fixture::Sst({{std::u16string(0xFFFF, u'k')}, {u"x"}}), 2),
            "t15 X13 t15 \"x\" X13");
}

// A LABELSST at the top-left cell of a hyperlink range is wrapped in the
// hyperlinked-cell tag, which closes behind the end of its text.
TEST(SharedTextCellsTest, TheTopLeftCellOfALinkIsTagged) {
  FilterRun run(Book(fixture::Sst({{u"ab"}, {u"c"}}), 2), Window(0, 1));
  InstallKeepers(run);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  xl::RowCacheEntry entry{};
  entry.Sheet = run.proc->Data.SheetNumber;
  entry.Row = 0xFFFFFFFF;
  entry.RangeFirstRow = 0;
  entry.RangeFirstColumn = 1;
  entry.RangeLastRow = 3;
  entry.RangeLastColumn = 1;
  const uint32_t info[3] = {0, 77, 0xFFFFFFFF};
  std::memcpy(entry.LinkRecord, info, sizeof info);
  xl::AddToRowCache(&entry, 1, run.proc);
  run.proc->Data.RowCacheHasLinks = 1;
  std::string all;
  for (const grid_run::ContentRead& read : grid_run::ReadSection(run, false, true))
    all += (all.empty() ? "" : " ") + grid_run::Text(read.tokens);
  EXPECT_EQ(all, "Q0-1 t15 \"ab\" X13 C4 t15 TAG77 \"c\" X13 /TAG R255 C4 C2");
}

// A rich string selects the font of each run before the run's first
// character: the font, its size, its attributes, its colour and the set of
// the characters that follow (UTF-16 here: every font of a BIFF8 workbook).
// Fonts 5 and 6 are the fifth and sixth FONT records (no font is number 4).
TEST(SharedTextCellsTest, RunsSelectTheirFontsBeforeTheirFirstCharacter) {
  Records globals;
  for (uint16_t height : {200, 220, 240, 260, 280, 300})
    globals.push_back(fixture::Font8(u"Arial", height, height == 300));
  const Records table = fixture::Sst({{u"abcdef", false, {{0, 5}, {3, 6}}}});
  globals.insert(globals.end(), table.begin(), table.end());
  FilterRun run(Book(globals, 1), Window(0, 0));
  std::string selections;
  const std::string attributes_off =
      "SoSetAttribute(8,2,0,0) SoSetAttribute(8,3,0,0) SoSetAttribute(8,12,0,0) "
      "SoSetAttribute(8,10,0,0) SoSetAttribute(8,11,0,0) SoSetAttribute(8,7,0,0) "
      "SoSetAttribute(8,8,0,0) SoSetAttribute(8,4,0,0) SoSetAttribute(8,5,0,0)";
  const std::string bold = "SoSetAttribute(8,2,1,0)" +
                           attributes_off.substr(std::string("SoSetAttribute(8,2,0,0)").size());
  const std::string black = "SoSetTextColor(1," + std::to_string(0x02000000) + ")";
  EXPECT_EQ(Cells(run), "t15 SoSetFont(5) SoSetFontSize(28) " + attributes_off + " " + black +
                            " S14b00000 \"abc\" SoSetFont(6) SoSetFontSize(30) " + bold + " " +
                            black + " S14b00000 \"def\" X13");
}

// An empty CONTINUE inside the table, between the runs of a rich string or
// between two strings, neither ends the table nor moves what follows: the
// second run (font 1 from the third character) is read behind it, and so is
// the next string.
TEST(SharedTextCellsTest, AnEmptyContinueInsideTheTableIsPassedOver) {
  Records globals = {fixture::Font8(u"Arial"), fixture::Font8(u"Mono", 300)};
  const Records table = {
      fixture::SstRaw(2, Cat({U16(4), U8(0x08), U16(2), Chars8("abcd"), U16(0), U16(0)})),
      rec(kContinue), rec(kContinue, Cat({U16(2), U16(1)})), rec(kContinue),
      rec(kContinue, Cat({U16(2), U8(0), Chars8("xy")}))};
  globals.insert(globals.end(), table.begin(), table.end());
  const std::string cells = CellsOf(globals, 2);
  EXPECT_NE(cells.find("\"ab\" SoSetFont(1) SoSetFontSize(30)"), std::string::npos) << cells;
  EXPECT_NE(cells.find("\"cd\" X13 t15"), std::string::npos) << cells;
  EXPECT_EQ(cells.substr(cells.rfind(' ', cells.size() - 5) + 1), "\"xy\" X13") << cells;
}

// Rich strings: the characters between two runs' starts that lie in one
// record go out as one stretch, the rest a character at a time; both give
// what a walk character by character gives. Fonts 0 and 1 are named as
// SoSetFont(n), their size, attributes and colour left out.
TEST(SharedTextCellsTest, RichStringsComeOutAsWalked) {
  struct Case {
    const char* name;
    Records table;
    std::string cells;
  };
  const Case cases[] = {
      // The escape at the third character takes six bytes and steps over
      // the start of the run at 4: its font is selected before the 'c'.
      {"escape_over_a_run_start",
       {fixture::SstRaw(
           1, Cat({U16(10), U8(0x08), U16(3), Chars8("ab"), U8(0x3C), U8(0), Chars8("XYZWcd"),
                   U16(0), U16(0), U16(4), U16(1), U16(9), U16(0)}))},
       "t15 SoSetFont(0) S14b00000 \"abW\" SoSetFont(1) S14b00000 \"c\" SoSetFont(0) S14b00000 "
       "\"d\" X13"},
      // A '<' that starts no escape inside a run, and controls in a
      // stretch: tab and line feed become controls, the carriage return
      // is dropped.
      {"less_than_and_controls_in_a_run",
       {fixture::SstRaw(1, Cat({U16(8), U8(0x08), U16(1), Chars8("a<b\tc\r\nd"), U16(1), U16(1)}))},
       "t15 \"a\" SoSetFont(1) S14b00000 \"<3c>b\" X1 \"c\" X5 \"d\" X13"},
      // Characters going on 16-bit in a CONTINUE, a run starting at the
      // first of them and one at the second.
      {"runs_at_a_width_change",
       {fixture::SstRaw(1, Cat({U16(5), U8(0x08), U16(2), Chars8("abc")})),
        rec(kContinue, Cat({U8(1), U16(0x3A9), U16('e'), U16(3), U16(1), U16(4), U16(0)}))},
       "t15 \"abc\" SoSetFont(1) S14b00000 S14b00000 \"<3a9>\" SoSetFont(0) S14b00000 \"e\" "
       "X13"},
      // A run whose start lies before the one read last is selected at
      // once, behind it.
      {"runs_out_of_order",
       {fixture::SstRaw(
           1, Cat({U16(6), U8(0x08), U16(2), Chars8("abcdef"), U16(3), U16(1), U16(1), U16(0)}))},
       "t15 \"abc\" SoSetFont(1) S14b00000 SoSetFont(0) S14b00000 \"def\" X13"},
      // 16-bit characters in runs, a dropped space among them.
      {"wide_runs_with_a_dropped_space",
       {fixture::SstRaw(1, Cat({U16(4), U8(0x09), U16(2), U16('a'), U16(0x2003), U16(0x3A9),
                                U16('b'), U16(0), U16(1), U16(2), U16(0)}))},
       "t15 S14b00000 SoSetFont(1) S14b00000 \"a\" SoSetFont(0) S14b00000 \"<3a9>b\" X13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Records globals = {fixture::Font8(u"Arial"), fixture::Font8(u"Mono", 300)};
    globals.insert(globals.end(), c.table.begin(), c.table.end());
    std::string kept;
    std::istringstream tokens(CellsOf(globals, 1));
    for (std::string token; tokens >> token;) {
      if (token.starts_with("SoSetFontSize(") || token.starts_with("SoSetAttribute(") ||
          token.starts_with("SoSetTextColor(")) {
        continue;
      }
      kept += (kept.empty() ? "" : " ") + token;
    }
    EXPECT_EQ(kept, c.cells);
  }
}

}  // namespace
