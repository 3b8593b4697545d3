// Property values by type and code page, and the number formats they name.
// Expected calls are written from the value layouts by hand.
#include "filter/props/property_values.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/common/so_codes.h"
#include "filter/props/property_list.h"
#include "tests/format/format_tokens.h"
#include "tests/props/property_run.h"

namespace {

using fixture::Bytes;
using fixture::Cat;
using fixture::U16;
using fixture::U32;
using testing_support::PropRun;
using Lines = std::vector<std::string>;

// Feeds hand-built property values to SUMHandlePropertyValue and compares the calls that reach the
// host with expected text. SendValue and FormatTokens each wrap the bytes in a fresh PropRun and a
// stream of exactly that length, call the handler, flush the recorder and then read its calls.
// SendValue keeps the whole trace as lines, and the parameterized suite checks it for each table
// row. FormatTokens keeps just what lies between number format tags and joins it into one string,
// so the format definitions are checked apart from the values that follow them.
struct ValueCase {
  const char* name;
  uint32_t type;
  uint16_t code_page;  // 0: none met, the host's default set
  // The strings begin with a 32-bit count whose unit depends on the type. Type 30 counts bytes
  // even when the code page is 1200, so two characters and a zero unit give 6. Type 31 counts
  // 16-bit units, so the same length of text gives 3.
  Bytes bytes;         // the value after its type word
  // Calls in the order the host gets them, as fixture::PropertyTrace words them. The comparison is
  // exact, so an additional, missing or reordered call fails the case.
  Lines expected;
};

// Runs SUMHandlePropertyValue over `bytes` as a stream of their own.
Lines SendValue(uint32_t type, uint16_t code_page, const Bytes& bytes) {
  PropRun run(bytes);
  // Size and read budget both come from the length of `bytes`, so a case whose count claims more
  // than it supplies tests the stop at the stream's end. With a count of 3 and only 61 62 behind
  // it, both characters are still expected.
  xl::PropStream stream{&run.run.mem.file, static_cast<uint32_t>(bytes.size()), 0,
                        xl::PropReadBudget(static_cast<uint32_t>(bytes.size()))};
  // Passed by address below, so it has to be a variable of this call. It keeps the host default
  // when a case has code page 0, which is why that case expects SoSetCharset(30100).
  uint32_t charset = testing_support::kHostDefaultCharset;
  xl::PropText form = xl::PropText::kBytes;
  // The set and the text form must come from the same page entry, because the set alone does not
  // tell how to split the bytes: 65001 and 1200 both expect 14B00000, yet one is read as UTF-8 and
  // the other as 16-bit units.
  if (code_page != 0) {
    const xl::PropCodePage page = xl::PropCodePageOf(code_page);
    charset = page.charset;
    form = page.form;
  }
  xl::SUMHandlePropertyValue(&stream, type, &charset, form, run.run.proc);
  // The flush comes before Calls() so that whatever the recorder still holds back is in the list
  // being compared.
  host::RecorderFlush(&run.run.rec);
  return fixture::PropertyTrace(run.run.Calls());
}

// GoogleTest finds this by argument type and prints the case's name in a failure; without it the
// struct would be shown as a dump of its raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class ValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueTest, SendsTheValue) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(SendValue(c.type, c.code_page, c.bytes), c.expected);
}

// Expects no call at all, not even a character set. That differs from the string case with a count
// of FFFFFFFF, which still expects its SoSetCharset.
const Lines kNothing{};

