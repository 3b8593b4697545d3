// The shared string table: buffering the SST and its CONTINUE records,
// indexing strings whose characters, runs and extension data cross any number
// of record boundaries, damaged and truncated tables, and the bounded getters.
#include "filter/frame/base/shared_strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filter/frame/base/open_state.h"
#include "filter/frame/base/xl_proc.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/filter_run.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::Chars8;
using fixture::Fill;
using fixture::kCountStrings;
using fixture::rec;
using fixture::Records;
using fixture::SstString;
using fixture::U16;
using fixture::U32;
using fixture::U8;
using testing_support::FilterRun;

constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kDateMode = 0x0022;

// A BIFF8 workbook: the table's records, a DATEMODE record that the globals
// pass can only see when the table left the reader where it found it, one
// worksheet with a number cell.
std::unique_ptr<FilterRun> OpenWithTable(const Records& table) {
  Records records{fixture::Bof(Biff::k8, BofType::kGlobals)};
  records.insert(records.end(), table.begin(), table.end());
  records.push_back(rec(kDateMode, U16(1)));
  records.push_back(fixture::BoundSheet(Biff::k8, u"S"));
  records.push_back(fixture::Eof());
  const Records sheet =
      fixture::Substream(Biff::k8, BofType::kWorksheet, {fixture::Number(2, 3, 15, 1.0)});
  records.insert(records.end(), sheet.begin(), sheet.end());
  auto run = std::make_unique<FilterRun>(fixture::Stream(records));
  EXPECT_EQ(run->Open(1438), 0);
  EXPECT_EQ(run->proc->Work.Date1904, 1) << "the globals pass went on behind the table";
  return run;
}

