// The walk of the two property-set streams: the header, the sections by
// FMTID, the tag maps, the code pages, the user-defined section with its
// dictionary, and damaged counts and sizes. Expected calls are written from
// the stream layout by hand.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/props/property_run.h"

namespace {

using fixture::Bytes;
using fixture::Cat;
using fixture::Dictionary;
using fixture::kDocSummaryFmtid;
using fixture::kSummaryFmtid;
using fixture::kUserFmtid;
using fixture::PropSection;
using fixture::PropStreamLayout;
using fixture::VtCodePage;
using fixture::VtI4;
using fixture::VtLpstr;
using testing_support::PropRun;
using testing_support::PropStreamKind;
using Lines = std::vector<std::string>;

constexpr PropStreamKind kSi = PropStreamKind::kSummary;
constexpr PropStreamKind kDsi = PropStreamKind::kDocSummary;

// The terminating 0 is part of the bytes, so a string built here has a length one above its
// visible characters: "x" becomes 78 00. The expected calls show chars(78) alone, which means the
// terminator must not be sent.
Bytes Text(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// A string property of tag `tag` in the host's default set, "x" (0x78). Its
// section, when it holds only this property, takes 28 bytes.
Lines MappedX(const std::string& tag) {
  // The set is 30100, the value PropRun starts with, so this expectation holds only while no
  // earlier mapped section has named a code page. The tag is passed as hex text without leading
  // zeros: MappedX("30") stands for tag 48. The 28 bytes are 8 for size and count, 8 for the one
  // id and offset, 8 for type and length, and "x" with its 0 padded to 4.
  return {"SoOpenTag(A0010004," + tag + ",&" + tag + ")", "SoSetCharset(30100)", "chars(78)",
          "SoCloseTag(A0010004," + tag + ")"};
}

Lines Join(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The user-defined section of the examples: the dictionary names ids 2 and
// 3, the code page is 1252, id 2 is "x" and id 3 the VT_I4 5.
PropSection UserSection() {
  // The order of the list matters twice. The dictionary stands before the code page, yet its names
  // are expected in the set of 1252, so the code page has to be known before any name goes out.
  // Tests also replace values by position: properties[0] is the dictionary and properties[2] the
  // string of id 2, so a new entry belongs at the end.
  return {kUserFmtid,
          {{0, Dictionary({{2, u"a"}, {3, u"b"}})},
           {1, VtCodePage(1252)},
           {2, VtLpstr(Text("x"))},
           {3, VtI4(5)}}};
}

// What UserSection sends: tags 62 + index, 64 and 65.
const Lines kUserSectionCalls{"SoOpenTag(A0010004,40,&40)",
                              "SoSetCharset(14E40100)",
                              "SoOpenTag(201C0000,40,&40)",
                              "chars(61)",
                              "SoCloseTag(201C0000,FFFFFFFF)",
                              "SoSetCharset(14E40100)",
                              "chars(78)",
                              "SoCloseTag(A0010004,40)",
                              "SoOpenTag(A0010004,30041,&41)",
                              "SoSetCharset(14E40100)",
                              "SoOpenTag(201C0000,30041,&41)",
                              "chars(62)",
                              "SoCloseTag(201C0000,FFFFFFFF)",
                              "format(-15)",
                              "SoBeginValueCell(2,0,FFFFFFF1)",
                              "SoCellValue(E,0,5)",
                              "SoCloseTag(A0010004,30041)"};

// It holds no code page property, so both strings go out in whatever set is in force before it.
// That makes it usable before or after the user section: a user code page that leaked out of its
// section would change the sets in kDocSectionCalls.
PropSection DocSection() {
  return {kDocSummaryFmtid, {{2, VtLpstr(Text("x"))}, {15, VtLpstr(Text("x"))}}};
}
const Lines kDocSectionCalls = Join({MappedX("10"), MappedX("3D")});

// One row of the table: the stream to write, which of the two walks reads it, and the exact trace
// wanted. A section passed over is expected to leave no line at all.
struct StreamCase {
  const char* name;
  PropStreamKind kind;
  // Besides the sections, a layout can override the first 32-bit word and the section count. The
  // first word carries two fields, little-endian: 0x0001FFFE is the mark FFFE with version 1, and
  // 0xFEFF0000 has 0 where the mark belongs.
  PropStreamLayout layout;
  Lines expected;
  // The walk's return value. It is 0 even where damaged sections send nothing; the rows whose
  // first word is refused set 1.
  int32_t result = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StreamCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class StreamTest : public testing::TestWithParam<StreamCase> {};

TEST_P(StreamTest, SendsWhatTheSectionsHold) {
  const StreamCase& c = GetParam();
  PropRun run(fixture::WritePropertyStream(c.layout));
  // The walks are expected to return 0 or 1, so -1 cannot match a row by accident if the result is
  // not written.
  int32_t result = -1;
  // The walk has to run before the result is compared, because this call is what fills it in.
  EXPECT_EQ(run.Walk(c.kind, &result), c.expected);
  EXPECT_EQ(result, c.result);
}

// Without a code page it sends MappedX("6"). Rows put it before a damaged section to show that the
// good one is still sent.
const PropSection kTitleSection{kSummaryFmtid, {{2, VtLpstr(Text("x"))}}};

// A user property's tag is 62 plus its position in the property list, not its id: with dictionary,
// id 2 and id 3 in the list, id 3 is at position 2 and gets 64, hex 40. For values that are not
// strings the high word of the tag holds the value's type: type 65 at position 1 gives 41003F, and
// type 2 on tag 6 gives 20006. The last argument turns each row's name into the test name, so
// names must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Streams, StreamTest,
    testing::Values(
        StreamCase{"TitleOfSixCharacters",
                   kSi,
                   {{{kSummaryFmtid, {{2, VtLpstr(Text("abcdef"))}}}}},
                   {"SoOpenTag(A0010004,6,&6)", "SoSetCharset(30100)", "chars(61 62 63 64 65 66)",
                    "SoCloseTag(A0010004,6)"}},
        StreamCase{"VersionOneIsNotRead", kSi, {{kTitleSection}, 0x0001FFFE}, {}, 1},
        StreamCase{"WrongFirstWordIsNotRead", kSi, {{kTitleSection}, 0xFEFF0000}, {}, 1},
        StreamCase{"CodePageBeforeTheTitleNamesItsSet",
                   kSi,
                   {{{kSummaryFmtid, {{1, VtCodePage(1252)}, {2, VtLpstr(Text("x"))}}}}},
                   {"SoSetDocCharset(14E40100,0,0)", "SoOpenTag(A0010004,6,&6)",
                    "SoSetCharset(14E40100)", "chars(78)", "SoCloseTag(A0010004,6)"}},
        StreamCase{"CodePageAfterTheTitleComesTooLateForIt",
                   kSi,
                   {{{kSummaryFmtid, {{2, VtLpstr(Text("x"))}, {1, VtCodePage(1252)}}}}},
                   Join({MappedX("6"), {"SoSetDocCharset(14E40100,0,0)"}})},
        StreamCase{"EveryMappedSummaryIdAndNoOther",
                   kSi,
                   {{{kSummaryFmtid,
                      {{2, VtLpstr(Text("x"))},
                       {3, VtLpstr(Text("x"))},
                       {4, VtLpstr(Text("x"))},
                       {5, VtLpstr(Text("x"))},
                       {6, VtLpstr(Text("x"))},
                       {7, VtLpstr(Text("x"))},
                       {8, VtLpstr(Text("x"))},
                       {9, VtLpstr(Text("x"))},
                       {10, VtI4(1)},
                       {11, VtI4(1)},
                       {14, VtI4(1)},
                       {18, VtLpstr(Text("x"))},
                       {19, VtI4(1)},
                       {0x40, VtLpstr(Text("x"))},
                       {0, VtLpstr(Text("x"))}}}}},
                   Join({MappedX("6"), MappedX("5"), MappedX("4"), MappedX("2"), MappedX("1"),
                         MappedX("3"), MappedX("30")})},
        StreamCase{"EveryMappedDocumentSummaryIdAndNoOther",
                   kDsi,
                   {{{kDocSummaryFmtid,
                      {{2, VtLpstr(Text("x"))},
                       {3, VtLpstr(Text("x"))},
                       {13, VtLpstr(Text("x"))},
                       {14, VtLpstr(Text("x"))},
                       {15, VtLpstr(Text("x"))},
                       {16, VtLpstr(Text("x"))}}}}},
                   Join({MappedX("10"), MappedX("3C"), MappedX("3D")})},
        StreamCase{"SectionsOfTheOtherStreamArePassedOver",
                   kSi,
                   {{DocSection(), UserSection(), kTitleSection}},
                   MappedX("6")},
        StreamCase{"SummarySectionInTheDocumentStreamIsPassedOver",
                   kDsi,
                   {{kTitleSection, DocSection()}},
                   kDocSectionCalls},
        StreamCase{"UserSectionWithItsDictionary", kDsi, {{UserSection()}}, kUserSectionCalls},
        StreamCase{"DocumentSectionFirst",
                   kDsi,
                   {{DocSection(), UserSection()}},
                   Join({kDocSectionCalls, kUserSectionCalls})},
        StreamCase{"UserSectionFirst",
                   kDsi,
                   {{UserSection(), DocSection()}},
                   Join({kUserSectionCalls, kDocSectionCalls})},
        StreamCase{"UserSectionWithoutDictionarySendsNothing",
                   kDsi,
                   {{{kUserFmtid, {{1, VtCodePage(1252)}, {2, VtLpstr(Text("x"))}}}}},
                   {}},
        StreamCase{"UserPropertiesTheDictionaryDoesNotNameAreNotSent",
                   kDsi,
                   {{{kUserFmtid,
                      {{0, Dictionary({{3, u"b"}, {9, u"z"}})},
                       {2, VtLpstr(Text("x"))},
                       {3, VtLpstr(Text("y"))}}}}},
                   {"SoOpenTag(A0010004,40,&40)", "SoSetCharset(30100)",
                    "SoOpenTag(201C0000,40,&40)", "chars(62)", "SoCloseTag(201C0000,FFFFFFFF)",
                    "SoSetCharset(30100)", "chars(79)", "SoCloseTag(A0010004,40)"}},
        StreamCase{"NamedPropertyOfAnotherTypeSendsItsNameOnly",
                   kDsi,
                   {{{kUserFmtid,
                      {{0, Dictionary({{2, u"b"}})},
                       {2, fixture::Cat({fixture::U32(65), fixture::U32(4), fixture::U32(7)})}}}}},
                   {"SoOpenTag(A0010004,41003F,&3F)", "SoSetCharset(30100)",
                    "SoOpenTag(201C0000,41003F,&3F)", "chars(62)", "SoCloseTag(201C0000,FFFFFFFF)",
                    "SoCloseTag(A0010004,41003F)"}},
        StreamCase{"MappedPropertyOfAnotherTypeOpensAnEmptyTag",
                   kSi,
                   {{{kSummaryFmtid, {{2, fixture::Cat({fixture::U32(2), fixture::U32(7)})}}}}},
                   {"SoOpenTag(A0010004,20006,&6)", "SoCloseTag(A0010004,20006)"}},
        StreamCase{"MappedSectionReachingFourBytesPastTheEndIsRead",
                   kSi,
                   {{{kSummaryFmtid, {{2, VtLpstr(Text("x"))}}, 28 + 4}}},
                   MappedX("6")},
        StreamCase{"MappedSectionReachingFurtherSendsNothing",
                   kSi,
                   {{kTitleSection, {kSummaryFmtid, {{2, VtLpstr(Text("y"))}}, 28 + 5}}},
                   MappedX("6")},
        StreamCase{"MappedSectionOfTheLargestSizeSendsNothing",
                   kSi,
                   {{kTitleSection, {kSummaryFmtid, {{2, VtLpstr(Text("y"))}}, 0xFFFFFFFF}}},
                   MappedX("6")},
        StreamCase{"UserSectionOfTheLargestSizeEndsTheStream",
                   kDsi,
                   {{[] {
                       PropSection user = UserSection();
                       // Added to the section's start in 32 bits, this size wraps to one less than
                       // the start, which would look like an end inside the stream. The check has
                       // to survive that overflow. The document section behind it is expected to
                       // send nothing either, since a bad user section ends the walk.
                       user.size = 0xFFFFFFFF;
                       return user;
                     }(),
                     DocSection()}},
                   {}},
        StreamCase{"UserSectionPastTheEndEndsTheStream",
                   kDsi,
                   {{[] {
                       PropSection user = UserSection();
                       // At 16 MiB the sum does not wrap, so this row covers the plain case of an
                       // end beyond the stream, apart from the overflow in the row before.
                       user.size = 0x01000000;
                       return user;
                     }(),
                     DocSection()}},
                   {}},
        StreamCase{"HugeSectionCountReadsTheSectionsThere",
                   kSi,
                   {{kTitleSection}, 0x0000FFFE, 0xFFFFFFFF},
                   MappedX("6")},
        StreamCase{"HugePropertyCountInAMappedSection",
                   kSi,
                   {{{kSummaryFmtid, {{2, VtLpstr(Text("x"))}}, std::nullopt, 0xFFFFFFFF}}},
                   MappedX("6")}),
    [](const testing::TestParamInfo<StreamCase>& param) { return std::string(param.param.name); });

// A truncated header: the first word and nothing else.
TEST(PropertyStreamTest, TruncatedHeaderSendsNothing) {
  // The second stream is 10 bytes: a valid first word and six zero bytes. It gets past the check
  // of the mark and ends well before the 28 bytes that precede the section list.
  for (const Bytes& stream : {Bytes{0xFE, 0xFF}, fixture::Cat({fixture::U32(0xFFFE), Bytes(6)})}) {
    PropRun run(stream);
    EXPECT_TRUE(run.Walk(kSi).empty());
  }
}

// A code-page-1200 user section: names of 16-bit characters padded to 4
// bytes, string values in 16-bit units counted in bytes, all in the UTF-16
// set; the set of the section before (932) comes back after it, with no
// SoSetDocCharset for the user section.
TEST(PropertyStreamTest, UserSectionDecodesItsOwnCodePage) {
  // Type 30 with its length in bytes, not characters: "hi" takes 4 and the 16-bit terminator 2, so
  // 6. The trace then shows two units, 68 69, and no terminator.
  const Bytes wide_value =
      fixture::Cat({fixture::U32(30), fixture::U32(6), fixture::Chars16(u"hi"), fixture::U16(0)});
  // The document section comes first so that 932 is already in force when the user section starts.
  // Only then can the test tell a set that is restored from one that was never changed.
  const PropStreamLayout layout{{{kDocSummaryFmtid, {{1, VtCodePage(932)}}},
                                 {kUserFmtid,
                                  {{0, Dictionary({{2, u"ab"}, {3, u"xyz"}}, true)},
                                   {1, VtCodePage(1200)},
                                   {2, wide_value},
                                   {3, VtI4(7)}}}}};
  PropRun run(fixture::WritePropertyStream(layout));
  // Each name goes out inside its own inner tag, with the set named before it. The string value
  // names the set again after the name, while the VT_I4 value needs none and goes out as a cell
  // value.
  EXPECT_EQ(run.Walk(kDsi),
            (Lines{"SoSetDocCharset(13A40000,0,0)", "SoOpenTag(A0010004,40,&40)",
                   "SoSetCharset(14B00000)", "SoOpenTag(201C0000,40,&40)", "chars(61 62)",
                   "SoCloseTag(201C0000,FFFFFFFF)", "SoSetCharset(14B00000)", "chars(68 69)",
                   "SoCloseTag(A0010004,40)", "SoOpenTag(A0010004,30041,&41)",
                   "SoSetCharset(14B00000)", "SoOpenTag(201C0000,30041,&41)", "chars(78 79 7A)",
                   "SoCloseTag(201C0000,FFFFFFFF)", "format(-15)", "SoBeginValueCell(2,0,FFFFFFF1)",
                   "SoCellValue(E,0,7)", "SoCloseTag(A0010004,30041)"}));
  // PropRun hands the walk a pointer to this field, so it shows what the caller is left with:
  // 932's set, not the UTF-16 of the user section.
  EXPECT_EQ(run.charset, 0x13A40000u);
}

// Code page 1200 in a mapped section: its strings are 16-bit units and the
// document's set is UTF-16.
TEST(PropertyStreamTest, MappedSectionOfCodePage1200) {
  // The code page stands before the title because a mapped section applies it only to the
  // properties after it. The length 4 is again in bytes: one unit for "T" and one for the
  // terminator.
  const PropStreamLayout layout{{{kSummaryFmtid,
                                  {{1, VtCodePage(1200)},
                                   {2, fixture::Cat({fixture::U32(30), fixture::U32(4),
                                                     fixture::Chars16(u"T"), fixture::U16(0)})}}}}};
  PropRun run(fixture::WritePropertyStream(layout));
  EXPECT_EQ(run.Walk(kSi),
            (Lines{"SoSetDocCharset(14B00000,0,0)", "SoOpenTag(A0010004,6,&6)",
                   "SoSetCharset(14B00000)", "chars(54)", "SoCloseTag(A0010004,6)"}));
  // Unlike a user section's code page, that of a mapped section stays in force for the caller
  // after the walk.
  EXPECT_EQ(run.charset, 0x14B00000u);
}

// Counts of 0xFFFFFFFF (sections, properties, dictionary entries, string
// lengths) cost no more reads than the stream has bytes.
TEST(PropertyStreamTest, HostileCountsCostNoMoreThanTheStream) {
  PropSection user = UserSection();
  // This overrides only the count written into the section; the list still holds four entries, so
  // a reader that trusts the count runs on into the values and past the end.
  user.count = 0xFFFFFFFF;
  // A dictionary that claims 0xFFFFFFFF entries, whose first, for id 2, claims a name of
  // 0xFFFFFFFF bytes with only four bytes of the value behind it.
  user.properties[0].value = fixture::Cat(
      {fixture::U32(0xFFFFFFFF), fixture::U32(2), fixture::U32(0xFFFFFFFF), fixture::U32(3)});
  // The string of id 2 claims 0x7FFFFFFF bytes, the largest positive signed 32-bit value, and
  // brings none of its own.
  user.properties[2].value = fixture::Cat({fixture::U32(30), fixture::U32(0x7FFFFFFF)});
  PropSection doc = DocSection();
  doc.count = 0xFFFFFFFF;
  // The last field makes the header claim 0xFFFFFFFF sections where two exist, so every level of
  // the stream has a false count at once.
  const Bytes stream = fixture::WritePropertyStream({{doc, user}, 0x0000FFFE, 0xFFFFFFFF});
  PropRun run(stream);
  // Neither the calls nor the result are compared, since damaged data may send some properties;
  // only the number of reads counts here.
  run.Walk(kDsi);
  // Each byte of the stream may be read by more than one walk (the list,
  // then each value), but never a number of times that grows with a count.
  EXPECT_LE(run.run.mem.calls.read, 8 * stream.size());
}

// A damaged list that points two thousand titles at one long string
// without a terminating 0: the reads stay within the stream's budget, and
// the first title still goes out whole.
TEST(PropertyStreamTest, PropertiesSharingOneLongValueCostNoMoreThanTheBudget) {
  constexpr uint32_t kCount = 2000;
  constexpr uint32_t kLength = 20000;
  // The section's size and count take 8 bytes and each id and offset pair 8 more: 8 + 8 * 2000 =
  // 16008. This is also the offset of the one value, counted from the section's start.
  const uint32_t list_size = 8 + 8 * kCount;
  // The stated size has to cover the value too, or the section would be refused before any title
  // is read: 16008 + 8 for type and length + 20000 = 36016.
  Bytes section = Cat({fixture::U32(list_size + 8 + kLength), fixture::U32(kCount)});
  for (uint32_t i = 0; i < kCount; ++i) {
    // Each entry has the same id and offset. A PropSection gives every property a value of its
    // own, so the section is put together by hand.
    fixture::Append(section, Cat({fixture::U32(2), fixture::U32(list_size)}));
  }
  fixture::Append(section, Cat({fixture::U32(30), fixture::U32(kLength), Bytes(kLength, 'a')}));
  // The header is 4 + 20 + 4 = 28 bytes, and the one list entry adds 16 for the FMTID and 4 for
  // the offset. The section therefore starts at 48, the offset stored there.
  const Bytes stream =
      Cat({fixture::U32(0xFFFE), fixture::Fill(20), fixture::U32(1),
           Bytes(kSummaryFmtid.begin(), kSummaryFmtid.end()), fixture::U32(48), section});
  PropRun run(stream);
  const Lines trace = run.Walk(kSi);
  // Walk gives the stream the same budget, computed from the same size, so the bound follows
  // changes to PropReadBudget. Reading the string anew for each title would come to 2000 * 20000 =
  // 40 million bytes.
  EXPECT_LE(run.run.mem.calls.read, xl::PropReadBudget(static_cast<uint32_t>(stream.size())));
  // This has to stop the test before trace[2] is read. With no code page the first title's lines
  // are the open tag, the set and then its characters.
  ASSERT_GE(trace.size(), 3u);
  // Each character prints as two hex digits, with a space between neighbours: 3 * 20000 - 1 =
  // 59999, plus 7 for "chars()", gives 60006. A title cut short by the budget would come out
  // shorter.
  EXPECT_EQ(trace[2].size(), std::string("chars()").size() + 3 * kLength - 1);
}

}  // namespace