// Format ids appear signed in format(...) but as unsigned hex in SoBeginValueCell: -15 is
// FFFFFFF1. For the four-byte UTF-8 case, F0 9F 98 80 is U+1F600; less 10000 that leaves F600,
// whose upper ten bits 3D give D83D and lower ten bits 200 give DE00. The file time
// 01BF53EB256D4000 counts 100 ns steps, and divided by 864,000,000,000 steps a day it is exactly
// 145731. A type 31 string switches to 14B00000 and then back to the set in effect before it, so
// later text in the code page is still read correctly.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueTest,
    testing::Values(
        ValueCase{"LpstrInCodePage1252",
                  30,
                  1252,
                  Cat({U32(4), Bytes{0x61, 0x62, 0x63, 0}}),
                  {"SoSetCharset(14E40100)", "chars(61 62 63)"}},
        ValueCase{"LpstrDoubleBytePairIn932",
                  30,
                  932,
                  Cat({U32(3), Bytes{0x82, 0xA0, 0}}),
                  {"SoSetCharset(13A40000)", "chars(82A0)"}},
        ValueCase{"LpstrLeadByteWithoutTrailEndsIt",
                  30,
                  932,
                  Cat({U32(3), Bytes{0x41, 0x82, 0}}),
                  {"SoSetCharset(13A40000)", "chars(41)"}},
        ValueCase{"LpstrUtf8ThreeBytes",
                  30,
                  65001,
                  Cat({U32(4), Bytes{0xE2, 0x82, 0xAC, 0}}),
                  {"SoSetCharset(14B00000)", "chars(20AC)"}},
        ValueCase{"LpstrUtf8TwoBytes",
                  30,
                  65001,
                  Cat({U32(3), Bytes{0xC3, 0xA9, 0}}),
                  {"SoSetCharset(14B00000)", "chars(E9)"}},
        // A broken sequence: U+FFFD, and the byte that broke it starts the next character.
        ValueCase{"LpstrUtf8BrokenSequenceKeepsTheNextByte",
                  30,
                  65001,
                  Cat({U32(3), Bytes{0xC3, 0x41, 0}}),
                  {"SoSetCharset(14B00000)", "chars(FFFD 41)"}},
        ValueCase{"LpstrUtf8FourBytesAsASurrogatePair",
                  30,
                  65001,
                  Cat({U32(5), Bytes{0xF0, 0x9F, 0x98, 0x80, 0}}),
                  {"SoSetCharset(14B00000)", "chars(D83D DE00)"}},
        ValueCase{"LpstrUtf8ZeroInsideASequenceEndsIt",
                  30,
                  65001,
                  Cat({U32(4), Bytes{0xE2, 0x00, 0x41, 0}}),
                  {"SoSetCharset(14B00000)", "chars(FFFD)"}},
        ValueCase{"LpstrUtf8StrayContinuationByte",
                  30,
                  65001,
                  Cat({U32(3), Bytes{0x80, 0x41, 0}}),
                  {"SoSetCharset(14B00000)", "chars(FFFD 41)"}},
        // Only shortest forms of U+0000 to U+10FFFF, surrogates excepted: a lead that
        // starts none, or a first byte outside the lead's range, breaks the sequence.
        ValueCase{"LpstrUtf8OverlongNulIsTwoBrokenBytes",
                  30,
                  65001,
                  Cat({U32(4), Bytes{0xC0, 0x80, 0x41, 0}}),
                  {"SoSetCharset(14B00000)", "chars(FFFD FFFD 41)"}},
        ValueCase{"LpstrUtf8OverlongLeadC1",
                  30,
                  65001,
                  Cat({U32(3), Bytes{0xC1, 0xBF, 0}}),
                  {"SoSetCharset(14B00000)", "chars(FFFD FFFD)"}},
        ValueCase{"LpstrUtf8OverlongThreeBytes",
                  30,
                  65001,
                  Cat({U32(4), Bytes{0xE0, 0x80, 0x80, 0}}),
                  {"SoSetCharset(14B00000)", "chars(FFFD FFFD FFFD)"}},
        ValueCase{"LpstrUtf8ShortestThreeBytes",
                  30,
                  65001,
                  Cat({U32(4), Bytes{0xE0, 0xA0, 0x80, 0}}),
                  {"SoSetCharset(14B00000)", "chars(800)"}},
        ValueCase{"LpstrUtf8OverlongFourBytes",
                  30,
                  65001,
                  Cat({U32(5), Bytes{0xF0, 0x8F, 0xBF, 0xBF, 0}}),
                  {"SoSetCharset(14B00000)", "chars(FFFD FFFD FFFD FFFD)"}},
        ValueCase{"LpstrUtf8EncodedSurrogate",
                  30,
                  65001,
                  Cat({U32(5), Bytes{0xED, 0xA0, 0x80, 0x41, 0}}),
                  {"SoSetCharset(14B00000)", "chars(FFFD FFFD FFFD 41)"}},
        ValueCase{"LpstrUtf8LastBeforeTheSurrogates",
                  30,
                  65001,
                  Cat({U32(4), Bytes{0xED, 0x9F, 0xBF, 0}}),
                  {"SoSetCharset(14B00000)", "chars(D7FF)"}},
        ValueCase{"LpstrUtf8LastCodePoint",
                  30,
                  65001,
                  Cat({U32(5), Bytes{0xF4, 0x8F, 0xBF, 0xBF, 0}}),
                  {"SoSetCharset(14B00000)", "chars(DBFF DFFF)"}},
        ValueCase{"LpstrUtf8PastTheLastCodePoint",
                  30,
                  65001,
                  Cat({U32(5), Bytes{0xF4, 0x90, 0x80, 0x80, 0}}),
                  {"SoSetCharset(14B00000)", "chars(FFFD FFFD FFFD FFFD)"}},
        ValueCase{"LpstrUtf8LeadF5",
                  30,
                  65001,
                  Cat({U32(5), Bytes{0xF5, 0x80, 0x80, 0x80, 0}}),
                  {"SoSetCharset(14B00000)", "chars(FFFD FFFD FFFD FFFD)"}},
        ValueCase{"LpstrUtf8LeadF7",
                  30,
                  65001,
                  Cat({U32(6), Bytes{0xF7, 0xBF, 0xBF, 0xBF, 0x41, 0}}),
                  {"SoSetCharset(14B00000)", "chars(FFFD FFFD FFFD FFFD 41)"}},
        ValueCase{"LpstrUtf8ZeroAfterABrokenFirstByte",
                  30,
                  65001,
                  Cat({U32(5), Bytes{0xED, 0xA0, 0x00, 0x41, 0}}),
                  {"SoSetCharset(14B00000)", "chars(FFFD FFFD)"}},
        ValueCase{"LpstrOfCodePage1200IsUnitsCountedInBytes",
                  30,
                  1200,
                  Cat({U32(6), U16(0x68), U16(0x3B1), U16(0)}),
                  {"SoSetCharset(14B00000)", "chars(68 3B1)"}},
        ValueCase{"LpstrCountZeroSendsNothing", 30, 1252, U32(0), kNothing},
        ValueCase{"LpstrCountAllOnesSendsOnlyTheSet",
                  30,
                  1252,
                  Cat({U32(0xFFFFFFFF), Bytes{0x61}}),
                  {"SoSetCharset(14E40100)"}},
        ValueCase{"LpstrCountOnePastTheStream",
                  30,
                  1252,
                  Cat({U32(3), Bytes{0x61, 0x62}}),
                  {"SoSetCharset(14E40100)", "chars(61 62)"}},
        ValueCase{"LpstrWithoutCodePageInTheHostSet",
                  30,
                  0,
                  Cat({U32(2), Bytes{0x7A, 0}}),
                  {"SoSetCharset(30100)", "chars(7A)"}},
        ValueCase{"LpwstrEndsAtAZeroUnit",
                  31,
                  1252,
                  Cat({U32(3), U16(0x48), U16(0x69), U16(0)}),
                  {"SoSetCharset(14B00000)", "chars(48 69)", "SoSetCharset(14E40100)"}},
        ValueCase{"LpwstrCountZeroSendsNothing", 31, 1252, U32(0), kNothing},
        ValueCase{"LpwstrHugeCountStopsAtTheStreamsEnd",
                  31,
                  1252,
                  Cat({U32(0x80000022), U16(0x41), U16(0x42)}),
                  {"SoSetCharset(14B00000)", "chars(41 42)", "SoSetCharset(14E40100)"}},
        ValueCase{"BoolNonZeroIsTrue", 11, 1252, U32(0xFFFF), {"SoValueCode(1012D)"}},
        ValueCase{"BoolZeroIsFalse", 11, 1252, U32(0), {"SoValueCode(1012E)"}},
        ValueCase{"I4MinusOneAsAnUnsignedWord",
                  3,
                  1252,
                  U32(0xFFFFFFFF),
                  {"format(-15)", "SoBeginValueCell(2,0,FFFFFFF1)", "SoCellValue(E,0,FFFFFFFF)"}},
        ValueCase{"R8InHostOrder",
                  5,
                  1252,
                  fixture::F64(1.5),
                  {"format(-14)", "format(-13)", "format(-12)", "SoBeginValueCell(2,0,FFFFFFF2)",
                   "SoCellValue(5,0,1.5)"}},
        ValueCase{"FiletimeOf2000AsDaysSince1601",
                  64,
                  1252,
                  Cat({U32(0x256D4000), U32(0x01BF53EB)}),
                  {"SoSetAttribute(54,232F16,0,0)", "format(-16)", "SoBeginValueCell(2,0,FFFFFFF0)",
                   "SoCellValue(5,0,145731)"}},
        ValueCase{"I2SendsNothing", 2, 1252, U32(7), kNothing},
        ValueCase{"DateSendsNothing", 7, 1252, fixture::F64(1.0), kNothing}),
    [](const testing::TestParamInfo<ValueCase>& param) { return std::string(param.param.name); });

