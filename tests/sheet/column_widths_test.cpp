// GetColumnInfo: the column announcement and the column tables.
//
// Each case is a few hand-built COLINFO/COLWIDTH records, the sheet's
// LastColumn and default width, and the columns expected by hand from the
// record layouts: per column its label, width in twips, flags and default
// style. The host calls are recorded and compared as a sequence:
//   open; per column: label (16-bit codes), width (twips, the label's
//   handle, flags), attr 79 1 0 0; close.
#include "filter/sheet/rows_columns/column_widths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter/frame/base/open_state.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/so_table.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/globals_pass.h"
#include "filter/frame/walker/sheet_walker.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/test_instance.h"

namespace {

using fixture::Biff;
using fixture::Bytes;
using fixture::Cat;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U8;

// ---------------------------------------------------------------------------
// A host that logs the column calls

struct ColumnLog {
  std::vector<std::string> calls;
  uint32_t next_handle = 101;
  uint32_t last_handle = 0;
  bool handle_mismatch = false;
};

ColumnLog* LogOf(SoUser user1) { return static_cast<ColumnLog*>(user1); }

void LogOpen(SoUser user1, SoUser) { LogOf(user1)->calls.push_back("open"); }
void LogClose(SoUser user1, SoUser) { LogOf(user1)->calls.push_back("close"); }
void LogRegister(const void* text, uint32_t charset, uint32_t length, uint32_t* handle,
                 SoUser user1, SoUser) {
  ColumnLog* log = LogOf(user1);
  // The label is an array of 16-bit character codes in host byte order.
  const auto* units = static_cast<const uint16_t*>(text);
  std::string line = "label ";
  for (uint32_t i = 0; i < length && i < 2; ++i) line += static_cast<char>(units[i]);
  if (charset != 0x00030100) line += " charset " + std::to_string(charset);
  if (length < 1 || length > 2) line += " length " + std::to_string(length);
  log->calls.push_back(line);
  log->last_handle = log->next_handle++;
  *handle = log->last_handle;
}
void LogWidth(uint32_t width, uint32_t label, uint32_t flags, SoUser user1, SoUser) {
  ColumnLog* log = LogOf(user1);
  if (label != log->last_handle) log->handle_mismatch = true;
  log->calls.push_back("width " + std::to_string(width) + " " + std::to_string(flags));
}
void LogAttribute(uint32_t attribute, uint32_t a, uint32_t b, uint32_t c, SoUser user1, SoUser) {
  LogOf(user1)->calls.push_back("attr " + std::to_string(attribute) + " " + std::to_string(a) +
                                " " + std::to_string(b) + " " + std::to_string(c));
}

template <class Fn>
void Install(uint16_t id, Fn fn, XlProc* proc) {
  VwSetSoRtn(id, reinterpret_cast<SoRoutine>(fn), proc);
}

struct Sheet {
  testing_support::TestInstance instance;
  ColumnLog log;

