// The row cache: ROW blocks of each version, spans of hidden rows and their
// gaps, span resume after a saved position, hyperlink entries, the
// look-ahead through INDEX and DBCELL, and tables that grow or cannot.
//
// Fixtures are hand-built record streams; expected heights, XF indexes and
// flags are worked out by hand from the ROW layouts:
//   BIFF3+ ROW 0x0208: row, first col, last col + 1, height, 4 reserved,
//                      options (0x20 hidden, 0x80 has XF), XF word (bits 0-11)
//   BIFF2  ROW 0x0008: row, first col, last col + 1, height, 2 unused,
//                      attribute flag (u8), cell offset (u16), then 3
//                      attribute bytes (byte 0: XF bits 0-5, 0x40 locked,
//                      0x80 hidden) and in the 18-byte form a u16 XF index.
// The default row height is 255 twips throughout.
#include "filter/sheet/rows_columns/row_cache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "tests/support/biff_writer.h"
#include "tests/support/test_instance.h"

namespace {

using fixture::Bytes;
using fixture::Cat;
using fixture::Eof;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U32;
using fixture::U8;
using xl::RowCacheEntry;

// Sheet number the fixtures cache under. Tests that need another sheet use kSheet + 1, so an
// answer taken from the wrong sheet shows up as a height other than the default.
constexpr uint16_t kSheet = 3;
constexpr uint16_t kDefault = 255;
// CacheFrom puts this value in the template entry, so a lookup that reports it means the ROW
// record supplied no usable XF.
constexpr uint16_t kNoXf = 0xFFFF;
// RangeLastRow of a span whose end is not yet known. While it stands there, the last hidden row
// has to come from SpanLastHiddenRow.
constexpr uint32_t kOpen = 0xFFFFFFFF;

// ---------------------------------------------------------------------------
// Records

constexpr uint16_t kOptHidden = 0x0020;
// Without this bit the XF word of the record is ignored, which is why Row3 can write 0x000F by
// default and the lookup still gives kNoXf.
constexpr uint16_t kOptXf = 0x0080;

// Columns are fixed at 0 to 3 (stored as last + 1 = 4), since none of the expectations depends on
// them. Height, options and XF go in unmasked, so a case can set bits outside the fields proper.
Record Row3(uint16_t row, uint16_t height, uint16_t options = 0, uint16_t xf = 0x000F) {
  return rec(0x0208,
             Cat({U16(row), U16(0), U16(4), U16(height), U16(0), U16(0), U16(options), U16(xf)}));
}
// The height word stays at the default, so the row is hidden by the option bit alone and a lookup
// must give 0 instead of the stored 255.
Record Hidden3(uint16_t row) { return Row3(row, kDefault, kOptHidden); }

// BIFF2 ROW without attributes (13 bytes), with attributes (16), or in the
// 18-byte form with a u16 XF index.
Record Row2(uint16_t row, uint16_t height) {
  // The attribute flag byte is 0 and the record stops after the cell offset: 2+2+2+2+2+1+2 = 13
  // bytes.
  return rec(0x0008, Cat({U16(row), U16(0), U16(4), U16(height), U16(0), U8(0), U16(0)}));
}
// Flag byte 1 announces the three attribute bytes, 13 + 3 = 16. The second and third are nonzero
// filler, so reading the wrong attribute byte would change the flags or the XF a case expects.
Record Row2Attr(uint16_t row, uint16_t height, uint8_t attr0) {
  return rec(0x0008, Cat({U16(row), U16(0), U16(4), U16(height), U16(0), U8(1), U16(0), U8(attr0),
                          U8(0x5A), U8(0xA5)}));
}
// Two more bytes behind the attributes, at offset 16, make 18. The XF bits in attr0 and the word
// in xf can be set to disagree, which shows which of the two is used.
Record Row2Xf(uint16_t row, uint16_t height, uint8_t attr0, uint16_t xf) {
  return rec(0x0008, Cat({U16(row), U16(0), U16(4), U16(height), U16(0), U8(1), U16(0), U8(attr0),
                          U8(0x5A), U8(0xA5), U16(xf)}));
}

// A cell record put behind ROW records to end the block. CacheBlockOfRows must leave the reader at
// its header, so tests compare Tell() with its offset.
Record Number3(uint16_t row) {
  return rec(0x0203, Cat({U16(row), U16(0), U16(15), fixture::F64(1.0)}));
}

// ---------------------------------------------------------------------------
// An instance set up for one worksheet: SheetNumber kSheet, the default
// height, LastRow 65535, both tables allocated as the open allocates them.

struct Rows {
  // The records are laid out twice: the instance is initialized first and takes its own bytes,
  // while laid keeps the record offsets that Seek and the expectations use. Records are addressed
  // by their index in the list given to the constructor.
  testing_support::TestInstance instance;
  fixture::Laid laid;

  // RowCacheSheet starts at 0xFFFF, which differs from SheetNumber, so the rows count as not yet
  // looked at until CacheFrom, a look-ahead or the test itself sets it. LastRow 0xFFFF keeps small
  // row numbers from being cut off unless a test lowers it.
  explicit Rows(const Records& records, uint16_t biff = 6)
      : instance(fixture::Lay(records).bytes), laid(fixture::Lay(records)) {
    XlProc* p = proc();
    p->Work.BiffVersion = biff;
    p->Data.SheetNumber = kSheet;
    p->Data.DefaultRowHeight = kDefault;
    p->Data.LastRow = 0xFFFF;
    p->Data.RowCacheSheet = 0xFFFF;
    NewTable(&p->Work.RowCache);
    NewTable(&p->Work.RowSpanTable);
  }
  // Owner is read here and not remembered from NewTable, because a table that grew may own another
  // block by now. The instance is still alive in this body, as members are destroyed after it.
  ~Rows() {
    std::free(proc()->Work.RowCache.Owner);
    std::free(proc()->Work.RowSpanTable.Owner);
  }
  // A copy would free the same two tables a second time in its destructor.
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;

  // calloc gives zeroed entries and pairs with the std::free in the destructor. The capacity of 32
  // is what the growth tests have to exceed.
  static void NewTable(xl::RowTable* table) {
    table->Owner = static_cast<RowCacheEntry*>(std::calloc(32, sizeof(RowCacheEntry)));
    table->Base = table->Owner;
    table->Count = 0;
    table->Capacity = 32;
  }

  XlProc* proc() { return instance.proc; }
  BlockFile* file() { return &instance.file.file; }
  xl::XlData& data() { return proc()->Data; }
  // Read-only views for the expectations. Code that must change a table, such as
  // RebuildAsTheReadStepDoes, goes through proc() instead.
  const xl::RowTable& cache() { return proc()->Work.RowCache; }
  const xl::RowTable& spans() { return proc()->Work.RowSpanTable; }

  // Whence 0 makes the offset absolute, so values from laid.offsets can be passed as they are.
  void Seek(uint32_t offset) { xl::MySeek(nullptr, static_cast<int32_t>(offset), 0, proc()); }
  uint32_t Tell() { return xl::MyTell(nullptr, proc()); }

  // Reads the header of record `i` and hands it to CacheBlockOfRows as the
  // scan does.
  void CacheFrom(size_t i) {
    // Two GetInt calls consume the four header bytes, so CacheBlockOfRows starts at the record's
    // payload with id and length already taken. Reading more or less here would shift every field
    // of the first ROW record.
    Seek(laid.offsets[i]);
    const uint16_t id = xl::GetInt(nullptr, proc());
    const uint16_t length = xl::GetInt(nullptr, proc());
    // The template carries what a row has when its record says nothing else: this sheet, the
    // default height and no XF.
    RowCacheEntry templ{};
    templ.Sheet = data().SheetNumber;
    templ.Height = data().DefaultRowHeight;
    templ.Xf = kNoXf;
    xl::CacheBlockOfRows(file(), id, length, &templ, proc());
    // Set after the block is read, and needed by Lookup: CheckRowCache answers 0 while
    // RowCacheSheet and SheetNumber differ.
    data().RowCacheSheet = data().SheetNumber;
  }

