// LABEL, STRING and RSTRING texts as the host receives them: the characters
// of each text cell from its begin call to SoEmitControl(13), controls
// included.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter/format/charsets.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/code_pages.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_formats.h"
#include "tests/support/filter_run.h"
#include "tests/support/grid_run.h"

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

// One text cell: its character codes, a control as 0x80000000 | code.
using Text = std::vector<uint32_t>;
constexpr uint32_t kControl = 0x80000000;

// Opens the file, optionally records a double-byte set for XF 15, reads every
// section to its end and gives the texts of its text cells in order.
std::vector<Text> Texts(Bytes bytes, uint16_t file_id, uint32_t double_byte_set = 0) {
  FilterRun run(std::move(bytes));
  EXPECT_EQ(run.Open(file_id), 0);
  if (double_byte_set != 0) xl::XLCheckCharSet(15, double_byte_set, run.proc);
  std::vector<Text> texts;
  bool in_text = false;
  for (int section = 0; section < 4; ++section) {
    EXPECT_EQ(run.Section(), 0);
    int32_t result = 0;
    for (int read = 0; read < 64 && result == 0; ++read) {
      result = run.Read();
      for (const host::RecordedCall& call : run.Calls()) {
        if (call.id == kSoBeginTextCell) {
          texts.emplace_back();
          in_text = true;
        } else if (in_text && call.id == kSoEmitChar) {
          texts.back().insert(texts.back().end(), call.units.begin(), call.units.end());
        } else if (in_text && call.id == kSoEmitControl) {
          texts.back().push_back(kControl | call.words[0]);
          in_text = call.words[0] != 13;
        }
      }
    }
    if (run.rec.end_of_file || run.rec.aborted) break;
  }
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
  return texts;
}

Text Chars(std::u16string_view text, bool end = true) {
  Text out(text.begin(), text.end());
  if (end) out.push_back(kControl | 13);
  return out;
}

Bytes Book8(Records cells) {
  cells.insert(cells.begin(), fixture::Dimensions(Biff::k8, 0, 4, 0, 4));
  return fixture::Stream(fixture::Workbook8({cells}));
}

Bytes Book5(Records cells, Records globals = {}) {
  cells.insert(cells.begin(), fixture::Dimensions(Biff::k5, 0, 4, 0, 4));
  globals.push_back(fixture::BoundSheet(Biff::k5, u"Sheet"));
  return fixture::InCompoundFile(
      fixture::Stream(fixture::Join({fixture::Substream(Biff::k5, BofType::kGlobals, globals),
                                     fixture::Substream(Biff::k5, BofType::kWorksheet, cells)})),
      u"Book");
}

// BIFF8 LABEL: u16 count, option byte, characters.
fixture::Record Label8Raw(uint16_t row, uint16_t count, uint8_t options, const Bytes& characters) {
  return rec(0x0204, Cat({U16(row), U16(0), U16(15), U16(count), U8(options), characters}));
}

TEST(TextCellTest, Biff8LabelsGoOutWholeWithTheirControls) {
  Bytes wide;
  for (char16_t c : std::u16string(u"\u03A9m\tga")) wide = Cat({wide, U16(c)});
  const std::vector<Text> texts =
      Texts(Book8({fixture::Label8(0, 0, 15, "A\tB\r\nC"), Label8Raw(1, 5, 1, wide),
                   // The count says 10, the record holds 3 characters: those go out,
                   // and the cell behind is read as usual.
                   Label8Raw(2, 10, 0, Cat({U8('x'), U8('y'), U8('z')})),
                   fixture::Number(2, 3, 15, 2.0)}),
            1438);
  const Text first = {'A', kControl | 1, 'B', kControl | 5, 'C', kControl | 13};
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], first) << "the carriage return is dropped";
  EXPECT_EQ(texts[1], (Text{0x03A9, 'm', kControl | 1, 'g', 'a', kControl | 13}));
  EXPECT_EQ(texts[2], Chars(u"xyz"));
}

