// Tests of the record listing over hand-built streams: offsets, names from
// the record table by version, lengths, shown bytes, sections by BOF/EOF
// nesting with the BOUNDSHEET names, each way the walk stops.
#include "host/record_list.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "tests/support/biff_writer.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::rec;

// One listed record, cut at the listing's columns.
struct Line {
  std::string offset, id, name, length, bytes, section;
};

std::string Trim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void Collect(void* context, const std::string& line) {
  EXPECT_EQ(line.find('\n'), std::string::npos) << "one line a call: " << line;
  static_cast<std::vector<std::string>*>(context)->push_back(line);
}

// The lines the listing of `stream` hands out.
std::vector<std::string> Listed(std::span<const uint8_t> stream) {
  std::vector<std::string> raw;
  host::RecordList(stream, host::RecordListSink{&Collect, &raw});
  return raw;
}

// The record lines of a listing (heading and last line dropped) and its last line.
std::vector<Line> Lines(const std::vector<std::string>& raw, std::string* last) {
  EXPECT_GE(raw.size(), 2u);
  *last = raw.back();
  std::vector<Line> lines;
  for (std::size_t i = 1; i + 1 < raw.size(); ++i) {
    const std::string& l = raw[i];
    EXPECT_GE(l.size(), 98u) << l;
    lines.push_back(Line{l.substr(0, 8), l.substr(10, 4), Trim(l.substr(16, 20)),
                         Trim(l.substr(37, 6).substr(l.substr(37, 6).find_first_not_of(' '))),
                         Trim(l.substr(45, 51)), l.substr(98)});
  }
  return lines;
}

std::string Hex8(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// A BIFF8 workbook: globals with two BOUNDSHEETs (an 8-bit name, a 16-bit
// one) and a record the table does not know; sheet 1 with a ROW and an
// embedded chart (a CHART longer than the bytes shown); sheet 2 with a
// NUMBER.
fixture::Records Workbook() {
  return fixture::Join({
      fixture::Substream(Biff::k8, BofType::kGlobals,
                         {fixture::BoundSheet(Biff::k8, u"Data"),
                          fixture::BoundSheet(Biff::k8, u"\u0394x"), rec(0x1234, {1, 2})}),
      fixture::Substream(Biff::k8, BofType::kWorksheet,
                         fixture::Join({{rec(0x0208, fixture::Fill(16, 0xAB))},
                                        fixture::Substream(Biff::k8, BofType::kChart,
                                                           {rec(0x1002, fixture::Fill(20, 7))})})),
      fixture::Substream(Biff::k8, BofType::kWorksheet, {rec(0x0203, fixture::Fill(14, 1))}),
  });
}

TEST(RecordList, ListsEachRecordWithItsSection) {
  const fixture::Records records = Workbook();
  const fixture::Laid laid = fixture::Lay(records);
  std::string last;
  const std::vector<Line> lines = Lines(Listed(laid.bytes), &last);
  struct Want {
    const char* id;
    const char* name;
    const char* section;
  };
  const std::vector<Want> want = {
      {"0809", "BOF", "globals"},
      {"0085", "BOUNDSHEET", "globals"},
      {"0085", "BOUNDSHEET", "globals"},
      {"1234", "?", "globals"},
      {"000A", "EOF", "globals"},
      {"0809", "BOF", "sheet 1 \"Data\""},
      {"0208", "ROW", "sheet 1 \"Data\""},
      {"0809", "BOF", "embedded chart in sheet 1 \"Data\""},
      {"1002", "CHART", "embedded chart in sheet 1 \"Data\""},
      {"000A", "EOF", "embedded chart in sheet 1 \"Data\""},
      {"000A", "EOF", "sheet 1 \"Data\""},
      {"0809", "BOF", "sheet 2 \"\\u0394x\""},
      {"0203", "NUMBER", "sheet 2 \"\\u0394x\""},
      {"000A", "EOF", "sheet 2 \"\\u0394x\""},
  };
  ASSERT_EQ(lines.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].offset, Hex8(laid.offsets[i]));
    EXPECT_EQ(lines[i].id, want[i].id);
    EXPECT_EQ(lines[i].name, want[i].name);
    EXPECT_EQ(lines[i].length, std::to_string(records[i].data.size()));
    EXPECT_EQ(lines[i].section, want[i].section);
  }
  EXPECT_EQ(lines[3].bytes, "01 02");
  EXPECT_EQ(lines[6].bytes, "AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB");
  EXPECT_EQ(lines[8].bytes, "07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 07 ...");
  EXPECT_EQ(lines[12].bytes, "01 01 01 01 01 01 01 01 01 01 01 01 01 01");
  EXPECT_EQ(last, "end: 14 records, the stream ends after the last EOF");
}