// The property formats' definitions in short form: "{-15" and "}-15" their
// tags, elements by their text (tests/format/format_tokens.h), "op2@-13" a
// condition and "=1e+14" its limit; the value that follows is left out.
std::string FormatTokens(uint32_t type, const Bytes& bytes) {
  PropRun run(bytes);
  xl::PropStream stream{&run.run.mem.file, static_cast<uint32_t>(bytes.size()), 0,
                        xl::PropReadBudget(static_cast<uint32_t>(bytes.size()))};
  // The same set the 1252 cases expect. The types asked for here are numbers and dates, so no code
  // page lookup is needed.
  uint32_t charset = 0x14E40100;
  xl::SUMHandlePropertyValue(&stream, type, &charset, xl::PropText::kBytes, run.run.proc);
  host::RecorderFlush(&run.run.rec);
  std::string out;
  // True from a format's open tag to its close tag. The tag branches are tested before the
  // `!inside` branch, so both tags produce a token themselves although the flag is false just
  // before the one and just after the other.
  bool inside = false;
  for (const host::RecordedCall& call : run.run.Calls()) {
    const auto& w = call.words;
    std::string token;
    if (call.id == kSoOpenTag && w[0] == kNumberFormatTagClass) {
      inside = true;
      // The id is recorded as an unsigned word; the cast turns FFFFFFF1 back into -15.
      token = "{" + std::to_string(static_cast<int32_t>(w[1]));
    } else if (call.id == kSoCloseTag && w[0] == kNumberFormatTagClass) {
      inside = false;
      token = "}" + std::to_string(static_cast<int32_t>(w[1]));
    } else if (!inside) {
      // Drops the attribute and value cell calls outside a definition. Skipping the rest of the
      // loop body also keeps an empty token, and with it a stray space, out of the result.
      continue;
    } else if (call.id == kSoEmitControl) {
      token = format_tokens::ElementName(w[0]);
    } else if (call.id == kSoSetAttribute && w[0] == 128) {
      // Word 1 is the operator and word 3 the id of the format the condition leads to, signed like
      // the tags: 2 and FFFFFFF3 become "op2@-13".
      token = "op" + std::to_string(w[1]) + "@" + std::to_string(static_cast<int32_t>(w[3]));
    } else if (call.id == kSoCellValue && w[0] == 5 && call.value.size() == 8) {
      // The size test above guarantees the eight bytes copied here, and memcpy reads them without
      // relying on their alignment. A value of another size falls through to the last branch.
      double value = 0;
      std::memcpy(&value, call.value.data(), sizeof value);
      char text[40];
      // Seventeen significant digits tell any two doubles apart, so a limit that is off by the
      // smallest step shows. 99999999999999 has 14 digits and therefore prints in full, without an
      // exponent.
      std::snprintf(text, sizeof text, "=%.17g", value);
      token = text;
    } else {
      // A call of no expected kind is still written out, so something unforeseen inside a
      // definition fails the comparison instead of vanishing.
      token = testing_support::Brief(call);
    }
    out += (out.empty() ? "" : " ") + token;
  }
  return out;
}

TEST(PropertyFormatTest, DefinitionsOfTheNumberAndDateFormats) {
  // Repeat has to separate its elements by single spaces, as FormatTokens does, for the joined
  // strings below to match.
  const std::string digits13 = format_tokens::Repeat("#", 13);
  EXPECT_EQ(FormatTokens(3, U32(1)), "{-15 " + digits13 + " }-15");
  // One 8-byte real brings three definitions. Format -14 has no digits of its own, just two
  // conditions with the same limit, which lead to -13 (one digit, point, 13 digits and exponent)
  // and -12 (13 digits either side of the point). It comes first, so it names both before they are
  // defined.
  EXPECT_EQ(FormatTokens(5, fixture::F64(2.0)),
            "{-14 op2@-13 =99999999999999 op4@-12 =99999999999999 }-14 "
            "{-13 # . " +
                digits13 +
                " E # # }-13 "
                "{-12 " +
                digits13 + " . " + digits13 + " }-12");
  // A file time of zero is enough here, since the value itself is left out of the tokens and the
  // date format is expected all the same.
  EXPECT_EQ(FormatTokens(64, Cat({U32(0), U32(0)})), "{-16 m datesep d datesep yyyy 24h }-16");
}

}  // namespace