  explicit Sheet(Bytes bytes) : instance(std::move(bytes)) {
    XlProc* proc = instance.proc;
    Install(kSoOpenColumns, static_cast<SoOpenColumnsFn>(&LogOpen), proc);
    Install(kSoCloseColumns, static_cast<SoCloseColumnsFn>(&LogClose), proc);
    Install(kSoRegisterString, static_cast<SoRegisterStringFn>(&LogRegister), proc);
    Install(kSoColumnWidth, static_cast<SoColumnWidthFn>(&LogWidth), proc);
    Install(kSoSetAttribute, static_cast<SoSetAttributeFn>(&LogAttribute), proc);
    VwSetUser(&log, nullptr, proc);
  }
  XlProc* proc() { return instance.proc; }
};

// ---------------------------------------------------------------------------
// Expected columns

constexpr uint32_t kXf15 = 0x0200000F;
constexpr uint32_t kNoStyle = 0xFFFFFFFF;
constexpr uint32_t kKnown = 0x80000000;

struct Column {
  uint32_t width;
  uint32_t flags;
  uint32_t style;
};

// Column `n`'s label as the host receives it: A..Z, then n / 26 + 64 and
// n mod 26 + 65.
std::string Label(uint32_t n) {
  if (n < 26) return std::string(1, static_cast<char>('A' + n));
  return {static_cast<char>(n / 26 + 64), static_cast<char>(n % 26 + 65)};
}

std::vector<std::string> ExpectedCalls(const std::vector<Column>& columns) {
  std::vector<std::string> calls = {"open"};
  for (uint32_t n = 0; n < columns.size(); ++n) {
    calls.push_back("label " + Label(n));
    calls.push_back("width " + std::to_string(columns[n].width) + " " +
                    std::to_string(columns[n].flags));
    calls.push_back("attr 79 1 0 0");
  }
  calls.push_back("close");
  return calls;
}

// `count` columns of one kind.
std::vector<Column> Repeat(uint32_t count, Column column) {
  return std::vector<Column>(count, column);
}
std::vector<Column> Join(std::initializer_list<std::vector<Column>> parts) {
  std::vector<Column> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// COLINFO (0x007D): first, last, coldx, XF, options, reserved.
Record ColInfo(uint16_t first, uint16_t last, uint16_t coldx, uint16_t xf, uint16_t options = 0) {
  return rec(0x007D, Cat({U16(first), U16(last), U16(coldx), U16(xf), U16(options), U16(0)}));
}
// COLWIDTH (0x0024, BIFF2): first, last (u8), width (u16).
Record ColWidth(uint8_t first, uint8_t last, uint16_t width) {
  return rec(0x0024, Cat({U8(first), U8(last), U16(width)}));
}
// A record of another kind, the end of a run of column records.
Record Other() { return rec(0x0225, Cat({U16(0), U16(255)})); }
// A record that only takes room (6 bytes with its header).
Record Filler() { return rec(0x0041, U16(0)); }

struct ColumnCase {
  const char* name;
  uint16_t biff_version;       // BiffVersion
  uint16_t last_column;        // LastColumn
  uint32_t default_width;      // DefaultColumnWidth
  uint16_t font_height;        // FirstFontHeight; 0: no FONT seen
  Records records;             // from offset 0; the first is at ColumnRecordsOffset
  bool no_records;             // ColumnRecordsOffset 0 (the records are not read)
  std::vector<Column> expect;  // columns 0 to LastColumn (at most 256)
};
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

const Column kPlain8{1012, 2, kXf15};     // a column no record covers, BIFF3 to BIFF8
const Column kPlain2{1012, 2, kNoStyle};  // the same in a BIFF2 file

// clang-format off
std::vector<ColumnCase> Cases() {
  return {
      // Four default columns: width 1012, flags 2, XF 15.
      {"NoColInfo", 6, 3, 1012, 200, {ColInfo(0, 3, 9999, 1)}, true, Repeat(4, kPlain8)},
      // 2320 / 2.32 = 1000 twips; XF 20 tagged 0x02000014.
      {"ColInfoMiddle", 6, 3, 1012, 200, {ColInfo(1, 2, 2320, 20), Other()}, false,
       Join({{kPlain8}, Repeat(2, {1000, 2, 0x02000014}), {kPlain8}})},
      // Option bit 0 hides the column: flags 6. Other option bits are not read.
      {"ColInfoHidden", 6, 1, 1012, 200, {ColInfo(0, 0, 2320, 16, 0x0001), ColInfo(1, 1, 2320, 16, 0x0702)},
       false, {{1000, 6, 0x02000010}, {1000, 2, 0x02000010}}},
      // 1 / 2.32 truncates to 0; 65535 / 2.32 = 28247.8 gives 28247.
      {"ColInfoTruncates", 5, 1, 1012, 200, {ColInfo(0, 0, 1, 15), ColInfo(1, 1, 65535, 15)}, false,
       {{0, 2, kXf15}, {28247, 2, kXf15}}},
      // 2560 x 200 x 58 / 25600 = 1160; a BIFF2 column has no style.
      {"ColWidthBiff2", 2, 2, 1012, 200, {ColWidth(0, 0, 2560)}, false,
       Join({{{1160, 2, kNoStyle}}, Repeat(2, kPlain2)})},
      // Without a first FONT the width field is not read: the default width.
      {"ColWidthBeforeAnyFont", 2, 1, 1300, 0, {ColWidth(0, 1, 2560)}, false,
       Repeat(2, {1300, 2, kNoStyle})},
      // COLWIDTH in a BIFF3+ file takes XF 15 as its style.
      {"ColWidthBiff3", 3, 0, 1012, 240, {ColWidth(0, 0, 512)}, false, {{278, 2, kXf15}}},
      // 65535 x 2000 x 58 / 25600 = 296955 in 64 bits (32 bits would wrap to 129183).
      {"ColWidthProductNeeds64Bits", 2, 0, 1012, 2000, {ColWidth(0, 0, 65535)}, false,
       {{296955, 2, kNoStyle}}},
      // The default width as the sheet gives it (DEFCOLWIDTH 8 with font 200: 928).
      {"DefaultWidthFromSheet", 4, 2, 928, 200, {}, true, Repeat(3, {928, 2, kXf15})},
      // A range that starts beyond LastColumn sends nothing of its own.
      {"RangeBeyondLastColumn", 6, 2, 1012, 200, {ColInfo(5, 6, 2320, 20)}, false,
       Repeat(3, kPlain8)},
      // A range running past LastColumn stops there.
      {"RangePastLastColumn", 6, 2, 1012, 200, {ColInfo(1, 65535, 2320, 20)}, false,
       Join({{kPlain8}, Repeat(2, {1000, 2, 0x02000014})})},
      // first > last covers no column, but its gap still goes out; the next
      // record's range lands on the next unsent column.
      {"EmptyRange", 6, 2, 1012, 200, {ColInfo(2, 1, 2320, 20), ColInfo(1, 1, 4640, 21)}, false,
       {kPlain8, kPlain8, {2000, 2, 0x02000015}}},
      // first = last = 65535: nothing, and the walk ends.
      {"RangeAtTheU16Limit", 6, 1, 1012, 200, {ColInfo(65535, 65535, 2320, 20)}, false,
       Repeat(2, kPlain8)},
      // Overlapping ranges: the second is sent from the next unsent column,
      // one column per column of its range (1..3 lands on 3..5).
      {"OverlapShiftsOntoUnsentColumns", 6, 7, 1012, 200,
       {ColInfo(0, 2, 2320, 20), ColInfo(1, 3, 4640, 21)}, false,
       Join({Repeat(3, {1000, 2, 0x02000014}), Repeat(3, {2000, 2, 0x02000015}), Repeat(2, kPlain8)})},
      // Out of order: 1..2 after 4..5 lands on 6..7.
      {"OutOfOrderShiftsOntoUnsentColumns", 6, 8, 1012, 200,
       {ColInfo(4, 5, 2320, 20), ColInfo(1, 2, 4640, 21)}, false,
       Join({Repeat(4, kPlain8), Repeat(2, {1000, 2, 0x02000014}), Repeat(2, {2000, 2, 0x02000015}),
             {kPlain8}})},
      // Another record ends the walk: the COLINFO after it is not read.
      {"OtherRecordEndsTheWalk", 6, 2, 1012, 200,
       {ColInfo(0, 0, 2320, 20), Other(), ColInfo(2, 2, 4640, 21)}, false,
       Join({{{1000, 2, 0x02000014}}, Repeat(2, kPlain8)})},
      // A COLINFO too short for its five fields covers no column; the walk
      // goes on with the next record, never reading into it.
      {"ShortColInfo", 6, 2, 1012, 200,
       {rec(0x007D, Cat({U16(0), U16(2), U16(2320), U16(20)})), ColInfo(1, 1, 4640, 21)}, false,
       {kPlain8, {2000, 2, 0x02000015}, kPlain8}},
      // A COLWIDTH too short for its width, with a font known, covers none.
      {"ShortColWidth", 2, 1, 1012, 200, {rec(0x0024, Cat({U8(0), U8(1), U8(9)})), ColWidth(1, 1, 2560)},
       false, {kPlain2, {1160, 2, kNoStyle}}},
      // The data ends inside the walk (the test cuts the stream before the
      // second COLINFO): the rest are default columns.
      {"DataEndsInTheWalk", 6, 3, 1012, 200, {ColInfo(0, 0, 2320, 20), ColInfo(1, 1, 4640, 21)}, false,
       Join({{{1000, 2, 0x02000014}}, Repeat(3, kPlain8)})},
      // A default width that does not fit 28 bits is held to 0x0FFFFFFF.
      {"HugeDefaultWidthIsClamped", 6, 0, 0xFFFFFFF0u, 200, {}, true, {{0x0FFFFFFF, 2, kXf15}}},
      // LastColumn 0: one column.
      {"OneColumn", 6, 0, 1012, 200, {}, true, {kPlain8}},
  };
}

// clang-format on

class GetColumnInfoTest : public testing::TestWithParam<ColumnCase> {};

TEST_P(GetColumnInfoTest, SendsEveryColumnOnceAndFillsTheTables) {
  const ColumnCase& c = GetParam();
  // Offset 0 means "none": a filler record comes first, so the column
  // records (from record 1) never lie at 0. A cell record comes last; the
  // reader stands there.
  Records records = {Filler()};
  records.insert(records.end(), c.records.begin(), c.records.end());
  records.push_back(fixture::Number(0, 0, 15, 1.0));
  const fixture::Laid laid = fixture::Lay(records);
  Bytes bytes = laid.bytes;
  if (std::string(c.name) == "DataEndsInTheWalk") bytes.resize(laid.offsets[2]);
  Sheet sheet(bytes);
  XlProc* proc = sheet.proc();
  proc->Work.BiffVersion = c.biff_version;
  proc->Work.FirstFontSeen = c.font_height != 0 ? 1 : 0;
  proc->Work.FirstFontHeight = c.font_height;
  proc->Data.LastColumn = c.last_column;
  proc->SectionData.DefaultColumnWidth = c.default_width;
  proc->Data.ColumnRecordsOffset = c.no_records ? 0 : laid.offsets[1];
  const uint32_t reader_at = laid.offsets.back();
  xl::MySeek(nullptr, static_cast<int32_t>(reader_at), kBlockSeekSet, proc);
  for (uint32_t n = 0; n < xl::kColumnTableSize; ++n) {
    proc->SectionData.ColumnDefaultXf[n] = 0xABCD0000 + n;
    proc->SectionData.ColumnWidths[n] = 0x1234;
  }

  xl::GetColumnInfo(proc);

  EXPECT_EQ(sheet.log.calls, ExpectedCalls(c.expect));
  EXPECT_FALSE(sheet.log.handle_mismatch) << "each width names its own label's handle";
  EXPECT_EQ(xl::MyTell(nullptr, proc), reader_at) << "the reader is back where it was";
  for (uint32_t n = 0; n < xl::kColumnTableSize; ++n) {
    if (n < c.expect.size()) {
      EXPECT_EQ(proc->SectionData.ColumnDefaultXf[n], c.expect[n].style) << n;
      EXPECT_EQ(proc->SectionData.ColumnWidths[n], c.expect[n].width | kKnown) << n;
    } else {
      EXPECT_EQ(proc->SectionData.ColumnDefaultXf[n], 0xABCD0000 + n) << n << " kept";
      EXPECT_EQ(proc->SectionData.ColumnWidths[n], 0x1234u) << n << " kept";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Records, GetColumnInfoTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ColumnCase>& param) {
                           return std::string(param.param.name);
                         });

// ---------------------------------------------------------------------------
// Labels and the clamp of LastColumn

TEST(ColumnLabelTest, LettersAsTheSheetNamesColumns) {
  Sheet sheet(fixture::Stream(Records{Filler()}));
  sheet.proc()->Work.BiffVersion = 6;
  sheet.proc()->Data.LastColumn = 256;
  sheet.proc()->SectionData.DefaultColumnWidth = 1012;
  xl::GetColumnInfo(sheet.proc());
  const std::vector<std::string>& calls = sheet.log.calls;
  ASSERT_EQ(calls.size(), 2u + 3u * 257u);
  struct Case {
    uint32_t column;
    const char* label;
  };
  const Case cases[] = {{0, "A"},   {1, "B"},   {25, "Z"},   {26, "AA"}, {27, "AB"},
                        {51, "AZ"}, {52, "BA"}, {255, "IV"}, {256, "IW"}};
  for (const Case& c : cases) {
    EXPECT_EQ(calls[1 + 3 * c.column], std::string("label ") + c.label) << c.column;
  }
}

// A LastColumn beyond 256 is held to 256: 257 columns go out, the tables are
// written up to their last entry, and the loop ends even for 0xFFFF.
TEST(ColumnClampTest, LastColumnAbove256SendsColumns0To256) {
  for (uint16_t last : {257, 300, 0xFFFF}) {
    Records records = {Filler(), ColInfo(250, 0xFFFF, 2320, 20)};
    Sheet sheet(fixture::Stream(records));
    XlProc* proc = sheet.proc();
    proc->Work.BiffVersion = 6;
    proc->Data.LastColumn = last;
    proc->Data.ColumnRecordsOffset = 4 + 2;
    proc->SectionData.DefaultColumnWidth = 1012;
    xl::GetColumnInfo(proc);
    std::vector<Column> expect = Join({Repeat(250, kPlain8), Repeat(7, {1000, 2, 0x02000014})});
    EXPECT_EQ(sheet.log.calls, ExpectedCalls(expect)) << last;
    EXPECT_EQ(proc->SectionData.ColumnWidths[256], 1000 | kKnown);
    EXPECT_EQ(proc->Data.LastColumn, last) << "LastColumn itself is not changed";
    // Beyond the tables: a column without COLINFO's style, width not known.
    EXPECT_EQ(xl::ColumnDefaultStyle(257, proc), kXf15);
    EXPECT_EQ(xl::ColumnWidthEntry(257, proc), 0u);
    EXPECT_EQ(xl::ColumnDefaultStyle(256, proc), 0x02000014u);
    EXPECT_EQ(xl::ColumnWidthEntry(256, proc), 1000 | kKnown);
  }
}

TEST(ColumnClampTest, StyleBeyondTheTablesFollowsTheVersion) {
  Sheet sheet(fixture::Stream(Records{Filler()}));
  sheet.proc()->Work.BiffVersion = 2;
  EXPECT_EQ(xl::ColumnDefaultStyle(300, sheet.proc()), kNoStyle);
  sheet.proc()->Work.BiffVersion = 4;
  EXPECT_EQ(xl::ColumnDefaultStyle(300, sheet.proc()), kXf15);
}

// ---------------------------------------------------------------------------
// With the globals pass: a BIFF3 worksheet file whose FONT, DEFCOLWIDTH and
// COLINFO the pass notes, and whose DIMENSIONS give the columns.

TEST(ColumnsFromGlobalsTest, DefColWidthAndColInfoOfAWorksheetFile) {
  Records records = {
      fixture::Bof(Biff::k3, fixture::BofType::kWorksheet),
      rec(0x0231, Cat({U16(200), U16(0), U16(0x7FFF), U8(5), fixture::Chars8("Arial")})),
      rec(0x0055, U16(8)),      // DEFCOLWIDTH 8 characters: 8 x 200 x 58 / 100 = 928
      ColInfo(1, 1, 3480, 17),  // 3480 / 2.32 = 1500
      fixture::Dimensions(Biff::k3, 0, 1, 0, 3),  // BIFF3 keeps the column limit 3 as LastColumn
      fixture::Number(0, 0, 15, 2.5),
      fixture::Eof(),
  };
  const fixture::Laid laid = fixture::Lay(records);
  Sheet sheet(laid.bytes);
  XlProc* proc = sheet.proc();
  proc->Work.BiffVersion = 3;
  ASSERT_EQ(xl::OpenSheet(proc), 0);
  ASSERT_EQ(proc->SectionData.DefaultColumnWidth, 928u);
  ASSERT_EQ(proc->Data.ColumnRecordsOffset, laid.offsets[3]);
  ASSERT_EQ(proc->Data.LastColumn, 3);
  xl::GetColumnInfo(proc);
  EXPECT_EQ(
      sheet.log.calls,
      ExpectedCalls({{928, 2, kXf15}, {1500, 2, 0x02000011}, {928, 2, kXf15}, {928, 2, kXf15}}));
  EXPECT_EQ(xl::MyTell(nullptr, proc), laid.offsets[5]) << "still at the first cell";
  xl::MyCloseFile(proc);  // the open's tables (the section counts among them)
}

// With the sheet walker's STANDARDWIDTH: 2304 (9 characters) and a first
// font of 200 give (2304 - 68) x 200 x 58 / 25600 = 1013 twips per column.
TEST(ColumnsFromGlobalsTest, StandardWidthGivesTheDefaultWidth) {
  Records records = {Filler(), rec(0x0099, U16(2304)), fixture::Eof()};
  Sheet sheet(fixture::Stream(records));
  XlProc* proc = sheet.proc();
  proc->Work.BiffVersion = 6;
  proc->Work.FirstFontSeen = 1;
  proc->Work.FirstFontHeight = 200;
  proc->SectionData.DefaultColumnWidth = 1012;
  xl::FindStandardWidth(0, proc);
  ASSERT_EQ(proc->SectionData.DefaultColumnWidth, 1013u);
  proc->Data.LastColumn = 1;
  xl::GetColumnInfo(proc);
  EXPECT_EQ(sheet.log.calls, ExpectedCalls(Repeat(2, {1013, 2, kXf15})));
  EXPECT_EQ(proc->SectionData.ColumnWidths[1], 1013 | kKnown);
}

}  // namespace
