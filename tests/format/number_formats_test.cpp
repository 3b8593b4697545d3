// The FORMAT pass over hand-built workbooks of every layout, stopped and
// resumed by the host, and the built-in formats.
#include "filter/format/number_formats.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "filter/frame/base/xl_proc.h"
#include "tests/format/format_tokens.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/filter_run.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::Chars16;
using fixture::Chars8;
using fixture::rec;
using fixture::Records;
using fixture::U16;
using fixture::U8;
using format_tokens::FormatHost;
using format_tokens::Repeat;
using testing_support::FilterRun;

// FORMAT records of each layout.
fixture::Record Format2(const std::string& text) {
  return rec(0x001E, Cat({U8(static_cast<uint8_t>(text.size())), Chars8(text)}));
}
fixture::Record Format4(uint16_t unused, const std::string& text) {
  return rec(0x041E, Cat({U16(unused), U8(static_cast<uint8_t>(text.size())), Chars8(text)}));
}
fixture::Record Format5(uint16_t index, const std::string& text) {
  return rec(0x041E, Cat({U16(index), U8(static_cast<uint8_t>(text.size())), Chars8(text)}));
}
// BIFF8: the count and option byte as given, then the bytes as given.
fixture::Record Format8Raw(uint16_t index, uint16_t count, uint8_t options,
                           const Bytes& characters) {
  return rec(0x041E, Cat({U16(index), U16(count), U8(options), characters}));
}

Records Cells() { return {fixture::Number(1, 1, 15, 2.0)}; }

Bytes SheetFile(Biff version, Records globals) {
  Records body = std::move(globals);
  for (const fixture::Record& r : Cells()) body.push_back(r);
  return fixture::Stream(fixture::Substream(version, BofType::kWorksheet, body));
}
Bytes Book5(const Records& globals) {
  return fixture::InCompoundFile(fixture::Stream(fixture::Workbook(Biff::k5, {Cells()}, globals)),
                                 u"Book");
}
Bytes Book8(const Records& globals) {
  return fixture::Stream(fixture::Workbook8({Cells()}, globals));
}

// What InitDefaultXLFormats sends, in the short form.
std::string BuiltIns() {
  FormatHost host;
  xl::InitDefaultXLFormats(host.proc);
  return host.Take();
}

struct HeaderRun {
  std::vector<std::string> reads;  // the short form of each header read
  uint16_t resume_count = 0;
};

// Opens the file and reads until the header phase is done.
HeaderRun ReadHeader(const Bytes& bytes, uint16_t file_id, const host::Script& script = {}) {
  FilterRun run(bytes, script);
  HeaderRun out;
  EXPECT_EQ(run.Open(file_id), 0);
  EXPECT_EQ(run.Section(), 0);
  for (int i = 0; i < 100 && run.proc->Data.HeaderRecordsDone == 0; ++i) {
    // The read that ends the header phase goes on with the content.
    const int32_t result = run.Read();
    host::RecorderFlush(&run.rec);
    if (run.proc->Data.HeaderRecordsDone == 0)
      out.reads.push_back(format_tokens::Text(run.Calls()));
    if (result != 0) break;
  }
  out.resume_count = run.proc->Data.FormatResumeCount;
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors.front();
  return out;
}

std::string Joined(const std::vector<std::string>& reads) {
  std::string all;
  for (const std::string& read : reads) all += (all.empty() || read.empty() ? "" : " ") + read;
  return all;
}

struct FileCase {
  const char* name;
  Bytes bytes;
  uint16_t file_id;
  std::string formats;  // the file's definitions, each with its checkpoint
  uint16_t records;     // FORMAT records in the file
};