TEST(TextCellTest, ALongWideLabelAndAFormulasStringResult) {
  std::u16string long_text(3000, u'a');
  for (std::size_t i = 0; i < long_text.size(); i += 7)
    long_text[i] = static_cast<char16_t>(0x4E00 + i);
  Bytes wide;
  for (char16_t c : long_text) wide = Cat({wide, U16(c)});
  const std::vector<Text> texts = Texts(
      Book8({Label8Raw(0, static_cast<uint16_t>(long_text.size()), 1, wide),
             fixture::FormulaResult(1, 0, 15, fixture::FormulaNonNumber(0), Cat({U8(0x17), U8(0)})),
             fixture::String8("result")}),
      1438);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], Chars(long_text));
  EXPECT_EQ(texts[1], Chars(u"result"));
}

// A BIFF8 text longer than its record goes on in the CONTINUE records
// behind it, each with an option byte for its own width; the cells behind
// them are read as usual.
TEST(TextCellTest, Biff8TextsGoOnInContinueRecords) {
  const auto string = [](uint16_t count, const Bytes& characters) {
    return rec(0x0207, Cat({U16(count), U8(0), characters}));
  };
  const std::vector<Text> texts = Texts(
      Book8({fixture::FormulaResult(0, 0, 15, fixture::FormulaNonNumber(0), Cat({U8(0x17), U8(0)})),
             string(10, Chars8("abcd")), rec(0x003C, Cat({U8(1), U16(0x03A9), U16('e'), U16('f')})),
             rec(0x003C, Cat({U8(0), Chars8("ghi")})),
             // The text ends in the second CONTINUE; this one belongs to no text.
             fixture::Label8(1, 0, 15, "next"), rec(0x003C, Cat({U8(0), Chars8("zz")})),
             Label8Raw(2, 5, 0, Chars8("ab")), fixture::Label8(3, 0, 15, "last")}),
      1438);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], Chars(u"abcd\u03a9efghi"));
  EXPECT_EQ(texts[1], Chars(u"next"));
  EXPECT_EQ(texts[2], Chars(u"ab"))
      << "a short text with no CONTINUE behind it ends with its record";
  EXPECT_EQ(texts[3], Chars(u"last"));
}

// BIFF5 8-bit text in a double-byte set: a lead byte and its trail byte are
// one character; a lead byte that ends the text goes out alone.
TEST(TextCellTest, Biff5DoubleByteTextKeepsItsPairsAcrossPieces) {
  std::string pieces(511, 'a');
  pieces += "\x82\xA0";  // a pair across the reader's 512-byte pieces
  pieces += std::string(600, 'b');
  const std::vector<Text> texts = Texts(Book5({fixture::Label5(0, 0, 15,
                                                               "\x82\xA0"
                                                               "A\x83"),
                                               fixture::Label5(1, 0, 15, pieces)}),
                                        1424, 0x13A40000);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], (Text{0x82A0, 'A', 0x83, kControl | 13}));
  Text expected(511, 'a');
  expected.push_back(0x82A0);
  expected.insert(expected.end(), 600, 'b');
  expected.push_back(kControl | 13);
  EXPECT_EQ(texts[1], expected);

  const std::vector<Text> single = Texts(Book5({fixture::Label5(0, 0, 15, "\x82\xA0")}), 1424);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0], (Text{0x82, 0xA0, kControl | 13})) << "without a double-byte set, bytes";
}

// RSTRING (BIFF5): XF, u16 length, 8-bit characters, run count byte, then
// 2-byte runs (first character, font) to the end of the record.
fixture::Record RString(uint16_t row, uint16_t length, const std::string& characters,
                        const Bytes& runs) {
  return rec(0x00D6, Cat({U16(row), U16(0), U16(15), U16(length), Chars8(characters),
                          U8(static_cast<uint8_t>(runs.size() / 2)), runs}));
}