struct Entry {
  uint32_t offset;
  uint32_t segment_end;
  uint16_t continued;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> IndexOf(const XlProc& proc) {
  std::vector<Entry> out;
  for (uint32_t i = 0; i < proc.Work.SstCount; ++i) {
    xl::XlSstIndexEntry e{};
    if (!xl::SstLocate(i, &e, &proc)) break;
    out.push_back({e.Offset, e.SegmentEnd, e.Continued});
  }
  return out;
}

// String `index` read back through the index, the getters and the walk
// helpers the way a text reader reads it; "<none>" when the index does not
// hold it, "<spent>" when a read ran off the buffer.
std::u16string ReadBack(uint32_t index, const XlProc* proc) {
  xl::XlSstIndexEntry entry{};
  if (!xl::SstLocate(index, &entry, proc)) return u"<none>";
  xl::SstWalk walk{entry.Offset, entry.SegmentEnd};
  const uint16_t count = xl::XlSSTGetInt(&walk.cursor, proc);
  uint8_t options = xl::XlSSTGetByte(&walk.cursor, proc);
  if ((options & 0x08) != 0) xl::XlSSTGetInt(&walk.cursor, proc);
  if ((options & 0x04) != 0) xl::XlSSTGetLong(&walk.cursor, proc);
  std::u16string text;
  for (uint32_t i = 0; i < count; ++i) {
    if (!xl::SstHoldsCharacter(walk, options) && !xl::SstContinueCharacters(&walk, &options, proc))
      return u"<spent>";
    text += static_cast<char16_t>((options & 0x01) != 0 ? xl::XlSSTGetInt(&walk.cursor, proc)
                                                        : xl::XlSSTGetByte(&walk.cursor, proc));
  }
  if (xl::SstCursorSpent(walk.cursor)) return u"<spent>";
  return text;
}

std::vector<std::pair<uint16_t, uint16_t>> Runs(size_t n) {
  std::vector<std::pair<uint16_t, uint16_t>> runs;
  for (size_t i = 0; i < n; ++i)
    runs.emplace_back(static_cast<uint16_t>(i), static_cast<uint16_t>(5 + i));
  return runs;
}

// ---------------------------------------------------------------------------
// Whole tables written by the fixture, split at small record limits. The
// expected offsets count the first segment's bytes (the limit less the SST's
// two counts) and 4 header bytes for each CONTINUE.

struct SplitCase {
  const char* name;
  std::vector<SstString> strings;
  size_t limit;
  uint32_t buffer_length;
  std::vector<Entry> index;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitTableTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTableTest, IndexesEveryStringAcrossItsBoundaries) {
  const SplitCase& c = GetParam();
  auto run = OpenWithTable(fixture::Sst(c.strings, kCountStrings, c.limit));
  const XlProc& p = *run->proc;
  EXPECT_EQ(p.Work.SstDamaged, 0);
  EXPECT_EQ(p.Work.SstBufferLength, c.buffer_length);
  EXPECT_EQ(p.Work.SstCount, c.strings.size());
  EXPECT_EQ(IndexOf(p), c.index);
  for (uint32_t i = 0; i < c.strings.size(); ++i)
    EXPECT_EQ(ReadBack(i, run->proc), c.strings[i].text) << "string " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SplitTableTest,
    testing::Values(
        // Everything in the SST record; the BOUNDSHEET behind it is not appended.
        SplitCase{"all_in_the_sst",
                  {{u"abc"}, {u"de"}},
                  fixture::kMaxData8,
                  11,
                  {{0, 11, 0}, {6, 11, 0}}},
        // 8 data bytes: header and abcde, then CONTINUE: option byte, fgh, then xy.
        SplitCase{"chars_split_once", {{u"abcdefgh"}, {u"xy"}}, 16, 21, {{0, 8, 3}, {16, 21, 0}}},
        // 9 data bytes hold three 16-bit characters; four follow behind an option byte 01.
        SplitCase{"wide_split_after_three",
                  {{u"\u03a9bcdefg"}, {u"xy"}},
                  17,
                  27,
                  {{0, 9, 4}, {22, 27, 0}}},
        // Two 16-bit characters in the SST (one byte left unused), then 15 and 14
        // 8-bit characters in two CONTINUEs, each behind an option byte 00; z
        // starts a fourth record.
        SplitCase{"wide_then_narrow_over_two_continues",
                  {{u"\u03a9" + std::u16string(30, u'b'), false, {}, {}, true}, {u"z"}},
                  16,
                  54,
                  {{0, 7, 29}, {50, 54, 0}}},
        // abcde ends the SST exactly: xy starts the CONTINUE, with no option byte.
        SplitCase{"string_ends_at_the_record_end",
                  {{u"abcde"}, {u"xy"}},
                  16,
                  17,
                  {{0, 8, 0}, {12, 17, 0}}},
        // The continued characters fill their CONTINUE exactly: xy opens the next.
        SplitCase{"continued_chars_end_at_the_record_end",
                  {{u"abcdefghijklmnopqrst"}, {u"xy"}},
                  16,
                  37,
                  {{0, 8, 15}, {32, 37, 0}}},
        // abcd and one run in the SST, two runs in the CONTINUE, then xy.
        SplitCase{"runs_cross_not_chars",
                  {{u"abcd", false, {{0, 5}, {2, 6}, {3, 7}}}, {u"xy"}},
                  24,
                  30,
                  {{0, 13, 0}, {25, 30, 0}}},
        // Six runs: none in the SST, four in one CONTINUE, two in the next, then xy.
        SplitCase{"runs_over_two_continues",
                  {{u"ab", false, Runs(6)}, {u"xy"}},
                  16,
                  44,
                  {{0, 7, 0}, {39, 44, 0}}},
        // abc in the SST, defgh and both runs in the CONTINUE, xy in a third record.
        SplitCase{"chars_and_runs_cross",
                  {{u"abcdefgh", false, {{0, 1}, {4, 2}}}, {u"xy"}},
                  16,
                  35,
                  {{0, 8, 5}, {30, 35, 0}}},
        // Far-East extension data: a in the SST, b and 14 extension bytes in the
        // first CONTINUE, 16 more in the second, xy in a third.
        SplitCase{"extension_over_two_continues",
                  {{u"ab", false, {}, Fill(30, 0xEE)}, {u"xy"}},
                  16,
                  57,
                  {{0, 8, 1}, {52, 57, 0}}}),
    [](const testing::TestParamInfo<SplitCase>& param) { return std::string(param.param.name); });

// A large table at the real record limit: strings of every kind land on the
// boundaries in every way, and every one reads back whole.
TEST(SharedStringsTest, LargeMixedTableReadsBackWhole) {
  std::vector<SstString> strings;
  for (uint32_t i = 0; i < 3000; ++i) {
    SstString s;
    const size_t length = (i * 37) % 301;
    for (size_t k = 0; k < length; ++k) s.text += static_cast<char16_t>(u'a' + (i + k) % 26);
    if (i % 3 == 0) s.text += u'\u03a9';
    if (i % 5 == 0) s.runs = Runs(1 + i % 9);
    if (i % 7 == 0) s.ext = Fill(i % 50, 0xAB);
    s.narrow_after_split = i % 2 == 0;
    strings.push_back(std::move(s));
  }
  const Records table = fixture::Sst(strings);
  ASSERT_GT(table.size(), 30u) << "the table spans many CONTINUE records";
  auto run = OpenWithTable(table);
  EXPECT_EQ(run->proc->Work.SstDamaged, 0);
  ASSERT_EQ(run->proc->Work.SstCount, strings.size());
  for (uint32_t i = 0; i < strings.size(); ++i)
    ASSERT_EQ(ReadBack(i, run->proc), strings[i].text) << "string " << i;
  EXPECT_EQ(ReadBack(3000, run->proc), u"<none>");
}

// More strings than a 16-bit number counts, each its own text, over some
// seventy CONTINUE records: every string is found in its own segment from its
// offset alone, the last ones too.
TEST(SharedStringsTest, TableOfMoreThan65536StringsReadsBackWhole) {
  constexpr uint32_t kStrings = 70000;
  std::vector<SstString> strings;
  for (uint32_t i = 0; i < kStrings; ++i) {
    SstString s;
    for (const char c : std::to_string(i)) s.text += static_cast<char16_t>(c);
    if (i % 11 == 0) s.text += u'\u03a9';
    strings.push_back(std::move(s));
  }
  const Records table = fixture::Sst(strings);
  ASSERT_GT(table.size(), 50u) << "the table spans many CONTINUE records";
  auto run = OpenWithTable(table);
  EXPECT_EQ(run->proc->Work.SstDamaged, 0);
  ASSERT_EQ(run->proc->Work.SstCount, kStrings);
  const std::vector<Entry> index = IndexOf(*run->proc);
  ASSERT_EQ(index.size(), kStrings);
  uint32_t split = 0;
  for (uint32_t i = 0; i < kStrings; ++i) {
    ASSERT_LT(index[i].offset, index[i].segment_end) << "string " << i;
    if (i > 0) {
      ASSERT_GT(index[i].offset, index[i - 1].offset) << "string " << i;
    }
    split += index[i].continued > 0 ? 1 : 0;
    ASSERT_EQ(ReadBack(i, run->proc), strings[i].text) << "string " << i;
  }
  EXPECT_GT(split, 0u) << "some strings go on in the next record";
  EXPECT_EQ(ReadBack(kStrings, run->proc), u"<none>");
}

// ---------------------------------------------------------------------------
// Hand-made tables.

// An 8-bit string that goes on in 16 bits: the option byte of the CONTINUE
// sets the width, so q is found behind the two 16-bit characters.
TEST(SharedStringsTest, ContinueOptionByteSwitchesToWideCharacters) {
  auto run = OpenWithTable(
      {fixture::SstRaw(2, Cat({U16(4), U8(0), Chars8("ab")})),
       rec(kContinue, Cat({U8(1), U16('c'), U16(0x03A9), U16(1), U8(0), Chars8("q")}))});
  EXPECT_EQ(run->proc->Work.SstDamaged, 0);
  EXPECT_EQ(run->proc->Work.SstBufferLength, 18u);
  EXPECT_EQ(IndexOf(*run->proc), (std::vector<Entry>{{0, 5, 2}, {14, 18, 0}}));
  EXPECT_EQ(ReadBack(0, run->proc), u"abc\u03a9");
  EXPECT_EQ(ReadBack(1, run->proc), u"q");
}

// An empty CONTINUE inside a string's characters carries no option byte: the
// characters go on behind the option byte of the next CONTINUE.
TEST(SharedStringsTest, EmptyContinueInsideTheCharactersIsPassed) {
  auto run =
      OpenWithTable({fixture::SstRaw(2, Cat({U16(4), U8(0), Chars8("ab")})), rec(kContinue),
                     rec(kContinue, Cat({U8(0), Chars8("cd"), U16(1), U8(0), Chars8("q")}))});
  EXPECT_EQ(run->proc->Work.SstBufferLength, 20u);
  EXPECT_EQ(IndexOf(*run->proc), (std::vector<Entry>{{0, 5, 2}, {16, 20, 0}}));
  EXPECT_EQ(ReadBack(0, run->proc), u"abcd");
  EXPECT_EQ(ReadBack(1, run->proc), u"q");
}

// Segments that hold none of a string's characters: an empty CONTINUE, one
// holding only its option byte, a stray byte too short for a 16-bit
// character. The characters go on in the next record that holds one, and the
// string behind them (q) is found where it lies.
struct GapCase {
  const char* name;
  Records table;
  uint32_t buffer_length;
  std::vector<Entry> index;
  std::u16string first;
};
void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class CharacterGapTest : public testing::TestWithParam<GapCase> {};

TEST_P(CharacterGapTest, CharactersGoOnBehindTheGap) {
  const GapCase& c = GetParam();
  auto run = OpenWithTable(c.table);
  EXPECT_EQ(run->proc->Work.SstDamaged, 0);
  EXPECT_EQ(run->proc->Work.SstBufferLength, c.buffer_length);
  EXPECT_EQ(IndexOf(*run->proc), c.index);
  EXPECT_EQ(ReadBack(0, run->proc), c.first);
  EXPECT_EQ(ReadBack(1, run->proc), u"q");
}

const Bytes kAbOfFour = Cat({U16(4), U8(0), Chars8("ab")});
const Bytes kQ = Cat({U16(1), U8(0), Chars8("q")});

INSTANTIATE_TEST_SUITE_P(
    Tables, CharacterGapTest,
    testing::Values(GapCase{"option_byte_only",
                            {fixture::SstRaw(2, kAbOfFour), rec(kContinue, U8(1)),
                             rec(kContinue, Cat({U8(1), U16('c'), U16(0x3A9), kQ}))},
                            23,
                            {{0, 5, 2}, {19, 23, 0}},
                            u"abc\u03a9"},
                    GapCase{"empty_then_option_byte_only",
                            {fixture::SstRaw(2, kAbOfFour), rec(kContinue), rec(kContinue, U8(0)),
                             rec(kContinue, Cat({U8(0), Chars8("cd"), kQ}))},
                            25,
                            {{0, 5, 2}, {21, 25, 0}},
                            u"abcd"},
                    // The last byte of the middle CONTINUE is half a 16-bit character.
                    GapCase{"stray_byte_behind_a_character",
                            {fixture::SstRaw(2, kAbOfFour),
                             rec(kContinue, Cat({U8(1), U16('c'), U8('x')})),
                             rec(kContinue, Cat({U8(1), U16('d'), kQ}))},
                            24,
                            {{0, 5, 2}, {20, 24, 0}},
                            u"abcd"},
                    GapCase{"option_byte_and_a_stray_byte",
                            {fixture::SstRaw(2, kAbOfFour), rec(kContinue, Cat({U8(1), U8('x')})),
                             rec(kContinue, Cat({U8(0), Chars8("cd"), kQ}))},
                            22,
                            {{0, 5, 2}, {18, 22, 0}},
                            u"abcd"},
                    // The SST record ends in the first byte of a 16-bit character.
                    GapCase{"stray_byte_in_the_sst",
                            {fixture::SstRaw(2, Cat({U16(2), U8(1), U8('x')})),
                             rec(kContinue, Cat({U8(0), Chars8("AB"), kQ}))},
                            15,
                            {{0, 4, 2}, {11, 15, 0}},
                            u"AB"}),
    [](const testing::TestParamInfo<GapCase>& param) { return std::string(param.param.name); });

// A short, truncated or inconsistent table keeps the strings before the
// damage; SstCount ends as their number, whatever the record declared.
struct DamageCase {
  const char* name;
  Records table;
  uint32_t buffer_length;
  std::vector<Entry> index;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedTableTest : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedTableTest, IndexesOnlyWholeStrings) {
  const DamageCase& c = GetParam();
  auto run = OpenWithTable(c.table);
  const XlProc& p = *run->proc;
  EXPECT_EQ(p.Work.SstDamaged, 0);
  EXPECT_EQ(p.Work.SstCount, c.index.size());
  EXPECT_EQ(p.Work.SstBufferLength, c.buffer_length);
  EXPECT_EQ(IndexOf(p), c.index);
  xl::XlSstIndexEntry past{};
  EXPECT_FALSE(xl::SstLocate(static_cast<uint32_t>(c.index.size()), &past, run->proc))
      << "a string the index does not hold is found missing";
}

const Bytes kAbcDe = Cat({U16(3), U8(0), Chars8("abc"), U16(2), U8(0), Chars8("de")});

INSTANTIATE_TEST_SUITE_P(
    Tables, DamagedTableTest,
    testing::Values(
        DamageCase{"count_larger_than_strings",
                   {fixture::SstRaw(3, kAbcDe)},
                   11,
                   {{0, 11, 0}, {6, 11, 0}}},
        DamageCase{"count_smaller_than_strings", {fixture::SstRaw(1, kAbcDe)}, 11, {{0, 11, 0}}},
        // 0xFFFFFFFF strings cannot fit 6 bytes: the count is cut to 2 and the
        // index stays small.
        DamageCase{"hostile_count",
                   {fixture::SstRaw(0xFFFFFFFF, Cat({U16(3), U8(0), Chars8("abc")}))},
                   6,
                   {{0, 6, 0}}},
        DamageCase{"empty_table", {fixture::SstRaw(0, {})}, 0, {}},
        DamageCase{"count_without_strings", {fixture::SstRaw(2, {})}, 0, {}},
        // The second string's characters run off the end; no CONTINUE follows.
        DamageCase{
            "truncated_in_the_characters",
            {fixture::SstRaw(2, Cat({U16(3), U8(0), Chars8("abc"), U16(5), U8(0), Chars8("de")}))},
            11,
            {{0, 11, 0}}},
        // Three runs announced, one present.
        DamageCase{
            "truncated_in_the_runs",
            {fixture::SstRaw(1, Cat({U16(1), U8(0x08), U16(3), Chars8("a"), U16(0), U16(1)}))},
            10,
            {}},
        // Extension data announced beyond the buffer.
        DamageCase{"truncated_in_the_extension",
                   {fixture::SstRaw(1, Cat({U16(1), U8(0x04), U32(0xFFFFFFF0), Chars8("a")}))},
                   8,
                   {}},
        // The character count alone ends the SST record.
        DamageCase{"header_split_by_a_boundary",
                   {fixture::SstRaw(1, U16(5)), rec(kContinue, Cat({U8(0), Chars8("abcde")}))},
                   12,
                   {}},
        // A CONTINUE holding only the option byte is followed by no record
        // that carries the characters on.
        DamageCase{"characters_beyond_the_last_continue",
                   {fixture::SstRaw(1, Cat({U16(3), U8(0), Chars8("a")})),
                    rec(kContinue, Cat({U8(0), Chars8("b")}))},
                   10,
                   {}},
        // SST, CONTINUE, another record, CONTINUE: the chain ends at the other
        // record, so hij, whose i and j lie in the last CONTINUE, is cut.
        DamageCase{
            "chain_interrupted_by_another_record",
            {fixture::SstRaw(3, Cat({U16(3), U8(0), Chars8("abc"), U16(4), U8(0), Chars8("de")})),
             rec(kContinue, Cat({U8(0), Chars8("fg"), U16(3), U8(0), Chars8("h")})),
             rec(0x0042, U16(1252)), rec(kContinue, Cat({U8(0), Chars8("ij")}))},
            22,
            {{0, 11, 0}, {6, 11, 2}}}),
    [](const testing::TestParamInfo<DamageCase>& param) { return std::string(param.param.name); });

// A table holding fewer strings than it declares does not stop the file.
TEST(SharedStringsTest, ShortTableIsReadOn) {
  auto run = OpenWithTable({fixture::SstRaw(3, kAbcDe)});
  ASSERT_EQ(run->Section(), 0);
  EXPECT_NE(run->Read(), -2);
  for (const std::string& call : run->CallTrace()) EXPECT_NE(call, "SoAbort(0)");
  EXPECT_FALSE(xl::FileIsClosed(run->proc));
}

// ---------------------------------------------------------------------------
// The getters.

enum class Width { kLong, kInt, kByte };

uint32_t Get(Width width, uint32_t* cursor, const XlProc* proc) {
  switch (width) {
    case Width::kLong:
      return xl::XlSSTGetLong(cursor, proc);
    case Width::kInt:
      return xl::XlSSTGetInt(cursor, proc);
    case Width::kByte:
      return xl::XlSSTGetByte(cursor, proc);
  }
  return 0;
}

TEST(SharedStringsTest, GettersReadLittleEndianAndNeverPastTheBuffer) {
  // The buffer: 03 00 00 61 62 63 02 00 00 64 65.
  auto run = OpenWithTable({fixture::SstRaw(2, kAbcDe)});
  ASSERT_EQ(run->proc->Work.SstBufferLength, 11u);
  struct Case {
    Width width;
    uint32_t cursor, value, after;
  };
  const uint32_t spent = xl::kSstCursorSpent;
  const Case cases[] = {
      {Width::kLong, 0, 0x61000003, 4},     {Width::kLong, 7, 0x65640000, 11},
      {Width::kLong, 8, 0, spent},          {Width::kInt, 9, 0x6564, 11},
      {Width::kInt, 10, 0, spent},          {Width::kInt, 11, 0, spent},
      {Width::kByte, 10, 0x65, 11},         {Width::kByte, 11, 0, spent},
      {Width::kByte, 12, 0, spent},         {Width::kByte, spent, 0, spent},
      {Width::kLong, 0xFFFFFFFE, 0, spent},
  };
  for (const Case& c : cases) {
    uint32_t cursor = c.cursor;
    EXPECT_EQ(Get(c.width, &cursor, run->proc), c.value) << "at " << c.cursor;
    EXPECT_EQ(cursor, c.after) << "at " << c.cursor;
  }

  // A walk step that is not at a segment's end, or finds no CONTINUE header.
  xl::SstWalk inside{3, 11};
  EXPECT_FALSE(xl::SstNextSegment(&inside, run->proc));
  xl::SstWalk at_end{11, 11};
  EXPECT_FALSE(xl::SstNextSegment(&at_end, run->proc));
  EXPECT_EQ(at_end.cursor, 11u);
}

TEST(SharedStringsTest, WithoutATableEveryReadIsSpent) {
  auto run = OpenWithTable({});
  EXPECT_EQ(run->proc->Work.SstBufferLength, 0u);
  EXPECT_EQ(run->proc->Work.SstDamaged, 0);
  uint32_t cursor = 0;
  EXPECT_EQ(xl::XlSSTGetByte(&cursor, run->proc), 0);
  EXPECT_TRUE(xl::SstCursorSpent(cursor));
  xl::XlSstIndexEntry first{};
  EXPECT_FALSE(xl::SstLocate(0, &first, run->proc));
}

}  // namespace