std::vector<FileCase> FileCases() {
  const std::string long_narrow = std::string(4999, '0') + ";#";
  const std::u16string long_wide = std::u16string(2600, u'0');
  return {
      {"biff2_numbered_in_file_order", SheetFile(Biff::k2, {Format2("0"), Format2("@")}), 1405,
       "{0 0 24h } cp11 {1 @ 24h } cp11", 2},
      // The BIFF4 record's first word is not its index.
      {"biff4_numbered_in_file_order",
       SheetFile(Biff::k4, {Format4(200, "0"), Format4(201, "#"), Format4(202, "@")}), 1419,
       "{0 0 24h } cp11 {1 # 24h } cp11 {2 @ 24h } cp11", 3},
      {"biff5_own_index", Book5({Format5(164, "0.000"), Format5(5, "0")}), 1424,
       "{164 0 . 0 0 0 24h } cp11 {5 0 24h } cp11", 2},
      {"biff8_8_bit_characters", Book8({Format8Raw(164, 5, 0, Chars8("0.000"))}), 1438,
       "{164 0 . 0 0 0 24h } cp11", 1},
      {"biff8_16_bit_characters", Book8({Format8Raw(164, 5, 1, Chars16(u"0.000"))}), 1438,
       "{164 0 . 0 0 0 24h } cp11", 1},
      {"biff8_rich_flag_reads_16_bit_characters",
       Book8({Format8Raw(165, 3, 0x08, Chars16(u"\\\u5186#"))}), 1438, "{165 U+5186 # 24h } cp11",
       1},
      // A count beyond the record: what the record holds is read, and the
      // next record's header is where the length says.
      {"biff8_count_beyond_the_record",
       Book8({Format8Raw(166, 10, 1, Chars16(u"0.0")), Format8Raw(167, 1, 0, Chars8("#"))}), 1438,
       "{166 0 . 0 24h } cp11 {167 # 24h } cp11", 2},
      // Bytes after the characters are passed over by the record's length.
      {"biff8_bytes_after_the_characters",
       Book8({Format8Raw(168, 1, 0, Cat({Chars8("0"), Chars8("\x1E\x04xx")})),
              Format8Raw(169, 1, 0, Chars8("@"))}),
       1438, "{168 0 24h } cp11 {169 @ 24h } cp11", 2},
      // Longer than the string buffer: cut to 4999 8-bit characters, then
      // the next record.
      {"biff8_long_8_bit_string_is_cut",
       Book8({Format8Raw(170, static_cast<uint16_t>(long_narrow.size()), 0, Chars8(long_narrow)),
              Format8Raw(171, 1, 0, Chars8("#"))}),
       1438, "{170 " + Repeat("0", 4999) + " 24h } cp11 {171 # 24h } cp11", 2},
      {"biff8_long_16_bit_string_is_cut",
       Book8({Format8Raw(172, static_cast<uint16_t>(long_wide.size()), 1, Chars16(long_wide)),
              Format8Raw(173, 1, 0, Chars8("#"))}),
       1438, "{172 " + Repeat("0", 999) + " 24h } cp11 {173 # 24h } cp11", 2},
      {"biff8_truncated_header_fields", Book8({rec(0x041E, Cat({U16(174), U8(3)}))}), 1438, "cp11",
       1},
  };
}

// Every FORMAT record becomes one definition followed by checkpoint 11, in
// file order; the built-in formats follow in the same read.
TEST(FormatRecordsTest, DefinitionsOfEveryLayout) {
  const std::string built_ins = BuiltIns();
  for (const FileCase& c : FileCases()) {
    const HeaderRun run = ReadHeader(c.bytes, c.file_id);
    ASSERT_FALSE(run.reads.empty()) << c.name;
    EXPECT_EQ(run.reads[0], c.formats + " " + built_ins + " cp9") << c.name;
    EXPECT_EQ(run.resume_count, c.records) << c.name;
  }
}