// The runs split the characters without changing them; a run behind the
// text, a length beyond the record and a record holding only part of a run
// change nothing either, and the cell behind each is read as usual.
TEST(TextCellTest, RichTextRunsKeepTheCharactersWhole) {
  const std::string long_text = std::string(511, 'a') + "\x82\xA0" + std::string(100, 'b');
  const std::vector<Text> texts = Texts(
      Book5({RString(0, 4, "abcd", Cat({U8(0), U8(1), U8(2), U8(2)})),
             RString(1, 3, "xyz", Cat({U8(9), U8(3)})),
             // 6 characters announced, the record holds the run count byte and
             // half a run behind 4.
             rec(0x00D6, Cat({U16(2), U16(0), U16(15), U16(6), Chars8("pqrs")})),
             RString(3, static_cast<uint16_t>(long_text.size()), long_text, Cat({U8(200), U8(1)})),
             fixture::Label5(4, 0, 15, "after")},
            {fixture::Codepage(932)}),
      1424);
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0], Chars(u"abcd"));
  EXPECT_EQ(texts[1], Chars(u"xyz"));
  EXPECT_EQ(texts[2], Chars(u"pqrs"));
  Text expected(511, 'a');
  expected.push_back(0x82A0);  // the pair across the reader's pieces stays one character
  expected.insert(expected.end(), 100, 'b');
  expected.push_back(kControl | 13);
  EXPECT_EQ(texts[3], expected);
  EXPECT_EQ(texts[4], Chars(u"after"));
}

// In a double-byte code page a pair that starts just before a run's first
// character stays whole; a lead byte that ends the text goes out alone.
TEST(TextCellTest, RichTextPairsCrossRunStarts) {
  const std::vector<Text> texts =
      Texts(Book5({RString(0, 4,
                           "\x82\xA0"
                           "A\x83",
                           Cat({U8(0), U8(1), U8(1), U8(2), U8(3), U8(1)}))},
                  {fixture::Codepage(932)}),
            1424);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], (Text{0x82A0, 'A', 0x83, kControl | 13}));
}

// RSTRING runs (0, font 1) and (2, font 2) over abcd: font 1, ab, font 2,
// cd, and font 2 once more behind the last run's characters.
TEST(TextCellTest, RichTextRunsSelectTheirFonts) {
  Records globals;
  for (int i = 0; i < 3; ++i) globals.push_back(fixture::Font8(u"Arial"));
  FilterRun run(Book5({RString(0, 4, "abcd", Cat({U8(0), U8(1), U8(2), U8(2)}))}, globals),
                grid_run::Window(0, 0));
  grid_run::Drive drive;
  drive.file_id = 1424;
  drive.with_chars = true;
  const std::vector<std::string> sections = grid_run::RunFile(run, drive);
  ASSERT_FALSE(sections.empty());
  std::string fonts_and_text;
  std::size_t at = 0;
  while ((at = sections[0].find_first_of("S\"", at)) != std::string::npos) {
    const std::size_t end =
        sections[0][at] == '"' ? sections[0].find('"', at + 1) + 1 : sections[0].find(' ', at);
    const std::string token = sections[0].substr(at, end - at);
    if (token.rfind("SoSetFont(", 0) == 0 || token[0] == '"') fonts_and_text += token + " ";
    at = end;
  }
  EXPECT_EQ(fonts_and_text, "SoSetFont(1) \"ab\" SoSetFont(2) \"cd\" SoSetFont(2) ");
}

}  // namespace

namespace {

// BIFF8 RSTRING: XF, u16 count, option byte (bit 0: 16-bit characters), the
// characters, u16 run count, 4-byte runs (first character, font).
fixture::Record RString8(uint16_t row, uint16_t count, uint8_t options, const Bytes& characters,
                         const Bytes& runs) {
  return rec(0x00D6, Cat({U16(row), U16(0), U16(15), U16(count), U8(options), characters,
                          U16(static_cast<uint16_t>(runs.size() / 4)), runs}));
}

Bytes Wide16(std::u16string_view text) {
  Bytes out;
  for (char16_t c : text) out = Cat({out, U16(c)});
  return out;
}

// BIFF8 RSTRING texts, 8-bit and 16-bit, come out whole: no option byte
// taken for a character, no character lost to the run count.
TEST(TextCellTest, Biff8RichTextKeepsItsCharacters) {
  // A run behind the text changes nothing either.
  const Bytes runs = Cat({U16(0), U16(1), U16(2), U16(0), U16(9), U16(1)});
  const std::vector<Text> texts = Texts(
      Book8({RString8(0, 4, 0, Chars8("abcd"), runs), RString8(1, 3, 1, Wide16(u"\u03A9xy"), runs),
             // A count beyond the record: the characters it holds.
             rec(0x00D6, Cat({U16(2), U16(0), U16(15), U16(9), U8(0), Chars8("pq")})),
             fixture::Label8(3, 0, 15, "after")}),
      1438);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], Chars(u"abcd"));
  EXPECT_EQ(texts[1], Chars(u"\u03A9xy"));
  EXPECT_EQ(texts[2], Chars(u"pq"));
  EXPECT_EQ(texts[3], Chars(u"after"));
}

