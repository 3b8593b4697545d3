// The document properties through the filter's entry points: a compound-file
// workbook whose property streams go out once, at the first section's start,
// between SoSetSectionAttr(1, 0, 0) and the sheet name; files without the
// streams send no property call; and the properties' character set travels
// with the saved section data into a later chart section.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/common/so_codes.h"
#include "filter/frame/base/xl_proc.h"
#include "host/trace_view.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/cfb_writer.h"
#include "tests/support/filter_run.h"
#include "tests/support/property_writer.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::Dictionary;
using fixture::Records;
using fixture::VtCodePage;
using fixture::VtLpstr;
using testing_support::FilterRun;
using Lines = std::vector<std::string>;

Bytes Text(const std::string& text) {
  Bytes bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// A workbook of a worksheet "Ab" (one NUMBER) and a chart sheet "Ch".
Bytes Workbook(Biff version) {
  const Records chart = fixture::Substream(
      version, BofType::kChart,
      {fixture::rec(0x1001, fixture::U16(0)), fixture::rec(0x1002, fixture::Fill(16))});
  return fixture::Stream(fixture::Join(
      {{fixture::Bof(version, BofType::kGlobals), fixture::BoundSheet(version, u"Ab"),
        fixture::BoundSheet(version, u"Ch", fixture::Visibility::kVisible,
                            fixture::SheetType::kChart),
        fixture::Eof()},
       fixture::Substream(version, BofType::kWorksheet, {fixture::Number(0, 0, 15, 1.0)}),
       chart}));
}

// Every mapped property once, the code page 932, and one user-defined one.
Bytes Summary() {
  std::vector<fixture::PropValue> values{{1, VtCodePage(932)}};
  const std::vector<uint32_t> ids{2, 3, 4, 5, 6, 8, 9};
  for (const uint32_t id : ids) values.push_back({id, VtLpstr(Text(std::string(1, 'a' + id)))});
  return fixture::WritePropertyStream({{{fixture::kSummaryFmtid, values}}});
}

Bytes DocSummary() {
  return fixture::WritePropertyStream(
      {{{fixture::kDocSummaryFmtid,
         {{2, VtLpstr(Text("c"))}, {14, VtLpstr(Text("m"))}, {15, VtLpstr(Text("o"))}}},
        {fixture::kUserFmtid, {{0, Dictionary({{2, u"n"}})}, {2, fixture::VtI4(9)}}}}});
}

Bytes CompoundWorkbook(bool with_properties) {
  std::vector<fixture::CfbStream> streams{{u"Workbook", Workbook(Biff::k8)}};
  if (with_properties) {
    streams.push_back({u"\005SummaryInformation", Summary()});
    streams.push_back({u"\005DocumentSummaryInformation", DocSummary()});
  }
  return fixture::WriteCompoundFile(streams);
}

// "x" in Shift-JIS under tag `tag`.
Lines Mapped(const std::string& tag, const std::string& character) {
  return {"SoOpenTag(A0010004," + tag + ",&" + tag + ")", "SoSetCharset(13A40000)",
          "chars(" + character + ")", "SoCloseTag(A0010004," + tag + ")"};
}

Lines Join(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

bool IsPropertyCall(const host::RecordedCall& call) {
  return call.id == kSoSetDocCharset ||
         ((call.id == kSoOpenTag || call.id == kSoCloseTag) &&
          (call.words[0] == kPropertyTagClass || call.words[0] == kPropertyNameTagClass));
}

int PropertyCalls(const std::vector<host::RecordedCall>& calls) {
  int count = 0;
  for (const host::RecordedCall& call : calls) count += IsPropertyCall(call) ? 1 : 0;
  return count;
}

// Reads the current section to its end.
void ReadSection(FilterRun& run) {
  for (int i = 0; i < 1000 && run.Read() == 0; ++i) {
  }
}

TEST(DocumentPropertiesTest, SentOnceBetweenTheSectionAttributeAndTheSheetName) {
  FilterRun run(CompoundWorkbook(true));
  ASSERT_EQ(run.Open(1438, 0, 0x14B00000), 0);
  ASSERT_EQ(run.Section(), 0);
  const Lines trace = fixture::PropertyTrace(run.Calls());
  // Ids 2 to 9 hold 'a' + id. Tags: title 6, subject 5, author 4, keywords
  // 2, comments 1, last author 3, revision 48; category 16, manager 60,
  // company 61; the user property at index 1, tag 63. The walk left the
  // host in Shift-JIS and ends by naming the open's set again.
  const Lines expected =
      Join({{"SoSetSectionAttr(1,0,0)", "SoSetDocCharset(13A40000,0,0)"},
            Mapped("6", "63"),
            Mapped("5", "64"),
            Mapped("4", "65"),
            Mapped("2", "66"),
            Mapped("1", "67"),
            Mapped("3", "69"),
            Mapped("30", "6A"),
            Mapped("10", "63"),
            Mapped("3C", "6D"),
            Mapped("3D", "6F"),
            {"SoOpenTag(A0010004,3003F,&3F)", "SoSetCharset(13A40000)",
             "SoOpenTag(201C0000,3003F,&3F)", "chars(6E)", "SoCloseTag(201C0000,FFFFFFFF)",
             "format(-15)", "SoBeginValueCell(2,0,FFFFFFF1)", "SoCellValue(E,0,9)",
             "SoCloseTag(A0010004,3003F)", "SoSetCharset(14B00000)"}});
  ASSERT_GE(trace.size(), expected.size() + 1);
  EXPECT_EQ(Lines(trace.begin(), trace.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_EQ(trace[expected.size()].rfind("SoRegisterString(", 0), 0u) << trace[expected.size()];
  EXPECT_EQ(run.proc->SectionData.PropertyCharset, 0x13A40000u);

  ReadSection(run);
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(PropertyCalls(run.Calls()), 0) << "the properties go out once per file";
  run.Close();
  EXPECT_TRUE(run.HandlesBalanced());
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors.front();
}

TEST(DocumentPropertiesTest, FilesWithoutThePropertyStreamsSendNone) {
  struct Case {
    const char* name;
    Bytes bytes;
    uint16_t id;
  };
  const Case cases[] = {{"plain BIFF5 stream", Workbook(Biff::k5), 1424},
                        {"compound file without the streams", CompoundWorkbook(false), 1438}};
  for (const Case& c : cases) {
    FilterRun run(c.bytes);
    ASSERT_EQ(run.Open(c.id), 0) << c.name;
    ASSERT_EQ(run.Section(), 0) << c.name;
    EXPECT_EQ(PropertyCalls(run.Calls()), 0) << c.name;
    run.Close();
    EXPECT_TRUE(run.HandlesBalanced()) << c.name;
  }
}

// A workbook whose worksheet "Ab" has the HEADER "&C\xE9": a string that
// names no character set and goes out in the set the open reported.
Bytes HeaderWorkbook(Biff version) {
  const Bytes header = version == Biff::k8 ? Bytes{3, 0, 0, '&', 'C', 0xE9}  // count, 8-bit flag
                                           : Bytes{3, '&', 'C', 0xE9};
  return fixture::Stream(fixture::Join(
      {{fixture::Bof(version, BofType::kGlobals), fixture::BoundSheet(version, u"Ab"),
        fixture::Eof()},
       fixture::Substream(version, BofType::kWorksheet,
                          {fixture::rec(0x0014, header), fixture::Number(0, 0, 15, 1.0)})}));
}

Bytes OneSectionStream(const fixture::Fmtid& fmtid, std::vector<fixture::PropValue> values) {
  return fixture::WritePropertyStream({{{fmtid, std::move(values)}}});
}

// The property walk changes the host's set in force; the header that
// follows it names none, so a walk that sent a SoSetCharset ends by naming
// the set the open reported again, and the header reads as "&C\u00E9".
TEST(DocumentPropertiesTest, WalkGivesTheHostBackTheSetTheOpenReported) {
  struct Case {
    const char* name;
    Biff version;
    uint16_t id;
    uint32_t host_charset;  // the host's, handed to the open
    Bytes summary;
    Bytes doc_summary;
    const char* closing;  // the call after the last property; null: no SoSetCharset
  };
  const Case cases[] = {
      {"a summary section of code page 932",
       Biff::k8,
       1438,
       0x14B00000,
       OneSectionStream(fixture::kSummaryFmtid, {{1, VtCodePage(932)}, {2, VtLpstr(Text("a"))}}),
       {},
       "SoSetCharset(14B00000)"},
      {"a user-defined section of its own code page",
       Biff::k8,
       1438,
       0x14B00000,
       {},
       OneSectionStream(
           fixture::kUserFmtid,
           {{0, Dictionary({{2, u"n"}})}, {1, VtCodePage(1252)}, {2, fixture::VtI4(1)}}),
       "SoSetCharset(14B00000)"},
      {"a VT_LPWSTR in a BIFF5 workbook read with a UTF-16 host set",
       Biff::k5,
       1424,
       0x14B00000,
       OneSectionStream(fixture::kSummaryFmtid, {{2, fixture::VtLpwstr(u"w", 2)}}),
       {},
       "SoSetCharset(30100)"},
      {"values without a string send no set",
       Biff::k8,
       1438,
       0x14B00000,
       OneSectionStream(fixture::kSummaryFmtid, {{1, VtCodePage(932)}, {2, fixture::VtI4(1)}}),
       {},
       nullptr},
  };
  for (const Case& c : cases) {
    std::vector<fixture::CfbStream> streams{
        {c.version == Biff::k8 ? u"Workbook" : u"Book", HeaderWorkbook(c.version)}};
    if (!c.summary.empty()) streams.push_back({u"\005SummaryInformation", c.summary});
    if (!c.doc_summary.empty()) {
      streams.push_back({u"\005DocumentSummaryInformation", c.doc_summary});
    }
    FilterRun run(fixture::WriteCompoundFile(streams));
    ASSERT_EQ(run.Open(c.id, 0, c.host_charset), 0) << c.name;
    ASSERT_EQ(run.Section(), 0) << c.name;
    const Lines trace = fixture::PropertyTrace(run.Calls());
    const auto last = std::find_if(trace.rbegin(), trace.rend(), [](const std::string& line) {
      return line.rfind("SoCloseTag(A0010004,", 0) == 0;
    });
    ASSERT_NE(last, trace.rend()) << c.name;
    ASSERT_NE(last, trace.rbegin()) << c.name;
    const std::string& after = *std::prev(last);
    if (c.closing != nullptr) {
      EXPECT_EQ(after, c.closing) << c.name;
    } else {
      EXPECT_NE(after.rfind("SoSetCharset(", 0), 0u) << c.name << ": " << after;
    }

    ReadSection(run);
    host::RecorderFlush(&run.rec);
    const std::vector<host::ViewSection> view = host::ViewBuild(run.rec, run.info.charset, 0);
    ASSERT_FALSE(view.empty()) << c.name;
    EXPECT_EQ(view[0].header.text, "&C\xC3\xA9") << c.name;
    run.Close();
  }
}

// A host saves the position at the chart section's start and restores it
// into a fresh open: the properties' character set, set by the first
// section's property walk, comes back with the section data, and the
// chart's first read sends what it sent the first time.
TEST(DocumentPropertiesTest, RestoredChartSectionKeepsThePropertyCharset) {
  const Bytes file = CompoundWorkbook(true);
  FilterRun first(file);
  ASSERT_EQ(first.Open(1438, 0, 0x14B00000), 0);
  ASSERT_EQ(first.Section(), 0);
  ReadSection(first);
  ASSERT_EQ(first.Section(), 0);
  std::vector<uint8_t> data(xl::kXlDataSize), section(xl::kXlSectionDataSize);
  VwGetData(data.data(), first.proc);
  VwGetSectionData(section.data(), first.proc);
  first.Read();
  const std::vector<std::string> chart_read = testing_support::Trace(first.Calls());

  FilterRun fresh(file);
  ASSERT_EQ(fresh.Open(1438, 0, 0x14B00000), 0);
  EXPECT_EQ(fresh.proc->SectionData.PropertyCharset, 0x14B00000u) << "the host's, at the open";
  VwSetData(data.data(), fresh.proc);
  VwSetSectionData(section.data(), fresh.proc);
  EXPECT_EQ(fresh.proc->SectionData.PropertyCharset, 0x13A40000u);
  fresh.Read();
  EXPECT_EQ(testing_support::Trace(fresh.Calls()), chart_read);
}

// The viewer's properties: each property's stream, name, type class and
// value as the JSON view writes them, and the document character sets.
TEST(DocumentPropertiesTest, ViewShowsEachPropertyWithItsValue) {
  const Bytes summary =
      fixture::WritePropertyStream({{{fixture::kSummaryFmtid,
                                      {{1, VtCodePage(1252)},
                                       {2, fixture::VtR8(1.5)},
                                       {3, fixture::VtBool(1)},
                                       {4, fixture::VtFiletime(0x256D4000, 0x01BF53EB)},
                                       {5, fixture::VtI4(0xFFFFFFFF)},
                                       {6, fixture::VtLpwstr(u"\u00e9t\u00e9", 4)},
                                       {8, VtLpstr(Bytes{0xE9, 0})},
                                       {9, fixture::Cat({fixture::U32(2), fixture::U32(7)})}}}}});
  const Bytes doc = fixture::WritePropertyStream(
      {{{fixture::kUserFmtid,
         {{0, Dictionary({{2, u"Nom"}}, true)}, {1, VtCodePage(1200)}, {2, fixture::VtBool(0)}}}}});
  FilterRun run(fixture::WriteCompoundFile({{u"Workbook", Workbook(Biff::k8)},
                                            {u"\005SummaryInformation", summary},
                                            {u"\005DocumentSummaryInformation", doc}}));
  ASSERT_EQ(run.Open(1438, 0, 0x14B00000), 0);
  ASSERT_EQ(run.Section(), 0);
  host::RecorderFlush(&run.rec);
  const std::vector<host::ViewSection> view = host::ViewBuild(run.rec, 0x14B00000, 0);
  ASSERT_FALSE(view.empty());
  std::vector<std::string> json;
  for (const host::ViewProperty& p : view[0].properties) json.push_back(host::ViewPropertyJson(p));
  EXPECT_EQ(
      json,
      (Lines{R"({"stream":"summary","tag":6,"property":"title","type":"r8","value":1.5,)"
             R"("bits":"3FF8000000000000"})",
             R"({"stream":"summary","tag":5,"property":"subject","type":"bool","value":true})",
             R"({"stream":"summary","tag":4,"property":"author","type":"filetime",)"
             R"("value":145731.0})",
             R"({"stream":"summary","tag":2,"property":"keywords","type":"i4",)"
             R"("value":4294967295})",
             R"({"stream":"summary","tag":1,"property":"comments","type":"string",)"
             "\"value\":\"\xC3\xA9t\xC3\xA9\"}",
             R"({"stream":"summary","tag":3,"property":"last_author","type":"string",)"
             "\"value\":\"\xC3\xA9\"}",
             R"({"stream":"summary","tag":48,"property":"revision_number","type":"2",)"
             R"("value":null})",
             R"({"stream":"user","tag":64,"index":2,"name":"Nom","type":"bool",)"
             R"("value":false})"}));
  EXPECT_EQ(view[0].doc_charsets, (std::vector<uint32_t>{0x14E40100}));
}

}  // namespace