// Names follow the version the BOF gave: 0x0031 is FONT in BIFF2 and BIFF5,
// 0x0231 only from BIFF3; a BIFF2 file's only substream is sheet 1.
TEST(RecordList, NamesByTheVersionOfTheBof) {
  const Bytes biff2 = fixture::Stream(
      fixture::Substream(Biff::k2, BofType::kWorksheet,
                         {rec(0x0031, fixture::Fill(5)), rec(0x0231, fixture::Fill(5))}));
  std::string last;
  const std::vector<Line> lines = Lines(Listed(biff2), &last);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].name, "FONT");
  EXPECT_EQ(lines[2].name, "?");
  EXPECT_EQ(lines[0].section, "sheet 1");
}

// Each way a damaged stream ends the walk: the records before it are
// listed, a cut record with the bytes it has, then the reason.
TEST(RecordList, StopsWhereTheStreamIsDamaged) {
  const Bytes whole = fixture::Stream(Workbook());
  const std::size_t last_record = fixture::Lay(Workbook()).offsets.back();  // the last EOF
  const std::size_t number = fixture::Lay(Workbook()).offsets[12];
  struct Case {
    const char* what;
    Bytes bytes;
    std::size_t lines;
    std::string last;
  };
  auto Cut = [&](std::size_t size) {
    return Bytes(whole.begin(), whole.begin() + static_cast<long>(size));
  };
  const std::vector<Case> cases = {
      {"a payload cut short", Cut(number + 4 + 5), 13,
       "stopped at " + Hex8(number) + ": the record declares 14 bytes, 5 remain"},
      {"a header cut short", Cut(last_record + 2), 13,
       "stopped at " + Hex8(last_record) + ": 2 bytes left, too few for a record header"},
      {"no EOF at the end", Cut(last_record), 13,
       "end: 13 records, the stream ends inside sheet 2 \"\\u0394x\" (no EOF)"},
      {"zero padding after the last EOF", fixture::Cat({whole, fixture::Fill(64)}), 14,
       "stopped at " + Hex8(static_cast<uint32_t>(whole.size())) +
           ": record 0000 outside any BOF ... EOF section; 64 bytes follow"},
      {"an empty stream", Bytes{}, 0, "end: 0 records, the stream ends after the last EOF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string last;
    const std::vector<Line> lines = Lines(Listed(c.bytes), &last);
    EXPECT_EQ(lines.size(), c.lines);
    EXPECT_EQ(last, c.last);
  }
  std::string last;
  const std::vector<Line> cut = Lines(Listed(cases[0].bytes), &last);
  EXPECT_EQ(cut.back().length, "14");
  EXPECT_EQ(cut.back().bytes, "01 01 01 01 01");
}

TEST(RecordList, StopsAtNestingTooDeep) {
  Bytes stream;
  for (uint32_t i = 0; i <= host::kRecordListMaxDepth; ++i)
    fixture::Append(stream,
                    fixture::Stream(fixture::Records{fixture::Bof(Biff::k8, BofType::kChart)}));
  std::string last;
  const std::vector<Line> lines = Lines(Listed(stream), &last);
  EXPECT_EQ(lines.size(), host::kRecordListMaxDepth);
  EXPECT_EQ(last.find("stopped at "), 0u);
  EXPECT_NE(last.find("BOF nested deeper than 8"), std::string::npos);
}

}  // namespace