// A BIFF8 LABEL whose option byte announces font runs (bit 3) or a phonetic
// block (bit 2): bit 0 alone gives the width, the run count and the block's
// size stand before the characters, the runs and the block behind them.
struct LabelOptionsCase {
  const char* name;
  uint8_t options;
  Bytes before;  // between the option byte and the characters
  Bytes after;   // behind the characters
};
void PrintTo(const LabelOptionsCase& c, std::ostream* os) { *os << c.name; }

class LabelOptionsTest : public testing::TestWithParam<LabelOptionsCase> {};

TEST_P(LabelOptionsTest, TheTextComesOutWhole) {
  const LabelOptionsCase& c = GetParam();
  const bool wide = (c.options & 0x01) != 0;
  const Bytes characters = wide ? Wide16(u"T\u03A9xt") : Chars8("Text");
  const std::vector<Text> texts =
      Texts(Book8({rec(0x0204, Cat({U16(0), U16(0), U16(15), U16(4), U8(c.options), c.before,
                                    characters, c.after})),
                   fixture::Label8(1, 0, 15, "next")}),
            1438);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], Chars(wide ? u"T\u03A9xt" : u"Text"));
  EXPECT_EQ(texts[1], Chars(u"next"));
}

INSTANTIATE_TEST_SUITE_P(
    Options, LabelOptionsTest,
    testing::Values(
        LabelOptionsCase{"rich_8_bit", 0x08, U16(2), Cat({U16(0), U16(1), U16(2), U16(0)})},
        LabelOptionsCase{"rich_16_bit", 0x09, U16(1), Cat({U16(1), U16(1)})},
        LabelOptionsCase{"phonetic_8_bit", 0x04, fixture::U32(3), Bytes(3, 0xEE)},
        LabelOptionsCase{"rich_and_phonetic_16_bit", 0x0D, Cat({U16(1), fixture::U32(2)}),
                         Cat({U16(0), U16(1), Bytes(2, 0xEE)})}),
    [](const testing::TestParamInfo<LabelOptionsCase>& param) {
      return std::string(param.param.name);
    });

// A BIFF8 text in a double-byte set, 8-bit and 16-bit, short enough to lie
// in the reader's buffer and longer than the buffer (read a field at a
// time): every character goes out alone, lead bytes too (a BIFF8 character
// is a UTF-16 unit), a tab and a line feed as controls, a carriage return
// not at all; the cell behind is read as usual.
TEST(TextCellTest, Biff8TextsInADoubleByteSetSendEveryUnitAlone) {
  const std::u16string pattern = u"a\x81@\t\xE0\r\nz\x9F";
  for (const bool wide : {false, true}) {
    for (const std::size_t length : {std::size_t{9}, std::size_t{4} * xl::kIoBufferSize / 3}) {
      SCOPED_TRACE(std::string(wide ? "16-bit, " : "8-bit, ") + std::to_string(length));
      std::u16string text;
      while (text.size() < length) text += pattern;
      text.resize(length);
      Text expected;
      for (const char16_t c : text) {
        if (c == u'\t') expected.push_back(kControl | 1);
        if (c == u'\n') expected.push_back(kControl | 5);
        if (c != u'\t' && c != u'\n' && c != u'\r') expected.push_back(c);
      }
      expected.push_back(kControl | 13);
      Bytes characters;
      for (const char16_t c : text) {
        characters.push_back(static_cast<uint8_t>(c));
        if (wide) characters.push_back(0);
      }
      const std::vector<Text> texts =
          Texts(Book8({Label8Raw(0, static_cast<uint16_t>(length), wide ? 1 : 0, characters),
                       fixture::Label8(1, 0, 15, "next")}),
                1438, xl::kCharsetShiftJis);
      ASSERT_EQ(texts.size(), 2u);
      EXPECT_TRUE(texts[0] == expected) << texts[0].size() << " units of " << expected.size();
      EXPECT_EQ(texts[1], Chars(u"next"));
    }
  }
}

}  // namespace