// A host that stops after every FORMAT record gets, over several reads, the
// definitions of an uninterrupted run; each read resumes at the next record.
TEST(FormatRecordsTest, StoppedAfterEveryRecordGivesTheSameDefinitions) {
  for (const FileCase& c : FileCases()) {
    const HeaderRun whole = ReadHeader(c.bytes, c.file_id);
    const HeaderRun stopped = ReadHeader(c.bytes, c.file_id, host::Script{{{11, 1, 1}}});
    EXPECT_EQ(Joined(stopped.reads), Joined(whole.reads)) << c.name;
    // One read per record, then the read that finds the pass ended.
    EXPECT_EQ(stopped.reads.size(), whole.reads.size() + c.records) << c.name;
    EXPECT_EQ(stopped.resume_count, c.records) << c.name;
  }
}

// The pass leaves the reader where it stood, so the content that follows
// starts at the section's first cell.
TEST(FormatRecordsTest, TheReaderIsLeftWhereItStood) {
  const Bytes bytes = SheetFile(Biff::k4, {Format4(0, "0"), Format4(0, "0.0")});
  FilterRun run(bytes);
  ASSERT_EQ(run.Open(1419), 0);
  ASSERT_EQ(run.Section(), 0);
  const uint32_t before = xl::MyTell(nullptr, run.proc);
  EXPECT_EQ(xl::GetFormatInfo(run.proc), 0);
  EXPECT_EQ(xl::MyTell(nullptr, run.proc), before);
}

// The built-in formats, by index, each definition with its header.
std::map<uint32_t, std::string> DefinitionsByIndex(const std::string& text) {
  std::map<uint32_t, std::string> out;
  uint32_t index = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string token = text.substr(start, end - start);
    if (token[0] == '{') index = static_cast<uint32_t>(std::stoul(token.substr(1)));
    std::string& entry = out[index];
    entry += (entry.empty() ? "" : " ") + token;
    start = end + 1;
  }
  return out;
}

TEST(BuiltInFormatsTest, FiftyNineDefinitionsUnderTheirIndexes) {
  const std::map<uint32_t, std::string> defs = DefinitionsByIndex(BuiltIns());
  ASSERT_EQ(defs.size(), 59u);
  EXPECT_EQ(defs.begin()->first, 0u);
  EXPECT_EQ(defs.rbegin()->first, 58u);
  const std::map<uint32_t, std::string> expected = {
      {0, "{0 General 24h }"},
      {1, "{1 0 24h }"},
      {5,
       "{5 op5@5+50000 =0 op1@5+20000 =0 op8@5+200000 =0 } {5+50000 '$' # , # # 0 24h }"
       " {5+20000 '(' '$' # , # # 0 ')' 24h }"},
      {12, "{12 # ' ' ?/? 24h }"},
      // Never parsed: the host's own short date.
      {14, "{14 shortdate }"},
      {18, "{18 h ':' min2 ' ' AM/PM }"},
      {23, "{23 General 24h }"},
      {31, "{31 yyyy U+5E74 mm U+6708 dd U+65E5 24h }"},
      {32, "{32 h U+6642 min2 U+5206 24h }"},
      {33, "{33 h U+6642 min2 U+5206 ss U+79D2 24h }"},
      {42,
       "{42 op2@42+10000 =0 op1@42+20000 =0 op3@42+40000 =0 op8@42+200000 =0 }"
       " {42+10000 '$' * ' ' # , # # 0 24h } {42+20000 '$' * ' ' '(' # , # # 0 ')' 24h }"
       " {42+40000 '$' * ' ' '-' 24h } {42+200000 @ 24h }"},
      {45, "{45 min2 ':' ss 24h }"},
      {46, "{46 [h] h ':' min2 ':' ss 24h }"},
      {49, "{49 @ 24h }"},
      {55, "{55 yyyy U+5E74 m U+6708 24h }"},
      {56, "{56 m U+6708 d U+65E5 24h }"},
      {57, "{57 yyyy . m . d 24h }"},
      {58, "{58 yyyy U+5E74 m U+6708 d U+65E5 24h }"},
  };
  for (const auto& [index, text] : expected) {
    ASSERT_TRUE(defs.count(index)) << index;
    EXPECT_EQ(defs.at(index), text) << "built-in format " << index;
  }
}

}  // namespace