  // Expects an answer even for a row the tables do not hold, since such a row is answered with the
  // default height. RowCacheSheet must equal SheetNumber first, otherwise the expectation on the
  // return value fails.
  RowCacheEntry Lookup(uint32_t row) {
    RowCacheEntry probe{};
    probe.Row = row;
    EXPECT_EQ(xl::CheckRowCache(&probe, proc()), 1) << "row " << row;
    return probe;
  }
  uint32_t Height(uint32_t row) { return Lookup(row).Height; }
};

// Heights of rows first..last, for comparing a whole stretch at once.
std::vector<uint32_t> Heights(Rows& rows, uint32_t first, uint32_t last) {
  // Both ends are included, so Heights(rows, 2, 7) gives six values. This differs from
  // CachedRowHeightTotal, whose end is not counted.
  std::vector<uint32_t> out;
  for (uint32_t r = first; r <= last; ++r) out.push_back(rows.Height(r));
  return out;
}

// ---------------------------------------------------------------------------
// ROW blocks

TEST(RowBlock, HiddenRunBecomesOneSpanClosedByTheNextRow) {
  // Rows 3 (300), 4 and 5 hidden, 6 default: row 3 cached, span 4-5, row 6 not stored.
  Rows rows({Row3(3, 300), Hidden3(4), Hidden3(5), Row3(6, kDefault), Number3(3)}, 4);
  // One call takes the whole run of ROW records, starting at record 0 and stopping at the NUMBER,
  // record 4.
  rows.CacheFrom(0);
  EXPECT_EQ(rows.Tell(), rows.laid.offsets[4]) << "left at the first record that is not ROW";
  // Only row 3 takes a cache entry. Rows 4 and 5 live in the span table, and row 6, with default
  // height and no XF, adds nothing to look up but still closes the span.
  ASSERT_EQ(rows.cache().Count, 1u);
  ASSERT_EQ(rows.spans().Count, 1u);
  EXPECT_EQ(rows.spans().Base[0].RangeFirstRow, 4u);
  EXPECT_EQ(rows.spans().Base[0].RangeLastRow, 5u);
  EXPECT_EQ(rows.data().RowSpanOpen, 0);
  // Row 2 lies before the first record and row 7 behind the last one. Both must read as default
  // rows and not take on the state of their neighbours.
  EXPECT_EQ(Heights(rows, 2, 7), (std::vector<uint32_t>{255, 300, 0, 0, 255, 255}));
  EXPECT_EQ(rows.Height(100), 255u);
}

TEST(RowBlock, Biff3OptionsAndXf) {
  struct Case {
    const char* what;
    Record row;
    uint32_t height;
    uint16_t xf;
  };
  // Masks at work: 0x1017 keeps 0x017 in bits 0-11, and 0x812C without bit 15 is 0x012C = 300. The
  // hidden case carries height 300 and XF 0x20, yet a span stores neither, so the lookup gives 0
  // and kNoXf.
  const Case cases[] = {
      {"XF bit: XF word bits 0-11", Row3(7, 300, kOptXf, 0x1017), 300, 0x017},
      {"XF word without the XF bit is not used", Row3(7, 300, 0, 0x0017), 300, kNoXf},
      {"default height with an XF is stored", Row3(7, kDefault, kOptXf, 0x0040), 255, 0x040},
      {"bit 15 of the height is not part of it", Row3(7, 0x812C, 0, 0), 300, kNoXf},
      {"hidden with an XF: a span, XF not reported", Row3(7, 300, kOptHidden | kOptXf, 0x20), 0,
       kNoXf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows rows({c.row, Number3(7)}, 4);
    rows.CacheFrom(0);
    const RowCacheEntry got = rows.Lookup(7);
    EXPECT_EQ(got.Height, c.height);
    EXPECT_EQ(got.Xf, c.xf);
    // RowFlags come from the BIFF2 attribute byte, so they stay 0 for this layout, also for a
    // hidden row.
    EXPECT_EQ(got.RowFlags, 0u);
    EXPECT_EQ(rows.Tell(), rows.laid.offsets[1]);
  }
}

TEST(RowBlock, Biff2AttributesTheSameForBothVersionCodes) {
  struct Case {
    const char* what;
    Record row;
    uint32_t height;
    uint32_t flags;
    uint16_t xf;
  };
  // Attribute byte traced: 0x85 is 0x80 + 5, giving flag 1 and XF 5; 0x7F is 0x40 + 63, giving
  // flag 2 and no XF; 0xC3 is 0x80 + 0x40 + 3, giving flags 3 and XF 3. The hidden attribute
  // becomes a flag and leaves the height at 400, unlike the hidden option of the later ROW layout,
  // which makes the height 0.
  const Case cases[] = {
      {"13 bytes: no attributes", Row2(2, 400), 400, 0, kNoXf},
      {"16 bytes: hidden bit, XF 5 in bits 0-5", Row2Attr(2, 400, 0x85), 400, 1, 5},
      {"16 bytes: locked bit, XF 63 names none", Row2Attr(2, 400, 0x7F), 400, 2, kNoXf},
      {"16 bytes: both bits, default height", Row2Attr(2, kDefault, 0xC3), 255, 3, 3},
      {"18 bytes: the u16 at offset 16 is the XF", Row2Xf(2, 400, 0x3F, 70), 400, 0, 70},
      {"18 bytes: it wins over attribute bits", Row2Xf(2, 400, 0x41, 9), 400, 2, 9},
  };
  // The BIFF2 layout has to be chosen for BiffVersion 0 as well as 2. A reader that tested for 2
  // alone would fail the second round.
  for (const uint16_t version : {uint16_t{2}, uint16_t{0}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", BiffVersion " + std::to_string(version));
      // The record behind the ROW is a BIFF2 NUMBER (row, column, three attribute bytes, a double)
      // and ends the block, so the Tell() check below proves the ROW was taken at its own length
      // in each of the three forms.
      Rows rows({c.row, rec(0x0003, Cat({U16(2), U16(0), U8(0), U8(0), U8(0), fixture::F64(1)}))},
                version);
      rows.CacheFrom(0);
      const RowCacheEntry got = rows.Lookup(2);
      EXPECT_EQ(got.Height, c.height);
      EXPECT_EQ(got.RowFlags, c.flags);
      EXPECT_EQ(got.Xf, c.xf);
      EXPECT_EQ(rows.Tell(), rows.laid.offsets[1]);
    }
  }
}

// This layout has no hidden option, so height 0 stands for it. Rows 2 and 3 go hidden, and row 4,
// a plain default row, ends the stretch.
TEST(RowBlock, Biff2ZeroHeightIsAHiddenRow) {
  Rows rows({Row2(1, 300), Row2(2, 0), Row2(3, 0), Row2(4, kDefault), Eof()}, 2);
  rows.CacheFrom(0);
  EXPECT_EQ(Heights(rows, 1, 5), (std::vector<uint32_t>{300, 0, 0, 255, 255}));
}

TEST(RowBlock, RowsBeyondLastRowAreReadButNotCached) {
  Rows rows({Row3(1, 300), Row3(9, 400), Hidden3(10), Number3(1)}, 4);
  // Rows 9 and 10 now lie past the used rows. Their records must still be consumed, or the scan
  // would meet them again, so the reader ends at record 3 while row 9 leaves no height and row 10
  // opens no span.
  rows.data().LastRow = 8;
  rows.CacheFrom(0);
  EXPECT_EQ(rows.Height(1), 300u);
  EXPECT_EQ(rows.Height(9), 255u);
  EXPECT_EQ(rows.Height(10), 255u);
  EXPECT_EQ(rows.spans().Count, 0u);
  EXPECT_EQ(rows.Tell(), rows.laid.offsets[3]);
}

// Record 1 has 8 of the 16 payload bytes. Its height of 500 is complete, but the record is dropped
// as a whole, so row 2 reads 255. The run must go on by the record's length to reach row 3.
TEST(RowBlock, ShortRowRecordIsPassedOverAndTheRunGoesOn) {
  Rows rows({Row3(1, 300), rec(0x0208, Cat({U16(2), U16(0), U16(4), U16(500)})), Row3(3, 600),
             Number3(1)},
            4);
  rows.CacheFrom(0);
  EXPECT_EQ(Heights(rows, 1, 3), (std::vector<uint32_t>{300, 255, 600}));
  EXPECT_EQ(rows.Tell(), rows.laid.offsets[3]);
}

// When the record is not a ROW the reader goes back in front of the header CacheFrom had consumed,
// so the scan can read that record again. At the end of the data there is no such header to give
// back, and the position stays at the size of the data.
TEST(RowBlock, NotARowRecordReturnsAtOnceAndTheEndOfDataStaysTheEnd) {
  Rows rows({Number3(1), Row3(2, 300)}, 4);
  rows.CacheFrom(0);
  EXPECT_EQ(rows.Tell(), rows.laid.offsets[0]);
  EXPECT_EQ(rows.cache().Count, 0u);
  rows.CacheFrom(1);  // the last record of the data
  EXPECT_EQ(rows.Tell(), rows.laid.bytes.size());
  EXPECT_EQ(rows.Height(2), 300u);
}

// SheetNumber moves on while RowCacheSheet still names the old sheet. The return value 0 tells the
// caller that the rows of this sheet are not known yet, which is different from a known default
// row.
TEST(RowBlock, LookupBeforeAnyRowOfTheSheetAnswersNothing) {
  Rows rows({Row3(1, 300), Eof()}, 4);
  rows.CacheFrom(0);
  rows.data().SheetNumber = kSheet + 1;
  RowCacheEntry probe{};
  probe.Row = 1;
  EXPECT_EQ(xl::CheckRowCache(&probe, rows.proc()), 0);
}

// With both sheet words moved the tables count as known, so the lookup answers, but the entries
// left from kSheet must be skipped by their Sheet field: 300, hidden and 400 all turn into 255.
TEST(RowBlock, RowsAndSpansOfAnotherSheetDoNotAnswer) {
  Rows rows({Row3(1, 300), Hidden3(2), Row3(3, 400), Eof()}, 4);
  rows.CacheFrom(0);
  rows.data().SheetNumber = kSheet + 1;
  rows.data().RowCacheSheet = kSheet + 1;
  EXPECT_EQ(Heights(rows, 1, 3), (std::vector<uint32_t>{255, 255, 255}));
}

// ---------------------------------------------------------------------------
// Heights summed over a stretch of rows: the default for every row but the
// rows the tables hold, the same total as one lookup per row.

struct TotalCase {
  const char* name;
  // A block must start at its first record, since the test caches from record 0 and stops where
  // the ROW run stops.
  Records rows;  // one ROW block, cached for kSheet
  // Row `first` is counted and row `end` is not, so an `end` at or before `first` gives a total of
  // 0.
  uint32_t first, end;
  uint32_t expected;
  bool other_sheet = false;  // asked on the next sheet
};

void PrintTo(const TotalCase& c, std::ostream* os) { *os << c.name; }

std::vector<TotalCase> TotalCases() {
  // Row 2 is 300 - 255 = 45 above the default and row 5 is 400 - 255 = 145 above it. Over rows 0
  // to 9 that makes 2550 + 45 - 510 + 145 = 2230.
  const Records mixed = {Row3(2, 300), Hidden3(3), Hidden3(4), Row3(5, 400), Eof()};
  // clang-format off
  return {
      // 10 x 255, row 2 45 more, rows 3 and 4 hidden, row 5 145 more.
      {"rows_and_spans_inside", mixed, 0, 10, 2550 + 45 - 2 * 255 + 145},
      {"end_is_not_counted", mixed, 3, 5, 0},
      {"one_row", mixed, 5, 6, 400},
      {"empty_stretch", mixed, 5, 5, 0},
      {"reversed_stretch", mixed, 9, 3, 0},
      {"another_sheet_has_none_of_them", mixed, 0, 10, 2550, true},
      // The span still open at the end of the block: rows 7 and 8 hidden.
      {"open_span_over_the_whole_sheet", {Row3(1, 300), Hidden3(7), Hidden3(8)},
       0, 65535, 65535 * 255 + 45 - 2 * 255},
      // ROW records going backwards make a second run of spans.
      {"spans_in_two_runs",
       {Hidden3(20), Hidden3(21), Row3(22, 300), Hidden3(5), Row3(6, 500), Eof()},
       0, 30, 30 * 255 - 3 * 255 + 45 + 245},
      {"stretch_between_the_spans",
       {Hidden3(20), Hidden3(21), Row3(22, 300), Hidden3(5), Row3(6, 500), Eof()},
       7, 20, 13 * 255},
  };
  // clang-format on
}

class RowHeightTotalTest : public testing::TestWithParam<TotalCase> {};

TEST_P(RowHeightTotalTest, SumsWhatEachRowsLookupGives) {
  // The total and the sum of single lookups are both compared with the hand-worked number, so an
  // error shared by the two functions is caught as well as a difference between them.
  const TotalCase& c = GetParam();
  Rows rows(c.rows, 4);
  rows.CacheFrom(0);
  // Both words move together. With SheetNumber alone changed, the rows would count as unknown and
  // the answer would be 0 instead of ten default rows.
  if (c.other_sheet) {
    rows.data().SheetNumber = kSheet + 1;
    rows.data().RowCacheSheet = kSheet + 1;
  }
  EXPECT_EQ(xl::CachedRowHeightTotal(c.first, c.end, rows.proc()), c.expected);
  uint64_t one_by_one = 0;
  for (uint32_t r = c.first; r < c.end; ++r) one_by_one += rows.Height(r);
  EXPECT_EQ(one_by_one, c.expected) << "the lookups row by row";
}

INSTANTIATE_TEST_SUITE_P(RowCache, RowHeightTotalTest, testing::ValuesIn(TotalCases()),
                         [](const testing::TestParamInfo<TotalCase>& param) {
                           return std::string(param.param.name);
                         });

// Before the sheet's rows are looked at, no row has a height to sum.
TEST(RowHeightTotal, NothingBeforeTheSheetsRowsAreKnown) {
  // CacheFrom is not called, so RowCacheSheet is still 0xFFFF. The result must be 0 and not 10 x
  // 255 = 2550: a caller can tell unknown rows from default ones.
  Rows rows({Row3(2, 300), Eof()}, 4);
  EXPECT_EQ(xl::CachedRowHeightTotal(0, 10, rows.proc()), 0u);
}

// ---------------------------------------------------------------------------
// Gaps: a span ends at its last hidden row whenever the next ROW record does
// not follow it directly.

TEST(RowSpanGaps, EveryGapEndsTheSpanAtItsLastHiddenRow) {
  // The spans depend on the order of the records, so a case lists them as the stream holds them
  // and checks each row around the gap. A span wrongly closed at the row before the next record
  // would show as extra zeros: with rows 4 and 9, rows 5 to 8 would be hidden.
  struct Case {
    const char* what;
    Records records;
    // Indexes into records. A cell record ends a block, so a later ROW needs its own entry here;
    // the span left open by one call is then continued or closed by the next.
    std::vector<size_t> blocks;  // records that begin a block the scan hands over
    uint32_t first, last;        // rows to look at
    std::vector<uint32_t> heights;
  };
  const Case cases[] = {
      {"gap to a visible row",
       {Hidden3(4), Row3(9, 400), Number3(4)},
       {0},
       3,
       10,
       {255, 0, 255, 255, 255, 255, 400, 255}},
      {"gap to a hidden row",
       {Hidden3(4), Hidden3(7), Row3(8, 300), Number3(4)},
       {0},
       3,
       9,
       {255, 0, 255, 255, 0, 300, 255}},
      {"hidden row 0, then a gap",
       {Hidden3(0), Hidden3(5), Row3(6, 300), Number3(0)},
       {0},
       0,
       6,
       {0, 255, 255, 255, 255, 0, 300}},
      {"hidden row 0, then row 1 hidden",
       {Hidden3(0), Hidden3(1), Row3(3, 300), Number3(0)},
       {0},
       0,
       3,
       {0, 0, 255, 300}},
      {"across ROW blocks",
       {Hidden3(30), Hidden3(31), Number3(30), Row3(40, 300), Number3(40)},
       {0, 3},
       29,
       41,
       {255, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 300, 255}},
      {"across ROW blocks, consecutive",
       {Hidden3(30), Hidden3(31), Number3(30), Hidden3(32), Row3(33, 300), Number3(33)},
       {0, 3},
       29,
       34,
       {255, 0, 0, 0, 300, 255}},
      {"after the sheet's last ROW record",
       {Row3(9, 300), Hidden3(10), Hidden3(11), Number3(9)},
       {0},
       9,
       14,
       {300, 0, 0, 255, 255, 255}},
      {"a row going backwards",
       {Hidden3(10), Hidden3(11), Hidden3(5), Number3(9)},
       {0},
       4,
       12,
       {255, 0, 255, 255, 255, 255, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rows rows(c.records, 4);
    for (size_t block : c.blocks) rows.CacheFrom(block);
    EXPECT_EQ(Heights(rows, c.first, c.last), c.heights);
    // A span may still be open after the last block. Its unknown end must not hide the rows far
    // below it.
    EXPECT_EQ(rows.Height(5000), 255u);
  }
}

// State between two blocks. The table entry keeps the open mark because the next block may go on
// with row 12, while SpanLastHiddenRow = 11 is what bounds lookups in the meantime.
TEST(RowSpanGaps, OpenSpanKeepsItsWordsAndStillEndsAtItsLastHiddenRow) {
  Rows rows({Row3(9, 300), Hidden3(10), Hidden3(11), Number3(9)}, 4);
  rows.CacheFrom(0);
  ASSERT_EQ(rows.spans().Count, 1u);
  EXPECT_EQ(rows.spans().Base[0].RangeLastRow, kOpen) << "its end is still to come";
  EXPECT_EQ(rows.data().RowSpanOpen, 1);
  EXPECT_EQ(rows.data().SpanLastHiddenRow, 11u);
  EXPECT_EQ(rows.data().SpanRecorded, 1);
  EXPECT_EQ(rows.data().FirstSpanRow, 10u);
  // Record 1 opens the span, so the offset is that of record 2: a re-read starts behind the
  // opening row, which is already known from FirstSpanRow.
  EXPECT_EQ(rows.data().FirstSpanOffset, rows.laid.offsets[2]) << "behind the opening record";
  // The LastSpan words are for a span after the first. They stay 0 here, which makes the resume
  // keep the FirstSpan words.
  EXPECT_EQ(rows.data().LastSpanOffset, 0u);
}

// The first span takes the FirstSpan words and the second, opened at row 7, the LastSpan words.
// Row 20 in the next block then closes the second at row 8, its last hidden row, and not at row
// 19.
TEST(RowSpanGaps, LaterSpansRecordLastSpanWordsAndClosingClearsTheOffset) {
  Rows rows(
      {Hidden3(2), Row3(3, 300), Hidden3(7), Hidden3(8), Number3(2), Row3(20, 300), Number3(20)},
      4);
  rows.CacheFrom(0);
  ASSERT_EQ(rows.spans().Count, 2u);
  EXPECT_EQ(rows.data().FirstSpanRow, 2u);
  EXPECT_EQ(rows.data().FirstSpanOffset, rows.laid.offsets[1]);
  EXPECT_EQ(rows.data().LastSpanRow, 7u);
  EXPECT_EQ(rows.data().LastSpanOffset, rows.laid.offsets[3]);
  // In a span entry RangeFirstColumn holds no column but the stream offset behind the opening
  // record. The resume tests take it from there to re-read from an earlier span.
  EXPECT_EQ(rows.spans().Base[1].RangeFirstColumn, rows.laid.offsets[3]);
  EXPECT_EQ(rows.data().RowSpanOpen, 1);
  rows.CacheFrom(5);
  EXPECT_EQ(rows.spans().Base[1].RangeLastRow, 8u);
  EXPECT_EQ(rows.data().RowSpanOpen, 0);
  EXPECT_EQ(rows.data().LastSpanOffset, 0u);
  EXPECT_EQ(rows.data().FirstSpanOffset, rows.laid.offsets[1]) << "set once per open";
}

// ---------------------------------------------------------------------------
// Resume: the read step empties RowSpanTable, rebuilds span 0 from the words
// and calls ReprocessROWRecords; this replays what it does.

void RebuildAsTheReadStepDoes(Rows& rows) {
  xl::XlData& d = rows.data();
  xl::RowTable& spans = rows.proc()->Work.RowSpanTable;
  // Only the span table is emptied. Heights already in the row cache survive, which is why the
  // rows read before the saved position can still be looked up afterwards.
  spans.Count = 0;
  if (d.RowSpanOpen != 0 || d.RowReprocess != 0) {
    spans.Count = 1;
    // Prefers the later span when one is recorded. A LastSpanOffset of 0, as left by closing that
    // span, never passes this test, so the FirstSpan words then stand.
    if (d.FirstSpanOffset < d.LastSpanOffset) {
      d.FirstSpanOffset = d.LastSpanOffset;
      d.FirstSpanRow = d.LastSpanRow;
    }
    // Span 0 has to be in place and open before the call below, because the re-read continues it:
    // hidden rows that follow extend it, and the first gap or visible row closes it.
    spans.Base[0].RangeFirstRow = d.FirstSpanRow;
    spans.Base[0].RangeLastRow = kOpen;
    spans.Base[0].Sheet = d.SheetNumber;
    xl::ReprocessROWRecords(rows.file(), rows.proc());
  }
  // Comes after the re-read on purpose, as it sets span 0 from the saved words once more and
  // leaves that one span in the table. The flag is cleared so that the saved range is applied
  // once.
  if (d.SpanResume != 0) {
    spans.Count = 1;
    spans.Base[0].RangeFirstRow = d.FirstSpanRow;
    spans.Base[0].RangeLastRow = d.SpanResumeLastRow;
    spans.Base[0].Sheet = d.SheetNumber;
    d.SpanResume = 0;
  }
}

TEST(RowSpanResume, OpenSpanAtTheSavedPositionGoesOnAndClosesAtTheNextBlock) {
  Rows rows(
      {Row3(4, 300), Hidden3(5), Hidden3(6), Hidden3(7), Number3(4), Row3(20, 300), Number3(20)},
      4);
  rows.CacheFrom(0);
  // The re-read runs from FirstSpanOffset, here record 2, up to this position. It covers rows 6
  // and 7 and stops in front of the NUMBER.
  rows.data().SavedPosition = rows.laid.offsets[4];
  // The cursor at row 6 inside the open span: SpanResume with the open last row.
  rows.data().SpanResume = 1;
  rows.data().SpanResumeLastRow = kOpen;
  rows.data().FirstSpanRow = 5;
  RebuildAsTheReadStepDoes(rows);
  EXPECT_EQ(rows.data().RowSpanOpen, 1);
  EXPECT_EQ(rows.data().SpanLastHiddenRow, 7u) << "rows 6 and 7 re-read";
  EXPECT_EQ(rows.data().RowCacheSheet, kSheet);
  ASSERT_EQ(rows.spans().Count, 1u);
  // Row 4 keeps its 300 from the cache although its record lies before the re-read stretch. Rows 8
  // and 9 stay visible even though the span is still open.
  EXPECT_EQ(Heights(rows, 4, 9), (std::vector<uint32_t>{300, 0, 0, 0, 255, 255}));
  // The next block starts with row 20, which closes the span at row 7 from the rebuilt
  // SpanLastHiddenRow. Had the resume lost that word, the end of the span would come out wrong.
  rows.CacheFrom(5);
  EXPECT_EQ(rows.spans().Base[0].RangeLastRow, 7u);
  EXPECT_EQ(rows.Height(20), 300u);
}

TEST(RowSpanResume, CursorInAnEarlierSpanReReadsFromItAndRebuildsTheLaterOnes) {
  Rows rows(
      {Hidden3(5), Hidden3(6), Row3(9, 300), Hidden3(10), Hidden3(11), Row3(12, 400), Number3(5)},
      4);
  rows.CacheFrom(0);
  rows.data().SavedPosition = rows.laid.offsets[6];
  // The step ended at row 6, inside span 0 that lies before the last span.
  ASSERT_EQ(rows.spans().Count, 2u);
  // Stands in for what the read step saves: the start row and offset of the span the cursor is in.
  // Both come from span 0, so the offsets compare equal and the FirstSpan words keep row 5.
  rows.data().LastSpanRow = rows.spans().Base[0].RangeFirstRow;
  rows.data().LastSpanOffset = rows.spans().Base[0].RangeFirstColumn;
  rows.data().RowReprocess = 1;
  RebuildAsTheReadStepDoes(rows);
  // The helper does not touch RowReprocess, so the 0 must come from ReprocessROWRecords. If it
  // stayed set, the next read step would re-read the rows again.
  EXPECT_EQ(rows.data().RowReprocess, 0);
  EXPECT_EQ(rows.data().RowSpanOpen, 0);
  // Span 5-6 is continued from the rebuilt entry and span 10-11 is found anew in the re-read, so
  // two spans come back although the table was emptied to one.
  ASSERT_EQ(rows.spans().Count, 2u);
  EXPECT_EQ(rows.spans().Base[0].RangeLastRow, 6u) << "closed at the gap, not at row 8";
  EXPECT_EQ(rows.spans().Base[1].RangeFirstRow, 10u);
  EXPECT_EQ(rows.spans().Base[1].RangeLastRow, 11u);
  EXPECT_EQ(Heights(rows, 4, 13),
            (std::vector<uint32_t>{255, 0, 0, 255, 255, 300, 0, 0, 400, 255}));
}

// The offset behind row 7 is larger than the one behind row 2, so the words of the later span are
// taken over and span 0 becomes rows 7 and 8. The span at row 2 lies behind the cursor and is not
// rebuilt.
TEST(RowSpanResume, LaterOpenSpanMovesTheFirstSpanWords) {
  Rows rows(
      {Hidden3(2), Row3(3, 300), Hidden3(7), Hidden3(8), Number3(2), Row3(9, 500), Number3(9)}, 4);
  rows.CacheFrom(0);
  rows.data().SavedPosition = rows.laid.offsets[4];
  RebuildAsTheReadStepDoes(rows);  // RowSpanOpen: span 7 is open
  EXPECT_EQ(rows.data().FirstSpanRow, 7u);
  EXPECT_EQ(rows.data().FirstSpanOffset, rows.laid.offsets[3]);
  ASSERT_EQ(rows.spans().Count, 1u);
  // The helper leaves this field alone and the slot held the offset of the row 2 span before, so
  // the re-read has to store the offset it started from.
  EXPECT_EQ(rows.spans().Base[0].RangeFirstColumn, rows.laid.offsets[3]);
  EXPECT_EQ(rows.data().SpanLastHiddenRow, 8u);
  EXPECT_EQ(Heights(rows, 6, 10), (std::vector<uint32_t>{255, 0, 0, 255, 255}));
  rows.CacheFrom(5);
  EXPECT_EQ(Heights(rows, 6, 10), (std::vector<uint32_t>{255, 0, 0, 500, 255}));
}

// CacheFrom is never called, so the saved words are the sole source for rows 5 and 6. Row 7 reads
// 255 because its record with height 300 has not been read.
TEST(RowSpanResume, ClosedSpanRebuiltFromTheWordsNeedsNoReRead) {
  Rows rows({Hidden3(5), Hidden3(6), Row3(7, 300), Number3(5)}, 4);
  rows.data().SpanResume = 1;
  rows.data().FirstSpanRow = 5;
  rows.data().SpanResumeLastRow = 6;
  rows.data().RowCacheSheet = kSheet;
  const uint32_t reads = rows.instance.file.calls.read;
  RebuildAsTheReadStepDoes(rows);
  EXPECT_EQ(rows.instance.file.calls.read, reads);
  EXPECT_EQ(Heights(rows, 4, 8), (std::vector<uint32_t>{255, 0, 0, 255, 255}));
}

// The saved position is record 0, while the re-read would begin at record 1. With nothing between
// them, the loop must stop before its first read and leave the open span and its last hidden row 5
// as they were.
TEST(RowSpanResume, SavedPositionBeforeTheSpanReadsNothing) {
  Rows rows({Hidden3(5), Number3(5)}, 4);
  rows.CacheFrom(0);
  rows.data().SavedPosition = rows.laid.offsets[0];
  RebuildAsTheReadStepDoes(rows);
  EXPECT_EQ(rows.data().RowSpanOpen, 1);
  EXPECT_EQ(rows.data().SpanLastHiddenRow, 5u);
  EXPECT_EQ(Heights(rows, 4, 6), (std::vector<uint32_t>{255, 0, 255}));
}

// ---------------------------------------------------------------------------
// Hyperlinks

RowCacheEntry Link(uint32_t sheet, uint32_t first_row, uint32_t last_row, uint32_t first_col,
                   uint32_t last_col, uint8_t tag) {
  // Links share the row cache with rows. Row 0xFFFFFFFF keeps them apart from row entries, and the
  // tag in the first byte of LinkRecord tells the tests which entry answered.
  RowCacheEntry entry{};
  entry.Sheet = sheet;
  entry.Row = 0xFFFFFFFF;
  entry.RangeFirstRow = first_row;
  entry.RangeLastRow = last_row;
  entry.RangeFirstColumn = first_col;
  entry.RangeLastColumn = last_col;
  entry.LinkRecord[0] = tag;
  return entry;
}

// The cell asked for travels in RangeFirstRow and RangeFirstColumn of the probe. The probe starts
// zeroed, so the tag reads 0 when nothing is found.
int32_t FindLink(Rows& rows, uint32_t row, uint32_t col, uint8_t* tag) {
  RowCacheEntry probe{};
  probe.RangeFirstRow = row;
  probe.RangeFirstColumn = col;
  const int32_t found = xl::CheckHyperLinkCache(&probe, rows.proc());
  *tag = probe.LinkRecord[0];
  return found;
}

// The second link repeats the range with tag 8 and is dropped, so tag 7 goes on answering. The
// third has the same range on another sheet and is kept, but must not answer for kSheet.
TEST(RowHyperlinks, SameRangeOnceTopLeftOnlyNewestWins) {
  Rows rows({Eof()}, 6);
  uint8_t tag = 0;
  const RowCacheEntry b2d4 = Link(kSheet, 1, 3, 1, 3, 7);
  xl::AddToRowCache(&b2d4, 1, rows.proc());
  EXPECT_EQ(FindLink(rows, 1, 1, &tag), 0) << "RowCacheHasLinks is still 0";
  rows.data().RowCacheHasLinks = 1;
  const RowCacheEntry again = Link(kSheet, 1, 3, 1, 3, 8);
  xl::AddToRowCache(&again, 1, rows.proc());
  EXPECT_EQ(rows.cache().Count, 1u) << "the same range on the same sheet";
  const RowCacheEntry elsewhere = Link(kSheet + 1, 1, 3, 1, 3, 9);
  xl::AddToRowCache(&elsewhere, 1, rows.proc());
  EXPECT_EQ(rows.cache().Count, 2u);

  struct Case {
    uint32_t row, col;
    int32_t found;
    uint8_t tag;
  };
  // The link covers rows and columns 1 to 3, yet only its top-left cell (1, 1) answers. The cells
  // (2, 2), (1, 2) and (3, 3) lie inside the range and still find nothing.
  const Case cases[] = {{1, 1, 1, 7}, {2, 2, 0, 0}, {1, 2, 0, 0}, {3, 3, 0, 0}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    tag = 0;
    EXPECT_EQ(FindLink(rows, c.row, c.col, &tag), c.found);
    EXPECT_EQ(tag, c.tag);
  }
  // Another range with the same top-left cell: both kept, the newest answers.
  const RowCacheEntry b2b2 = Link(kSheet, 1, 1, 1, 1, 10);
  xl::AddToRowCache(&b2b2, 1, rows.proc());
  EXPECT_EQ(rows.cache().Count, 3u);
  EXPECT_EQ(FindLink(rows, 1, 1, &tag), 1);
  EXPECT_EQ(tag, 10);
  // Links never answer a row lookup, nor rows a link lookup.
  rows.data().RowCacheSheet = kSheet;
  // This is the Row value the link entries carry, so a lookup that compared Row alone would return
  // a link's height of 0.
  EXPECT_EQ(rows.Height(0xFFFFFFFF), 255u);
}

// ---------------------------------------------------------------------------
// The look-ahead through INDEX and DBCELL

// A BIFF5 or BIFF8 workbook of two sheets; the second (BOUNDSHEET 2) holds
// an INDEX whose blocks start at `index_first_row`, block A with rows 0-2
// (row 1: 300) and block B with rows 33-34 (row 33: 500, row 34 hidden),
// each followed by its DBCELL. `positions` INDEX entries are written.
struct Workbook {
  Records records;
  size_t index_at = 0;
};

Record Index(bool biff8, uint32_t first_row, const std::vector<uint32_t>& dbcells) {
  // BIFF8 stores the row limits as 32-bit words, a header of 16 bytes; BIFF5 stores them as 16-bit
  // words, a header of 12. The block positions follow the header, so taking the wrong size would
  // shift them.
  Bytes data = biff8 ? Cat({U32(0), U32(first_row), U32(64), U32(0)})
                     : Cat({U32(0), U16(static_cast<uint16_t>(first_row)), U16(64), U32(0)});
  for (uint32_t p : dbcells) fixture::Append(data, U32(p));
  return rec(0x020B, data);
}

Records WorkbookRecords(bool biff8, uint32_t first_row, std::vector<uint32_t> dbcells,
                        uint32_t block_a_back, uint32_t block_b_back) {
  // The two *_back values are distances from a DBCELL record back to the first ROW of its block,
  // not stream positions. The record numbers defined below depend on this order: a record added
  // here moves the constants behind it.
  const fixture::Biff v = biff8 ? fixture::Biff::k8 : fixture::Biff::k5;
  return fixture::Join({
      {fixture::Bof(v, fixture::BofType::kGlobals), fixture::BoundSheet(v, u"One"),
       fixture::BoundSheet(v, u"Two"), fixture::Eof()},
      {fixture::Bof(v, fixture::BofType::kWorksheet), fixture::Eof()},
      {fixture::Bof(v, fixture::BofType::kWorksheet), Index(biff8, first_row, dbcells),
       Row3(0, kDefault), Row3(1, 300), Row3(2, kDefault), Number3(1),
       rec(0x00D7, Cat({U32(block_a_back), U16(0)})), Row3(33, 500), Hidden3(34), Number3(33),
       rec(0x00D7, Cat({U32(block_b_back), U16(0)})), fixture::Eof()},
  });
}
// Record numbers in WorkbookRecords.
constexpr size_t kBoundSheet1 = 1, kSheet2Bof = 6, kIndexRec = 7, kRowA = 8, kDbA = 12, kRowB = 13,
                 kDbB = 16;

// The workbook laid out with its INDEX and DBCELL positions right.
Records LaidWorkbook(bool biff8, uint32_t first_row, size_t index_entries) {
  // Two passes: the draft has zeros for the positions, and since their values do not change a
  // record's length, its offsets hold for the final layout too.
  std::vector<uint32_t> placeholder(index_entries, 0);
  const fixture::Laid draft = fixture::Lay(WorkbookRecords(biff8, first_row, placeholder, 0, 0));
  std::vector<uint32_t> dbcells{draft.offsets[kDbA], draft.offsets[kDbB]};
  // With one entry the position of block B is cut off, with none the INDEX is empty. Entries past
  // the second would be 0.
  dbcells.resize(index_entries, 0);
  return WorkbookRecords(biff8, first_row, dbcells, draft.offsets[kDbA] - draft.offsets[kRowA],
                         draft.offsets[kDbB] - draft.offsets[kRowB]);
}

struct LookAheadSheet : Rows {
  // CurrentBoundSheet counts from 1, so 2 names the second BOUNDSHEET record. It is separate from
  // SheetNumber, which stays kSheet and marks the cached rows.
  LookAheadSheet(const Records& records, bool biff8) : Rows(records, biff8 ? 6 : 5) {
    data().BoundSheetOffset = laid.offsets[kBoundSheet1];
    data().CurrentBoundSheet = 2;
    data().LastRow = 40;
    // Record 9, the ROW of row 1: the scan is already past the INDEX, so the look-ahead must find
    // it again through BOUNDSHEET and the sheet's BOF and then return here.
    Seek(laid.offsets[kSheet2Bof + 3]);  // where the scan stands
  }
};

// Row 33 is in the second 32-row block, so INDEX entry 1 leads to the DBCELL of block B and its
// offset back to the ROW of row 33. The later calls answer from the tables, as RowCacheSheet is
// now set: row 34 is hidden, and row 1 stays at the default because block A was not read.
TEST(RowLookAhead, RowAskedBeforeItsBlockWasCachedIsFoundThroughIndexAndDbCell) {
  for (const bool biff8 : {true, false}) {
    SCOPED_TRACE(biff8 ? "BIFF8" : "BIFF5");
    LookAheadSheet sheet(LaidWorkbook(biff8, 0, 2), biff8);
    const uint32_t back = sheet.Tell();
    const RowCacheEntry got = xl::GetRowInfo(sheet.file(), 33, sheet.proc());
    EXPECT_EQ(got.Height, 500u);
    EXPECT_EQ(got.Sheet, kSheet);
    EXPECT_EQ(sheet.Tell(), back) << "the reader is where it was";
    EXPECT_EQ(sheet.data().RowCacheSheet, kSheet);
    EXPECT_EQ(xl::GetRowHeight(34, sheet.file(), sheet.proc()), 0u);
    EXPECT_EQ(xl::GetRowHeight(35, sheet.file(), sheet.proc()), 255u);
    EXPECT_EQ(xl::GetRowHeight(1, sheet.file(), sheet.proc()), 255u) << "only block B was read";
  }
}

TEST(RowLookAhead, BlocksAreAlignedOnRowZeroFromTheIndexsFirstBlock) {
  // Entry 0 of the index is the 32-row block (0-31, 32-63, ...) that holds
  // its first row; a row in front of that block takes entry 0 too. Entry 0
  // leads to block A (rows 0-2, row 1: 300), entry 1 to block B (row 33: 500).
  struct Case {
    const char* what;
    uint32_t first_row;
    uint32_t asked;
    uint32_t height_1, height_33;
  };
  // The entry is asked / 32 - first_row / 32, not (asked - first_row) / 32. For 30 and 33 that is
  // 1 - 0 = 1, where counting from row 30 would give 0. For 40 and 33 it is 1 - 1 = 0, and row 1
  // would come out below 0, so it takes entry 0.
  const Case cases[] = {
      {"first row 30: row 33 is in the second block", 30, 33, 255, 500},
      {"first row 40: row 33 is in the first block", 40, 33, 300, 255},
      {"row in front of the first block: the first block", 40, 1, 300, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookAheadSheet sheet(LaidWorkbook(true, c.first_row, 2), true);
    (void)xl::GetRowInfo(sheet.file(), c.asked, sheet.proc());
    // These two calls start no look-ahead of their own, since the first one marked the sheet. They
    // show which block it cached.
    EXPECT_EQ(xl::GetRowHeight(1, sheet.file(), sheet.proc()), c.height_1);
    EXPECT_EQ(xl::GetRowHeight(33, sheet.file(), sheet.proc()), c.height_33);
  }
}

// Each case breaks the path at another link: no entry for the block, an INDEX with no entries, a
// sheet number past the two BOUNDSHEET records, or no place to start the walk.
TEST(RowLookAhead, BoundsFallBackToTheDefaultRowAndLookOnlyOnce) {
  struct Case {
    const char* what;
    uint32_t first_row;
    size_t entries;
    uint16_t bound_sheet;
    bool no_bound_sheet_offset;
    uint32_t row;
  };
  const Case cases[] = {
      {"row beyond the positions the INDEX holds", 0, 1, 2, false, 33},
      {"empty INDEX", 0, 0, 2, false, 1},
      {"no such BOUNDSHEET: the walk stops at EOF", 0, 2, 3, false, 33},
      {"no BOUNDSHEET offset", 0, 2, 2, true, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookAheadSheet sheet(LaidWorkbook(true, c.first_row, c.entries), true);
    sheet.data().CurrentBoundSheet = c.bound_sheet;
    if (c.no_bound_sheet_offset) sheet.data().BoundSheetOffset = 0;
    const uint32_t back = sheet.Tell();
    EXPECT_EQ(xl::GetRowHeight(c.row, sheet.file(), sheet.proc()), 255u);
    EXPECT_EQ(sheet.Tell(), back);
    EXPECT_EQ(sheet.cache().Count, 0u);
    // The sheet is marked even though nothing was found. Without that, each further row would
    // repeat the walk, which the call counts below would show.
    EXPECT_EQ(sheet.data().RowCacheSheet, kSheet);
    const host::MemFileCalls before = sheet.instance.file.calls;
    // Goes past LastRow, which is 40 here, so rows outside the used range must not touch the file
    // either.
    for (uint32_t row = 0; row < 50; ++row) (void)xl::GetRowInfo(sheet.file(), row, sheet.proc());
    EXPECT_EQ(sheet.instance.file.calls.read, before.read) << "no second look-ahead";
    EXPECT_EQ(sheet.instance.file.calls.seek, before.seek);
  }
}

TEST(RowLookAhead, DbCellThatLeadsNowhereGivesTheDefaultRow) {
  const bool biff8 = true;
  std::vector<uint32_t> placeholder(2, 0);
  const fixture::Laid draft = fixture::Lay(WorkbookRecords(biff8, 0, placeholder, 0, 0));
  const std::vector<uint32_t> dbcells{draft.offsets[kDbA], draft.offsets[kDbB]};
  struct Case {
    const char* what;
    Records records;
  };
  // Row 33 uses entry 1 in these cases. They give a distance one byte larger than the DBCELL's own
  // position, a distance that lands on the NUMBER in front of the DBCELL, and an INDEX entry that
  // points at the ROW itself, which is right in a BIFF3 sheet file but not in a workbook.
  const Case cases[] = {
      {"offset back beyond the start of the data",
       WorkbookRecords(biff8, 0, dbcells, 0, draft.offsets[kDbB] + 1)},
      {"offset back to a record that is not ROW",
       WorkbookRecords(biff8, 0, dbcells, 0, draft.offsets[kDbB] - draft.offsets[kDbB - 1])},
      {"position that is not a DBCELL",
       WorkbookRecords(biff8, 0, {dbcells[0], draft.offsets[kRowB]}, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LookAheadSheet sheet(c.records, biff8);
    EXPECT_EQ(xl::GetRowHeight(33, sheet.file(), sheet.proc()), 255u);
    // The wrong target must not be parsed as a ROW, so the cache stays empty.
    EXPECT_EQ(sheet.cache().Count, 0u);
  }
}

TEST(RowLookAhead, SheetFilesUseTheirIndexDirectly) {
  // BIFF3 (INDEX 0x020B, 12-byte header) and BIFF2 (8-byte header): the
  // positions are those of the blocks' first ROW records. A BIFF2 sheet's
  // INDEX has the BIFF2 layout whichever of the two ids its writer stamped
  // on it (some BIFF2 writers use 0x020B).
  struct Case {
    uint16_t version;
    uint16_t index_id;
  };
  for (const Case c : {Case{3, 0x020B}, Case{2, 0x000B}, Case{2, 0x020B}}) {
    SCOPED_TRACE("BIFF" + std::to_string(c.version) + " INDEX " + std::to_string(c.index_id));
    const bool biff2 = c.version == 2;
    auto records = [&](uint32_t block0, uint32_t block1) {
      // The BIFF2 header is 8 bytes, the BIFF3 one 12. The third case has the BIFF3 id on the
      // BIFF2 layout, so the version and not the id has to decide where the positions begin.
      const Bytes head =
          biff2 ? Cat({U32(0), U16(0), U16(40)}) : Cat({U32(0), U16(0), U16(40), U32(0)});
      return Records{biff2 ? fixture::Bof(fixture::Biff::k2, fixture::BofType::kWorksheet)
                           : fixture::Bof(fixture::Biff::k3, fixture::BofType::kWorksheet),
                     rec(c.index_id, Cat({head, U32(block0), U32(block1)})),
                     biff2 ? Row2(1, 300) : Row3(1, 300),
                     Number3(1),
                     biff2 ? Row2(33, 600) : Row3(33, 600),
                     biff2 ? Row2Attr(34, 700, 0x80) : Row3(34, 700),
                     Number3(33),
                     fixture::Eof()};
    };
    // As in LaidWorkbook, a draft with zero positions gives the offsets. Records 2 and 4 are the
    // first ROW of each block, with no DBCELL in between.
    const fixture::Laid draft = fixture::Lay(records(0, 0));
    Rows rows(records(draft.offsets[2], draft.offsets[4]), c.version);
    rows.data().LastRow = 40;
    rows.Seek(rows.laid.offsets[3]);
    const uint32_t back = rows.Tell();
    const RowCacheEntry got = xl::GetRowInfo(rows.file(), 34, rows.proc());
    EXPECT_EQ(got.Height, 700u);
    // Attribute byte 0x80 gives flag 1 in BIFF2 and leaves the height at 700. The BIFF3 row has no
    // such flag.
    EXPECT_EQ(got.RowFlags, biff2 ? 1u : 0u);
    EXPECT_EQ(rows.Height(33), 600u);
    // Row 1 is in block 0 of the INDEX, and the look-ahead for row 34 read block 1 alone.
    EXPECT_EQ(rows.Height(1), 255u);
    EXPECT_EQ(rows.Tell(), back);
  }
}

// The file does hold height 300 for row 1, but with no INDEX the look-ahead cannot reach it and
// row 1 answers as a default row. The second call must cause no further reads or seeks.
TEST(RowLookAhead, SheetFileWithoutIndexWalksOnce) {
  Rows rows({fixture::Bof(fixture::Biff::k4, fixture::BofType::kWorksheet), Row3(1, 300),
             Number3(1), fixture::Eof()},
            4);
  EXPECT_EQ(xl::GetRowHeight(1, rows.file(), rows.proc()), 255u);
  const uint32_t reads = rows.instance.file.calls.read;
  const uint32_t seeks = rows.instance.file.calls.seek;
  EXPECT_EQ(xl::GetRowHeight(2, rows.file(), rows.proc()), 255u);
  EXPECT_EQ(rows.instance.file.calls.read, reads);
  EXPECT_EQ(rows.instance.file.calls.seek, seeks);
}

// ---------------------------------------------------------------------------
// Growth

RowCacheEntry RowEntry(uint32_t sheet, uint32_t row, uint32_t height) {
  // The height decides what AddToRowCache does with the entry: 0 opens or extends a hidden span,
  // the default with no XF closes one without being stored, and other heights take a cache entry.
  RowCacheEntry entry{};
  entry.Sheet = sheet;
  entry.Row = row;
  entry.Height = height;
  entry.Xf = kNoXf;
  return entry;
}

TEST(RowGrowth, BothTablesGrowPast32InAnyOrder) {
  Rows rows({Eof()}, 4);
  // Entries are added here without CacheFrom, so the sheet has to be marked by hand before a
  // lookup can answer.
  rows.data().RowCacheSheet = kSheet;
  // 100 rows with heights, in order, then 100 more going backwards, then all
  // again (not added twice); hidden rows 1000, 1002, ... 1198 make 100 spans.
  for (uint32_t r = 0; r < 100; ++r) {
    const RowCacheEntry e = RowEntry(kSheet, r, 300 + r);
    xl::AddToRowCache(&e, 0, rows.proc());
  }
  // The decrement in the condition makes the body run from 299 down to 200, so new rows are put in
  // front of ones already held.
  for (uint32_t r = 300; r-- > 200;) {
    const RowCacheEntry e = RowEntry(kSheet, r, 300 + r);
    xl::AddToRowCache(&e, 0, rows.proc());
  }
  // Rows 0 to 99 and 200 to 299 are present and keep their first height. Rows 100 to 199 are new
  // and get height 1, which makes 300 entries in all.
  for (uint32_t r = 0; r < 300; ++r) {
    const RowCacheEntry e = RowEntry(kSheet, r, 1);
    xl::AddToRowCache(&e, 0, rows.proc());
  }
  // The visible row behind each hidden one closes the span at once. It has the default height, so
  // it does not add to the 300 cached rows.
  for (uint32_t r = 1000; r < 1200; r += 2) {
    const RowCacheEntry hidden = RowEntry(kSheet, r, 0);
    const RowCacheEntry visible = RowEntry(kSheet, r + 1, kDefault);
    xl::AddToRowCache(&hidden, 0, rows.proc());
    xl::AddToRowCache(&visible, 0, rows.proc());
  }
  EXPECT_EQ(rows.cache().Count, 300u) << "rows 100 to 199 came once, with height 1";
  EXPECT_GE(rows.cache().Capacity, 300u);
  EXPECT_EQ(rows.spans().Count, 100u);
  for (uint32_t r = 0; r < 300; ++r) {
    EXPECT_EQ(rows.Height(r), r >= 100 && r < 200 ? 1u : 300 + r) << "row " << r;
  }
  for (uint32_t r = 1000; r < 1200; ++r) {
    EXPECT_EQ(rows.Height(r), r % 2 == 0 ? 0u : 255u) << "row " << r;
  }
}

// Rows and links draw on the same table, so once it is full both an extra row and a link must be
// dropped without disturbing the entries already there.
TEST(RowGrowth, TablesAtTheirLimitDropTheNewEntryAndStayUsable) {
  Rows rows({Eof()}, 4);
  rows.data().RowCacheSheet = kSheet;
  for (uint32_t r = 0; r < xl::kRowTableLimit; ++r) {
    const RowCacheEntry e = RowEntry(kSheet, r, 300);
    xl::AddToRowCache(&e, 0, rows.proc());
  }
  ASSERT_EQ(rows.cache().Count, xl::kRowTableLimit);
  const RowCacheEntry extra = RowEntry(kSheet, xl::kRowTableLimit, 400);
  xl::AddToRowCache(&extra, 0, rows.proc());
  const RowCacheEntry link = Link(kSheet, 0, 0, 0, 0, 1);
  xl::AddToRowCache(&link, 1, rows.proc());
  EXPECT_EQ(rows.cache().Count, xl::kRowTableLimit);
  EXPECT_EQ(rows.cache().Capacity, xl::kRowTableLimit);
  EXPECT_EQ(rows.Height(0), 300u);
  EXPECT_EQ(rows.Height(xl::kRowTableLimit - 1), 300u);
  EXPECT_EQ(rows.Height(xl::kRowTableLimit), 255u) << "dropped: the default row";

  // Spans: hidden rows on even rows, default rows between them; one more
  // hidden row past the limit is not opened and reads as visible.
  const uint32_t base = 2 * xl::kRowTableLimit;
  // Runs once more than the limit, so the last hidden row finds the span table full. The rows
  // start at twice the limit, clear of the rows cached above.
  for (uint32_t i = 0; i <= xl::kRowTableLimit; ++i) {
    const RowCacheEntry hidden = RowEntry(kSheet, base + 2 * i, 0);
    const RowCacheEntry visible = RowEntry(kSheet, base + 2 * i + 1, kDefault);
    xl::AddToRowCache(&hidden, 0, rows.proc());
    xl::AddToRowCache(&visible, 0, rows.proc());
  }
  EXPECT_EQ(rows.spans().Count, xl::kRowTableLimit);
  // The hidden row that found no place must not leave a span marked open, or a later row would
  // close or extend an entry that is not its own.
  EXPECT_EQ(rows.data().RowSpanOpen, 0);
  EXPECT_EQ(rows.Height(base), 0u);
  EXPECT_EQ(rows.Height(base + 2 * (xl::kRowTableLimit - 1)), 0u);
  EXPECT_EQ(rows.Height(base + 2 * xl::kRowTableLimit), 255u);
  EXPECT_EQ(rows.Height(base + 1), 255u);
}

}  // namespace
