// The sheet walker: which BOUNDSHEET becomes the next section, what its
// section-start scan notes, where it leaves the reader, and what it must not
// carry from one sheet to the next. Workbooks are built with the fixture
// writer and opened with the globals pass, which calls the walker for the
// first section; later sections come from further walker calls.
#include "filter/frame/walker/sheet_walker.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/common/host_records.h"
#include "filter/frame/base/open_state.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/sheet_kinds.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/base/xllm_list.h"
#include "filter/frame/globals_pass.h"
#include "filter/frame/walker/sheet_setup.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/test_instance.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::F64;
using fixture::Fill;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::SheetType;
using fixture::U16;
using fixture::U32;
using fixture::U8;
using fixture::Visibility;

// Ids of the records these tests build by hand. BOF, EOF, BOUNDSHEET, DIMENSIONS, NUMBER and ROW
// come ready from the fixture writer and need no constant here.
constexpr uint16_t kIdHeader = 0x0014;
constexpr uint16_t kIdFooter = 0x0015;
constexpr uint16_t kIdVPageBreaks = 0x001A;
constexpr uint16_t kIdHPageBreaks = 0x001B;
constexpr uint16_t kIdLeftMargin = 0x0026;
constexpr uint16_t kIdColInfo = 0x007D;
constexpr uint16_t kIdWsBool = 0x0081;
constexpr uint16_t kIdStandardWidth = 0x0099;
constexpr uint16_t kIdSetup = 0x00A1;
constexpr uint16_t kIdObj = 0x005D;
constexpr uint16_t kIdMsoDrawing = 0x00EC;
constexpr uint16_t kIdMergedCells = 0x00E5;
constexpr uint16_t kIdBlank = 0x0201;
constexpr uint16_t kIdIndex = 0x020B;
constexpr uint16_t kIdDefaultRowHeight = 0x0225;
constexpr uint16_t kIdHlink = 0x01B8;
constexpr uint16_t kIdUnits = 0x1001;
constexpr uint16_t kIdChart = 0x1002;

// ---------------------------------------------------------------------------
// Record builders

Record Font(uint16_t height) { return rec(0x0031, Cat({U16(height), Fill(12)})); }

// SETUP (34 bytes): paper, scale, first page, fit width, fit height, flags,
// two resolutions, header and footer margins, copies.
Record SetupRecord(uint16_t paper, uint16_t scale, uint16_t fit_width, uint16_t fit_height,
                   uint16_t flags, double header = 0.5, double footer = 0.25) {
  // Six words, two resolutions, two doubles and the copy count make 12 + 4 + 16 + 2 = 34 bytes.
  // The flag bits that the tests turn on are 0x0001 for over-then-down page order, 0x0002 for
  // portrait and 0x0004 for printer fields that are not valid. Flags of 0 therefore mean
  // landscape, not a neutral setting.
  return rec(kIdSetup, Cat({U16(paper), U16(scale), U16(1), U16(fit_width), U16(fit_height),
                            U16(flags), U16(600), U16(600), F64(header), F64(footer), U16(1)}));
}

// Bit 0x0100 turns on fit-to-page. With it set, the fit counts of a SETUP record decide the print
// flags instead of its scale.
Record WsBool(uint16_t flags) { return rec(kIdWsBool, U16(flags)); }

// OBJ (BIFF8 common part): ft 0x15, cb 0x12, object type, id, flags, 12 reserved.
Record Obj(uint16_t type, uint16_t flags = 0x6011) {
  // The length word 0x12 counts what follows it: type, id and flags (6 bytes) plus 12 reserved
  // bytes, 18 in all. The id is fixed at 1, so two of these on one sheet would share it.
  return rec(kIdObj, Cat({U16(0x15), U16(0x12), U16(type), U16(1), U16(flags), Fill(12)}));
}

// MSODRAWING: a container (version 15) holding one client anchor from
// (column 2, row 3) to (`column`, `row`).
Record Drawing(uint16_t column, uint16_t row) {
  // An 8-byte header, then nine words, which is the 18 bytes the header announces. After a flags
  // word, each corner is written as column, offset, row, offset, and the offsets are 0, so both
  // corners lie exactly on cell edges.
  const Bytes anchor = Cat({U16(0x0000), U16(0xF010), U32(18), U16(0), U16(2), U16(0), U16(3),
                            U16(0), U16(column), U16(0), U16(row), U16(0)});
  // The container's length has to cover the anchor with its own header: 8 + 18 = 26 bytes. It is
  // taken from the built bytes so that it follows a change to the anchor.
  return rec(kIdMsoDrawing,
             Cat({U16(0x000F), U16(0xF004), U32(static_cast<uint32_t>(anchor.size())), anchor}));
}

// Each range is first row, last row, first column, last column, with the ends included. The
// leading count comes from the vector, so it cannot disagree with the data that follows.
Record Merged(std::vector<std::array<uint16_t, 4>> ranges) {
  Bytes data = U16(static_cast<uint16_t>(ranges.size()));
  for (const auto& r : ranges) {
    fixture::Append(data, Cat({U16(r[0]), U16(r[1]), U16(r[2]), U16(r[3])}));
  }
  return rec(kIdMergedCells, data);
}

// HLINK: first row, last row, first column, last column, then link data.
Record Hlink(uint16_t row, uint16_t column) {
  // The link covers a single cell, since first and last are equal. The 24 bytes of 0x11 are only
  // filler for the link data; the tests look at where the record lies, not at what it links to.
  return rec(kIdHlink, Cat({U16(row), U16(row), U16(column), U16(column), Fill(24, 0x11)}));
}

// INDEX (BIFF8): reserved, first row, row limit, DEFCOLWIDTH offset, one DBCELL offset.
Record Index(uint32_t first_row, uint32_t row_limit, uint32_t last_word = 0) {
  // Five words, 20 bytes. `last_word` starts 16 bytes into the data; a test that needs a real
  // DBCELL offset there has to patch it after the layout, when offsets are known.
  return rec(kIdIndex, Cat({U32(0), U32(first_row), U32(row_limit), U32(0), U32(last_word)}));
}

// A BIFF8 BOUNDSHEET with the name in 16-bit characters.
Record WideBoundSheet(std::u16string_view name) {
  // The stream position is written as 0 and kNextSheet travels with the record, for the layout
  // step to put in the real one. The two zero bytes after the position make this a visible
  // worksheet.
  return Record{fixture::kIdBoundSheet,
                Cat({U32(0), U8(0), U8(0), fixture::UniStrShort(name, true)}), fixture::kNextSheet};
}

// An embedded chart substream.
Records EmbeddedChart() {
  // Substream adds the BOF and the EOF, so a chart takes four records. The tests below rely on
  // that count when they work out record indexes.
  return fixture::Substream(Biff::k8, BofType::kChart,
                            {rec(kIdUnits, U16(0)), rec(kIdChart, Fill(16))});
}

// One sheet as a test describes it. `body` leaves out BOF and EOF, which MakeBook adds. `type`
// goes into the BOUNDSHEET and `bof` into the sheet's own BOF; they are independent here, so a
// chart sheet has to set both.
struct Sheet {
  std::u16string name;
  Records body;
  Visibility visibility = Visibility::kVisible;
  SheetType type = SheetType::kWorksheet;
  BofType bof = BofType::kWorksheet;
};

// Indexes count records, not bytes. The n-th record of a sheet's body is at bof_index + n,
// counting from 1, and WalkerTest::At turns such an index into a stream offset.
struct Book {
  Records records;
  std::vector<size_t> boundsheet_index;  // record index of each sheet's BOUNDSHEET
  std::vector<size_t> bof_index;         // record index of each sheet's BOF
};

// Globals (BOF, FONT of height 200, the BOUNDSHEETs, EOF), then the sheets.
Book MakeBook(const std::vector<Sheet>& sheets, Biff version = Biff::k8) {
  // For three sheets the BOUNDSHEETs are records 2 to 4, the globals' EOF is 5 and the first
  // sheet's BOF is 6. Each index is taken before its record is pushed, which is what makes it the
  // index of that record.
  Book book;
  book.records.push_back(fixture::Bof(version, BofType::kGlobals));
  book.records.push_back(Font(200));
  for (const Sheet& sheet : sheets) {
    book.boundsheet_index.push_back(book.records.size());
    book.records.push_back(fixture::BoundSheet(version, sheet.name, sheet.visibility, sheet.type));
  }
  book.records.push_back(fixture::Eof());
  // A second pass is needed because the globals, with a BOUNDSHEET for each sheet, must be
  // complete before the first substream. Both passes run in the same order, so position i in
  // either index vector means the same sheet.
  for (const Sheet& sheet : sheets) {
    book.bof_index.push_back(book.records.size());
    for (Record& r : fixture::Substream(version, sheet.bof, sheet.body)) book.records.push_back(r);
  }
  return book;
}

// Overwrites four bytes in little-endian order: 0x01020304 becomes 04 03 02 01. `at` is a byte
// offset and must leave four bytes before the end, as nothing is checked or grown. Used for
// offsets that are known only once the records are laid out.
void PutU32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Built from the stored length rather than by looking for the terminator, so a wrong length shows
// up in the comparison. The terminator has its own check in SheetNameTest.
std::u16string Name(const XlProc* proc) {
  return std::u16string(proc->Work.SheetName, proc->Work.SheetName + proc->Work.SheetNameLength);
}

// Holds one open workbook at a time. OpenLaid is the usual way in: it lays out the records, loads
// them and runs the globals pass, after which the first section is already chosen and At gives
// offsets to compare with. Tests of a single function use Load alone and set the reader's position
// themselves.
class WalkerTest : public testing::Test {
 protected:
  // The file is closed while `inst_` still owns the state that the call works on. `inst_` stays
  // null in a test that builds its own instance, hence the check.
  void TearDown() override {
    if (inst_ != nullptr) xl::MyCloseFile(inst_->proc);
  }

  // Opens `bytes` as the open does for the walker: a queue for embedded
  // charts, then the globals pass. Returns its result.
  void Load(Bytes bytes) {
    // A test may load twice, so the previous file is closed before its instance is replaced.
    if (inst_ != nullptr) xl::MyCloseFile(inst_->proc);
    inst_ = std::make_unique<testing_support::TestInstance>(std::move(bytes));
    xl::XlWorkState& w = inst_->proc->Work;
    // The queue starts zeroed, with base and block at the same address. The capacity set below
    // must stay equal to the count allocated here.
    w.EmbeddedChartQueueBlock =
        static_cast<xl::EmbeddedChartEntry*>(std::calloc(128, sizeof(xl::EmbeddedChartEntry)));
    w.EmbeddedChartQueueBase = w.EmbeddedChartQueueBlock;
    w.EmbeddedChartCapacity = 128;
  }
  int32_t Open(Bytes bytes) {
    Load(std::move(bytes));
    return xl::OpenSheet(inst_->proc);
  }
  // Keeps the layout in `laid_` and passes on a copy of the bytes, so the offsets stay valid
  // however the instance's own bytes are patched later. A test that edits the bytes before opening
  // does these two steps itself.
  int32_t OpenLaid(const Book& book) {
    laid_ = fixture::Lay(book.records);
    return Open(laid_.bytes);
  }
  // Offset of the record's header; its data begins 4 bytes further on. It refers to the last
  // layout stored in `laid_`, so it means nothing after an open that went through fixture::Stream.
  uint32_t At(size_t record) const { return laid_.offsets[record]; }
  XlProc* P() { return inst_->proc; }
  uint32_t Tell() { return xl::MyTell(nullptr, P()); }
  // Peeks at the id where the reader waits and then seeks back, so a later Tell still gives the
  // position the walker left.
  uint16_t NextId() {
    const uint32_t back = Tell();
    const uint16_t id = xl::GetInt(nullptr, P());
    xl::MySeek(nullptr, static_cast<int32_t>(back), kBlockSeekSet, P());
    return id;
  }

  std::unique_ptr<testing_support::TestInstance> inst_;
  fixture::Laid laid_;
};

// ---------------------------------------------------------------------------
// Choosing sheets

TEST_F(WalkerTest, EmptySheetIsSkippedAndSheetNumberCountsOnlyChosenSheets) {
  // Number takes row, column, format index and value, so the last sheet's cell is in row 2, column
  // 1. The bodies make the middle sheet a bare BOF and EOF.
  const Book book = MakeBook({{u"One", {fixture::Number(0, 0, 15, 1.0)}},
                              {u"Empty", {}},
                              {u"Three", {fixture::Number(2, 1, 15, 3.0)}}});
  ASSERT_EQ(OpenLaid(book), 0);
  EXPECT_EQ(xl::SheetKindOf(2, P()), xl::kSheetEmpty);
  // CurrentBoundSheet counts BOUNDSHEET records from 1 and includes skipped ones; SheetNumber
  // counts sections. They agree here and part at the next call, where they become 3 and 2.
  EXPECT_EQ(P()->Data.CurrentBoundSheet, 1);
  EXPECT_EQ(P()->Data.SheetNumber, 1);
  EXPECT_EQ(Name(P()), u"One");
  EXPECT_EQ(P()->Data.SectionDataOffset, At(book.bof_index[0] + 1));

  ASSERT_EQ(xl::GotoNextXL5Sheet(P()), 1);
  EXPECT_EQ(P()->Data.CurrentBoundSheet, 3);
  EXPECT_EQ(P()->Data.SheetNumber, 2);
  EXPECT_EQ(Name(P()), u"Three");
  EXPECT_EQ(P()->Data.SectionBofType, 0x0010);
  EXPECT_EQ(P()->Data.SheetReadMode, xl::kSheetScanFound);
  EXPECT_EQ(P()->Data.SectionDataOffset, At(book.bof_index[2] + 1));
  EXPECT_EQ(Tell(), At(book.bof_index[2] + 1)) << "the reader waits at the first cell";
  EXPECT_EQ(P()->Data.LastRow, 2u);
  EXPECT_EQ(P()->Data.LastColumn, 1);

  EXPECT_EQ(xl::GotoNextXL5Sheet(P()), 0);
  EXPECT_EQ(xl::GotoNextXL5Sheet(P()), 0) << "and stays at the end";
}

// The very hidden sheet comes first, so the open itself has to pass it by. The hidden one is then
// BOUNDSHEET 2 but section 1.
TEST_F(WalkerTest, HiddenSheetIsASectionAndVeryHiddenIsNever) {
  const Book book = MakeBook({{u"Deep", {fixture::Number(0, 0, 15, 1.0)}, Visibility::kVeryHidden},
                              {u"Hid", {fixture::Number(0, 0, 15, 2.0)}, Visibility::kHidden}});
  ASSERT_EQ(OpenLaid(book), 0);
  EXPECT_EQ(xl::SheetKindOf(1, P()), xl::kSheetNotShown);
  EXPECT_EQ(xl::SheetKindOf(2, P()), xl::kSheetHidden);
  EXPECT_EQ(P()->Data.CurrentBoundSheet, 2);
  EXPECT_EQ(P()->Data.SheetNumber, 1);
  EXPECT_EQ(Name(P()), u"Hid");
  EXPECT_EQ(xl::GotoNextXL5Sheet(P()), 0);
}

TEST_F(WalkerTest, ChartSheetNotesItsHeaderRecordsAndStopsAtUnits) {
  Sheet chart{u"Chart1",
              {rec(kIdHeader, fixture::UniStr(u"&P")), rec(kIdFooter, fixture::UniStr(u"&D")),
               SetupRecord(9, 100, 1, 1, 0x0002), rec(kIdUnits, U16(0)), rec(kIdChart, Fill(16))},
              Visibility::kVisible,
              SheetType::kChart,
              BofType::kChart};
  // The chart's body puts HEADER at BOF + 1, FOOTER at + 2, SETUP at + 3 and UNITS at + 4. The
  // scan has to read the first three for the section's page setup and leave UNITS unread for
  // whoever reads the chart.
  const Book book = MakeBook({chart, {u"Data", {fixture::Number(0, 0, 15, 1.0)}}});
  ASSERT_EQ(OpenLaid(book), 0);
  const size_t bof = book.bof_index[0];
  EXPECT_EQ(P()->Data.SectionBofType, 0x0020);
  EXPECT_EQ(P()->Data.ChartStreamOffset, At(bof));
  EXPECT_EQ(P()->Data.HeaderRecordOffset, At(bof + 1));
  EXPECT_EQ(P()->Data.FooterRecordOffset, At(bof + 2));
  // 3 is the value with both a header and a footer noted; a sheet that has neither leaves 0, as
  // the second half of this test checks.
  EXPECT_EQ(P()->Data.HeaderFooterPending, 3);
  // A4 in twips, 1440 to the inch: 210 mm is 11905 and 297 mm is 16837, with the fraction dropped.
  // Flag 0x0002 keeps it upright.
  EXPECT_EQ(P()->SectionData.PaperWidth, 11905u);
  EXPECT_EQ(P()->SectionData.PaperHeight, 16837u);
  EXPECT_EQ(Tell(), At(bof + 4)) << "the reader waits at UNITS";
  EXPECT_EQ(NextId(), kIdUnits);
  // A chart sheet has no first cell. Its start is given by ChartStreamOffset, and this field stays
  // 0.
  EXPECT_EQ(P()->Data.SectionDataOffset, 0u);
  EXPECT_EQ(Name(P()), u"Chart1");

  ASSERT_EQ(xl::GotoNextXL5Sheet(P()), 1);
  EXPECT_EQ(P()->Data.SectionBofType, 0x0010);
  EXPECT_EQ(P()->Data.SheetNumber, 2);
  EXPECT_EQ(P()->Data.HeaderFooterPending, 0) << "the chart's header is not the next sheet's";
}

TEST_F(WalkerTest, PicturesOnlySheetStartsAtItsObj) {
  // The DIMENSIONS record holds zeros, so the OBJ alone makes this a section. The data offset must
  // point at the OBJ, BOF + 2, and not at the DIMENSIONS before it.
  const Book book = MakeBook({{u"Pic", {fixture::Dimensions(Biff::k8, 0, 0, 0, 0), Obj(8)}}});
  ASSERT_EQ(OpenLaid(book), 0);
  EXPECT_EQ(P()->Data.SheetHasObjects, 1);
  EXPECT_EQ(P()->Data.SectionDataOffset, At(book.bof_index[0] + 2));
  EXPECT_EQ(P()->Data.SheetReadMode, xl::kSheetScanFound);
}

TEST_F(WalkerTest, AnchoredPictureStartsAtItsDrawingAndReachesItsCorner) {
  // The drawing record precedes its OBJ and holds the anchor, so the section starts there. With no
  // cell and no DIMENSIONS, the extent can come only from the anchor's lower right corner, column
  // 8 and row 40.
  const Book book = MakeBook({{u"Pic", {Drawing(8, 40), Obj(8)}}});
  ASSERT_EQ(OpenLaid(book), 0);
  EXPECT_EQ(P()->Data.SheetHasObjects, 1);
  EXPECT_EQ(P()->Data.SectionDataOffset, At(book.bof_index[0] + 1));
  EXPECT_EQ(P()->Data.LastRow, 40u);
  EXPECT_EQ(P()->Data.LastColumn, 8);
}

TEST_F(WalkerTest, CommentOnlySheetIsNoSection) {
  // BIFF8 comments (OBJ type 25) are not displayable content.
  const Book book = MakeBook({{u"Notes", {Obj(25)}}, {u"Data", {fixture::Number(0, 0, 15, 1.0)}}});
  // The open succeeds because the second sheet is displayable; the first gets a kind of its own,
  // distinct from that of an empty sheet.
  ASSERT_EQ(OpenLaid(book), 0);
  EXPECT_EQ(xl::SheetKindOf(1, P()), xl::kSheetUnsupported);
  EXPECT_EQ(P()->Data.CurrentBoundSheet, 2);
}

// ---------------------------------------------------------------------------
// Sheet names

struct NameCase {
  const char* label;
  Biff version;
  std::u16string name;
  // Replaces the fixture's BOUNDSHEET with one whose name is in 16-bit characters.
  bool wide;
  std::u16string expected;
};
// googletest finds this overload through the parameter's namespace and prints the label in a
// failure message instead of the object's raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class SheetNameTest : public WalkerTest, public testing::WithParamInterface<NameCase> {};

TEST_P(SheetNameTest, KeepsAtMost31Characters) {
  const NameCase& c = GetParam();
  Book book = MakeBook({{c.name, {fixture::Number(0, 0, 15, 1.0)}}}, c.version);
  // Swapped before the layout, because the wide name makes the record longer and moves everything
  // after it. The record count does not change, so the indexes in `book` still hold.
  if (c.wide) book.records[book.boundsheet_index[0]] = WideBoundSheet(c.name);
  ASSERT_EQ(OpenLaid(book), 0);
  EXPECT_EQ(Name(P()), c.expected);
  // At the limit of 31 characters the terminator is the 32nd unit, so the name buffer must have
  // room for one more than the longest name.
  EXPECT_EQ(P()->Work.SheetName[P()->Work.SheetNameLength], 0) << "terminated";
}

// 26 letters and 5 digits, exactly the limit. A cut one character early or late would change the
// result.
const std::u16string k31 = u"abcdefghijklmnopqrstuvwxyz01234";
// Also 31 characters, with one that does not fit in a byte at each end. The last one proves that
// the limit counts characters, not bytes, and that the final character is kept whole.
const std::u16string k31Wide = u"\u03a9bcdefghijklmnopqrstuvwxyz0123\u2211";

INSTANTIATE_TEST_SUITE_P(
    Names, SheetNameTest,
    testing::Values(NameCase{"Biff8Narrow31", Biff::k8, k31, false, k31},
                    NameCase{"Biff8Wide31", Biff::k8, k31Wide.substr(0, 31), true,
                             k31Wide.substr(0, 31)},
                    NameCase{"Biff8Narrow40CutTo31", Biff::k8, k31 + u"567890abc", false, k31},
                    NameCase{"Biff8Wide40CutTo31", Biff::k8, k31Wide + u"ABCDEFGH", true,
                             k31Wide.substr(0, 31)},
                    NameCase{"Biff5Narrow31", Biff::k5, k31, false, k31},
                    NameCase{"Biff5Narrow40CutTo31", Biff::k5, k31 + u"567890abc", false, k31}),
    [](const testing::TestParamInfo<NameCase>& param) { return std::string(param.param.label); });

// ---------------------------------------------------------------------------
// Hyperlinks

TEST_F(WalkerTest, TwoHlinksAfterTheCellsAreListedWithTheSectionsNumber) {
  // Each of the three sheets has a cell first, so the links lie behind the point where the section
  // starts. Finding them takes a look beyond the first cell, and that look has to stop at the
  // sheet's own EOF or it would pick up C's link as well.
  const Book book = MakeBook({{u"A", {fixture::Number(0, 0, 15, 1.0)}},
                              {u"B", {fixture::Number(0, 0, 15, 1.0), Hlink(0, 0), Hlink(3, 2)}},
                              {u"C", {fixture::Number(0, 0, 15, 1.0), Hlink(9, 9)}}});
  ASSERT_EQ(OpenLaid(book), 0);
  // The first section has no link; the section start would free the list.
  EXPECT_EQ(P()->Work.HyperlinkList, nullptr);
  ASSERT_EQ(xl::GotoNextXL5Sheet(P()), 1);
  xl::XLLMList* list = P()->Work.HyperlinkList;
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(xl::XLLMItemCount(list), 2u) << "the next sheet's link is not this section's";
  const size_t bof = book.bof_index[1];
  for (uint32_t i = 0; i < 2; ++i) {
    xl::XlHlinkRef ref{};
    // Copied out of the list's storage, so the test assumes nothing about how an item is aligned
    // there.
    std::memcpy(&ref, xl::XLLMItemAt(list, i), sizeof ref);
    EXPECT_EQ(ref.Sheet, 2u);
    // In sheet B the links are BOF + 2 and BOF + 3. The stored offset is 2 bytes past the record's
    // start, behind the id word.
    EXPECT_EQ(ref.Offset, At(bof + 2 + i) + 2) << "offset of the length field";
  }
}

// ---------------------------------------------------------------------------
// Embedded charts ahead of the first cell

TEST_F(WalkerTest, TwoChartsBeforeTheFirstCellAreQueuedAndTheSheetKeepsItsCells) {
  Records body = {fixture::Dimensions(Biff::k8, 0, 5, 0, 3)};
  const size_t first_chart = 2;  // after BOF and DIMENSIONS
  for (Record& r : EmbeddedChart()) body.push_back(r);
  // Counted from the BOF at 0: DIMENSIONS is 1, the first chart takes 2 to 5, the second 6 to 9,
  // and the cell is 10.
  const size_t second_chart = first_chart + 4;
  for (Record& r : EmbeddedChart()) body.push_back(r);
  const size_t first_cell = second_chart + 4;
  body.push_back(fixture::Number(4, 2, 15, 1.0));
  const Book book = MakeBook({{u"Charts", body}, {u"Next", {fixture::Number(0, 0, 15, 1.0)}}});
  ASSERT_EQ(OpenLaid(book), 0);
  const size_t bof = book.bof_index[0];
  EXPECT_EQ(xl::SheetKindOf(1, P()), xl::kSheetEmbeddedChart);

  // One call: both charts queued, the section starts at the first cell.
  EXPECT_EQ(P()->Data.SheetNumber, 1);
  EXPECT_EQ(P()->Data.SheetChartsDone, 2);
  EXPECT_EQ(P()->Data.RescanSheet, 0);
  EXPECT_EQ(P()->Data.SectionDataOffset, At(bof + first_cell));
  EXPECT_EQ(Tell(), At(bof + first_cell));
  // The extent is that of the cell in row 4, column 2. DIMENSIONS gives the limits 5 and 3, so
  // these values show that the cell was used.
  EXPECT_EQ(P()->Data.LastRow, 4u);
  EXPECT_EQ(P()->Data.LastColumn, 2);
  ASSERT_EQ(P()->Data.EmbeddedChartCount, 2);
  // A queue entry points at the chart's BOF, not at the first record inside it.
  EXPECT_EQ(P()->Work.EmbeddedChartQueueBase[0].Offset, At(bof + first_chart));
  EXPECT_EQ(P()->Work.EmbeddedChartQueueBase[1].Offset, At(bof + second_chart));

  // The next call moves on: the worksheet was one section, counted once.
  ASSERT_EQ(xl::GotoNextXL5Sheet(P()), 1);
  EXPECT_EQ(P()->Data.CurrentBoundSheet, 2);
  EXPECT_EQ(P()->Data.SheetNumber, 2);
  // The count of charts done belongs to the current sheet and starts again at 0, while the queue's
  // count carries on from sheet to sheet.
  EXPECT_EQ(P()->Data.SheetChartsDone, 0);
  EXPECT_EQ(P()->Data.EmbeddedChartCount, 2) << "nothing queued twice";
}

TEST_F(WalkerTest, ChartOnlyWorksheetStaysASectionEndingAtItsEof) {
  Records body;
  // The chart fills BOF + 1 to BOF + 4, which leaves the sheet's EOF at BOF + 5. The scan must
  // tell the chart's EOF from the sheet's.
  for (Record& r : EmbeddedChart()) body.push_back(r);
  const Book book = MakeBook({{u"OnlyChart", body}, {u"Next", {fixture::Number(0, 0, 15, 1.0)}}});
  ASSERT_EQ(OpenLaid(book), 0);
  const size_t bof = book.bof_index[0];
  EXPECT_EQ(P()->Data.CurrentBoundSheet, 1);
  EXPECT_EQ(P()->Data.EmbeddedChartCount, 1);
  EXPECT_EQ(P()->Data.SheetReadMode, xl::kSheetScanFound);
  EXPECT_EQ(Tell(), At(bof + 5)) << "the reader waits at the sheet's own EOF";
  EXPECT_EQ(NextId(), fixture::kIdEof);
}

TEST_F(WalkerTest, ChartBehindABlankIsLeftToTheReadLoop) {
  // The content begins at the blank; the read loop starts there and queues
  // the chart when it meets it, so the walker must not queue it too.
  Records body = {rec(kIdBlank, Cat({U16(0), U16(0), U16(15)}))};
  // The blank at BOF + 1 comes before the chart and the only number after it. The expected offset
  // shows that a blank is enough to begin the content.
  for (Record& r : EmbeddedChart()) body.push_back(r);
  body.push_back(fixture::Number(1, 1, 15, 1.0));
  const Book book = MakeBook({{u"S", body}});
  ASSERT_EQ(OpenLaid(book), 0);
  EXPECT_EQ(P()->Data.EmbeddedChartCount, 0);
  EXPECT_EQ(P()->Data.SectionDataOffset, At(book.bof_index[0] + 1));
}

// ---------------------------------------------------------------------------
// Nothing leaks from a sheet the walker passes by

TEST_F(WalkerTest, RejectedCandidateLeavesNothingToTheNextSheet) {
  // First a normal sheet with A4 landscape, whose paper the last one keeps.
  Sheet first{u"First", {SetupRecord(9, 100, 1, 1, 0x0000), fixture::Number(0, 0, 15, 1.0)}};
  // A chart sheet whose substream has every page-setup record but no chart
  // record: no section (the globals pass judges it as the walker would), so
  // the walk passes it by without counting it.
  Sheet rejected{u"Broken",
                 {rec(kIdHeader, fixture::UniStr(u"h")), rec(kIdFooter, fixture::UniStr(u"f")),
                  rec(kIdHPageBreaks, Cat({U16(1), U16(5), U16(0), U16(255)})),
                  rec(kIdVPageBreaks, Cat({U16(1), U16(3), U16(0), U16(65535)})),
                  rec(kIdLeftMargin, F64(2.0)), WsBool(0x0100), SetupRecord(5, 50, 2, 3, 0x0003),
                  rec(kIdDefaultRowHeight, Cat({U16(0), U16(600)})),
                  rec(kIdColInfo, Cat({U16(0), U16(0), U16(4000), U16(15), U16(0), U16(0)})),
                  Merged({{0, 90, 0, 90}}), fixture::Dimensions(Biff::k8, 0, 500, 0, 200)},
                 Visibility::kVisible,
                 SheetType::kChart,
                 BofType::kChart};
  // Plain has no page-setup record. What the walker reports for it must therefore be a default or
  // First's paper and page order; a scale of 50, a fit of 2 by 3 or a left margin of 2.0 would
  // have come from Broken.
  Sheet plain{u"Plain", {fixture::Number(2, 2, 15, 1.0)}};
  const Book book = MakeBook({first, rejected, plain});
  ASSERT_EQ(OpenLaid(book), 0);
  EXPECT_EQ(P()->SectionData.PaperWidth, 16837u);

  ASSERT_EQ(xl::GotoNextXL5Sheet(P()), 1);
  const XlProc* p = P();
  EXPECT_EQ(p->Data.CurrentBoundSheet, 3);
  EXPECT_EQ(p->Data.SheetNumber, 2) << "the passed-by sheet is no section and takes no number";
  EXPECT_EQ(Name(p), u"Plain");
  EXPECT_EQ(p->Data.HeaderFooterPending, 0);
  EXPECT_EQ(p->Data.HeaderRecordOffset, 0u);
  EXPECT_EQ(p->Data.FooterRecordOffset, 0u);
  EXPECT_EQ(p->Data.MergedCellsOffset, 0u);
  EXPECT_EQ(p->Data.ColumnRecordsOffset, 0u);
  EXPECT_EQ(p->Data.DefaultRowHeight, 0) << "the globals gave none";
  EXPECT_EQ(p->SectionData.HPageBreaksOffset, 0u);
  EXPECT_EQ(p->SectionData.VPageBreaksOffset, 0u);
  EXPECT_EQ(p->SectionData.PrintFlags, 0u);
  EXPECT_EQ(p->SectionData.PrintScale, 100u);
  EXPECT_EQ(p->SectionData.FitToPages, 0u);
  // A margin at its default is an integer; one read from the file is a double. Checking the kind
  // is enough to show that neither Broken's LEFTMARGIN nor the header margin in its SETUP came
  // through.
  EXPECT_EQ(p->SectionData.MarginSlots[xl::kMarginLeft].kind, kNumberValueInteger);
  EXPECT_EQ(p->SectionData.MarginSlots[xl::kMarginHeader].kind, kNumberValueInteger);
  // Paper size and page order carry over from section to section, unlike the fields above.
  // Broken's paper code 5 would give 12240 by 20160, or the reverse, and its flag 0x0001 would
  // give page order 2.
  EXPECT_EQ(p->SectionData.PaperWidth, 16837u) << "A4 landscape of the last section";
  EXPECT_EQ(p->SectionData.PaperHeight, 11905u);
  EXPECT_EQ(p->SectionData.PageOrder, 1u);
  // From the one cell at row 2, column 2, not from Broken's DIMENSIONS limits of 500 and 200.
  EXPECT_EQ(p->Data.LastRow, 2u);
  EXPECT_EQ(p->Data.LastColumn, 2);
}

TEST_F(WalkerTest, BoundSheetOffsetMissingItsBofIsPassedBy) {
  Book book =
      MakeBook({{u"Lost", {fixture::Number(0, 0, 15, 1.0), rec(kIdHeader, fixture::UniStr(u"h"))}},
                {u"Found", {fixture::Number(1, 1, 15, 1.0)}}});
  laid_ = fixture::Lay(book.records);
  // Classify with the right offset, then point the BOUNDSHEET at the record
  // after the BOF for the walker.
  ASSERT_EQ(Open(laid_.bytes), 0);
  EXPECT_EQ(P()->Data.CurrentBoundSheet, 1);
  // The position is the first word of the BOUNDSHEET's data, 4 bytes past its start. The patch
  // goes into the instance's bytes, not into `laid_`, and makes the position name the NUMBER
  // record instead of the BOF.
  PutU32(inst_->bytes, At(book.boundsheet_index[0]) + 4, At(book.bof_index[0] + 1));
  // Puts the walk back before the first sheet. The kinds found by the globals pass stay as they
  // are, so "Lost" still counts as a sheet worth visiting.
  P()->Data.CurrentBoundSheet = 0;
  P()->Data.SheetNumber = 0;
  xl::myioinit(P());
  ASSERT_EQ(xl::GotoNextXL5Sheet(P()), 1);
  EXPECT_EQ(Name(P()), u"Found");
  // "Lost" took number 1 before its BOF was looked for, so "Found" is 2. In
  // RejectedCandidateLeavesNothingToTheNextSheet the globals pass had already ruled the sheet out,
  // and there it took no number.
  EXPECT_EQ(P()->Data.SheetNumber, 2);
  EXPECT_EQ(P()->Data.HeaderFooterPending, 0);
}

TEST_F(WalkerTest, ZeroFilledIndexAheadOfCellsDoesNotHideTheSheet) {
  // A writer's INDEX that says rows 0 to 0 while cells follow.
  const Book book = MakeBook({{u"S", {Index(0, 0), fixture::Number(3, 1, 15, 1.0)}}});
  ASSERT_EQ(OpenLaid(book), 0);
  EXPECT_EQ(Name(P()), u"S");
  EXPECT_EQ(P()->Data.SectionDataOffset, At(book.bof_index[0] + 2));
}

TEST_F(WalkerTest, RowRunGoesToTheRowCacheAndTheScanGoesOnToTheFirstCell) {
  // The two ROW records are BOF + 1 and BOF + 2. They must not count as the start of the content,
  // which is the NUMBER at BOF + 3.
  const Book book = MakeBook(
      {{u"S", {fixture::Row(0, 0, 1), fixture::Row(1, 0, 1), fixture::Number(1, 0, 15, 1.0)}}});
  ASSERT_EQ(OpenLaid(book), 0);
  EXPECT_EQ(P()->Data.SectionDataOffset, At(book.bof_index[0] + 3));
  EXPECT_EQ(Tell(), At(book.bof_index[0] + 3));
}

TEST_F(WalkerTest, DimensionsColumnLimitIsCutToTheColumnTables) {
  // No counted cell (a picture only): the extent comes from DIMENSIONS.
  const Book book = MakeBook({{u"S", {fixture::Dimensions(Biff::k8, 0, 70000, 0, 1000), Obj(8)}}});
  ASSERT_EQ(OpenLaid(book), 0);
  EXPECT_EQ(P()->Data.LastRow, 70000u);
  EXPECT_EQ(P()->Data.LastColumn, 256);
}

TEST_F(WalkerTest, TruncatedEmbeddedChartEndsTheScan) {
  // The data ends inside a chart ahead of the first cell: the pre-scan
  // already counted the sheet, and the walk must end without a hang.
  Records records = {fixture::Bof(Biff::k8, BofType::kGlobals),
                     Font(200),
                     fixture::BoundSheet(Biff::k8, u"Cut"),
                     fixture::Eof(),
                     fixture::Bof(Biff::k8, BofType::kWorksheet),
                     fixture::Bof(Biff::k8, BofType::kChart),
                     rec(kIdUnits, U16(0))};
  // Neither the chart nor the sheet has an EOF. The chart is still queued, as its BOF was seen,
  // and the next call must report that there is no further section. The records go through
  // fixture::Stream, so At cannot be used here.
  ASSERT_EQ(Open(fixture::Stream(records)), 0);
  EXPECT_EQ(P()->Data.EmbeddedChartCount, 1);
  EXPECT_EQ(xl::GotoNextXL5Sheet(P()), 0);
}

// ---------------------------------------------------------------------------
// Page setup through the walker

struct SetupCase {
  const char* label;
  Records records;  // ahead of the sheet's first cell
  // Twips, with the orientation already applied. A page order of 1 is down then over, 2 is over
  // then down, and 0 means that no SETUP was taken.
  uint32_t paper_width, paper_height, page_order;
  // `fit_to_pages` packs the page count down in the upper 16 bits and the count across in the
  // lower: 1 across and 2 down is 0x00020001. `print_flags` is 1 where the scale applies and 6
  // where fit-to-page does.
  uint32_t print_flags, print_scale, fit_to_pages;
};
void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.label; }

class WalkerSetupTest : public WalkerTest, public testing::WithParamInterface<SetupCase> {};

TEST_P(WalkerSetupTest, NotesPaperScaleAndOrder) {
  const SetupCase& c = GetParam();
  Records body = c.records;
  // The cell makes the sheet a section. It goes last because the records under test have to lie in
  // the stretch that is scanned ahead of the first cell.
  body.push_back(fixture::Number(0, 0, 15, 1.0));
  ASSERT_EQ(OpenLaid(MakeBook({{u"S", body}})), 0);
  const xl::XlSectionData& s = P()->SectionData;
  EXPECT_EQ(s.PaperWidth, c.paper_width);
  EXPECT_EQ(s.PaperHeight, c.paper_height);
  EXPECT_EQ(s.PageOrder, c.page_order);
  EXPECT_EQ(s.PrintFlags, c.print_flags);
  EXPECT_EQ(s.PrintScale, c.print_scale);
  EXPECT_EQ(s.FitToPages, c.fit_to_pages);
}

// Order matters: with invalid printer data alone, flags and scale become 0, but a WSBOOL without
// the fit bit ahead of it leaves flag 1 and scale 100. Fit counts are stored even when the scale
// applies, as in A4Portrait. In GridlinesAndHeadings the result is 0x18 although the last 0x002B
// record holds 0. The short SETUP has 4 bytes of the 34 and changes nothing, so the paper stays 0.
INSTANTIATE_TEST_SUITE_P(
    Setups, WalkerSetupTest,
    testing::Values(
        SetupCase{
            "A4Portrait", {SetupRecord(9, 80, 1, 2, 0x0002)}, 11905, 16837, 1, 1, 80, 0x00020001},
        SetupCase{
            "A4Landscape", {SetupRecord(9, 80, 1, 2, 0x0000)}, 16837, 11905, 1, 1, 80, 0x00020001},
        SetupCase{"OverThenDown", {SetupRecord(1, 100, 0, 0, 0x0003)}, 12240, 15840, 2, 1, 100, 0},
        SetupCase{
            "Paper44IsLetter", {SetupRecord(44, 100, 0, 0, 0x0002)}, 12240, 15840, 1, 1, 100, 0},
        SetupCase{"InvalidPrinterDataIsLetterAndUnscaled",
                  {SetupRecord(9, 80, 1, 2, 0x0006)},
                  12240,
                  15840,
                  1,
                  0,
                  0,
                  0},
        SetupCase{"InvalidPrinterDataAfterWsBoolScaleKeeps100",
                  {WsBool(0), SetupRecord(9, 80, 1, 2, 0x0004)},
                  12240,
                  15840,
                  1,
                  1,
                  100,
                  0},
        SetupCase{"WsBoolFitToPage",
                  {WsBool(0x0100), SetupRecord(9, 80, 3, 4, 0x0002)},
                  11905,
                  16837,
                  1,
                  6,
                  80,
                  0x00040003},
        SetupCase{"WsBoolFitWithInvalidPrinterDataClearsFit",
                  {WsBool(0x0100), SetupRecord(9, 80, 3, 4, 0x0004)},
                  12240,
                  15840,
                  1,
                  0,
                  0,
                  0},
        SetupCase{"GridlinesAndHeadings",
                  {rec(0x002A, U16(1)), rec(0x002B, U16(1)), rec(0x002B, U16(0))},
                  0,
                  0,
                  0,
                  0x18,
                  100,
                  0},
        SetupCase{
            "ShortSetupIsPassedOver", {rec(kIdSetup, Cat({U16(9), U16(80)}))}, 0, 0, 0, 0, 100, 0}),
    [](const testing::TestParamInfo<SetupCase>& param) { return std::string(param.param.label); });

TEST_F(WalkerTest, MarginsAreFileDoublesOfKind4AndTheRestKeepTheirDefaults) {
  // LEFTMARGIN sets one slot, and SETUP sets the header and footer slots from its two doubles.
  // Right, top and bottom have no record and must keep their defaults.
  Records body = {rec(kIdLeftMargin, F64(0.75)), SetupRecord(1, 100, 0, 0, 0x0002, 0.3, 0.2),
                  fixture::Number(0, 0, 15, 1.0)};
  ASSERT_EQ(OpenLaid(MakeBook({{u"S", body}})), 0);
  const NumberValue* slots = P()->SectionData.MarginSlots;
  const Bytes left = F64(0.75), header = F64(0.3), footer = F64(0.2);
  EXPECT_EQ(slots[xl::kMarginLeft].kind, kNumberValueDouble);
  // Compared byte for byte: the file's 8 bytes are to arrive unchanged, not converted to twips or
  // rounded.
  EXPECT_EQ(0, std::memcmp(slots[xl::kMarginLeft].value, left.data(), 8));
  EXPECT_EQ(slots[xl::kMarginHeader].kind, kNumberValueDouble);
  EXPECT_EQ(0, std::memcmp(slots[xl::kMarginHeader].value, header.data(), 8));
  EXPECT_EQ(slots[xl::kMarginFooter].kind, kNumberValueDouble);
  EXPECT_EQ(0, std::memcmp(slots[xl::kMarginFooter].value, footer.data(), 8));
  // Twips: 1080 is 0.75 inch for left and right, 1440 is 1 inch for top and bottom. The array is
  // indexed by margin slot, so the first entry only holds the left margin's place; the loop starts
  // at the right margin.
  const uint32_t defaults[] = {1080, 1080, 1440, 1440};
  for (uint32_t i = xl::kMarginRight; i <= xl::kMarginBottom; ++i) {
    uint32_t twips = 0;
    std::memcpy(&twips, slots[i].value, sizeof twips);
    EXPECT_EQ(slots[i].kind, kNumberValueInteger) << i;
    EXPECT_EQ(twips, defaults[i]) << i;
    EXPECT_EQ(slots[i].zero, 0u) << i;
  }
}

// ---------------------------------------------------------------------------
// SETUP paper codes, record by record

class SetupRecordTest : public testing::Test {
 protected:
  // Applies one SETUP record directly, without a workbook or the walker. Each call builds a new
  // instance and resets the page setup, so no paper is carried over from the previous code.
  void Run(Record setup) {
    inst_ = std::make_unique<testing_support::TestInstance>(
        fixture::Stream(std::vector<Record>{setup}));
    xl::ResetPageSetup(inst_->proc);
    xl::RecCursor cursor{};
    xl::OpenRecord(&cursor, inst_->proc);
    xl::DoSetup(&cursor, inst_->proc);
  }
  std::unique_ptr<testing_support::TestInstance> inst_;
};

struct PaperCase {
  uint16_t code;
  uint32_t width, height;  // portrait, twips
};

TEST_F(SetupRecordTest, PaperCodesPortraitAndLandscape) {
  // Portrait here means the size as the paper code defines it, which need not be taller than wide:
  // codes 4, 35 and 39 are wider. Landscape swaps whatever the code gives, so code 4 turns from
  // 24480 x 15840 into 15840 x 24480.
  const PaperCase cases[] = {{0, 12240, 15840},  {1, 12240, 15840},  {3, 15840, 24480},
                             {4, 24480, 15840},  {5, 12240, 20160},  {8, 16837, 23811},
                             {9, 11905, 16837},  {11, 8390, 11905},  {19, 5580, 12780},
                             {27, 6236, 12472},  {31, 6462, 9184},   {35, 9977, 7086},
                             {39, 21420, 15840}, {42, 12240, 18720}, {43, 5669, 8390},
                             {44, 12240, 15840}, {45, 12240, 15840}, {0xFFFF, 12240, 15840}};
  for (const PaperCase& c : cases) {
    Run(SetupRecord(c.code, 100, 0, 0, 0x0002));
    EXPECT_EQ(inst_->proc->SectionData.PaperWidth, c.width) << "portrait " << c.code;
    EXPECT_EQ(inst_->proc->SectionData.PaperHeight, c.height) << "portrait " << c.code;
    Run(SetupRecord(c.code, 100, 0, 0, 0x0000));
    // Codes from 44 on fall back to Letter and ignore the orientation, so they stay 12240 x 15840
    // even in landscape. Code 0 has the same size but does swap, to 15840 x 12240.
    const bool letter = c.code >= 44;
    EXPECT_EQ(inst_->proc->SectionData.PaperWidth, letter ? 12240u : c.height)
        << "landscape " << c.code;
    EXPECT_EQ(inst_->proc->SectionData.PaperHeight, letter ? 15840u : c.width)
        << "landscape " << c.code;
    // Flag 0x0004 overrides the paper code. The portrait bit is clear as well, yet the result is
    // upright Letter, so orientation is ignored along with the code.
    Run(SetupRecord(c.code, 100, 0, 0, 0x0004));
    EXPECT_EQ(inst_->proc->SectionData.PaperWidth, 12240u) << "no printer data " << c.code;
    EXPECT_EQ(inst_->proc->SectionData.PaperHeight, 15840u) << "no printer data " << c.code;
  }
}

TEST_F(SetupRecordTest, EveryCodeBelow44HasAPaperAndLandscapeSwapsIt) {
  // Covers the codes that the list above leaves out. The lower bound of 5000 twips catches an
  // empty entry; the narrowest paper listed above is 5580.
  for (uint16_t code = 0; code < 44; ++code) {
    Run(SetupRecord(code, 100, 0, 0, 0x0002));
    const uint32_t width = inst_->proc->SectionData.PaperWidth;
    const uint32_t height = inst_->proc->SectionData.PaperHeight;
    EXPECT_GT(width, 5000u) << code;
    EXPECT_GT(height, 5000u) << code;
    Run(SetupRecord(code, 100, 0, 0, 0x0000));
    EXPECT_EQ(inst_->proc->SectionData.PaperWidth, height) << code;
    EXPECT_EQ(inst_->proc->SectionData.PaperHeight, width) << code;
  }
}

// ---------------------------------------------------------------------------
// STANDARDWIDTH

struct WidthCase {
  const char* label;
  // In 1/256 of a character, as STANDARDWIDTH stores it: 2304 is 9 characters.
  uint16_t width;
  uint32_t font_height;
  // With 0 the font height is not to be used, and the width must stay as it was.
  uint16_t font_seen;
  uint32_t expected;
};
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.label; }

class StandardWidthTest : public testing::TestWithParam<WidthCase> {};

TEST_P(StandardWidthTest, ComputesTheDefaultColumnWidth) {
  const WidthCase& c = GetParam();
  // A default-width record comes first and has to be stepped over. The second STANDARDWIDTH must
  // not be reached: its 4000 would give 1781 for a font height of 200 instead of 1013.
  const std::vector<Record> records = {rec(0x0055, U16(8)), rec(kIdStandardWidth, U16(c.width)),
                                       rec(kIdStandardWidth, U16(4000)), fixture::Eof()};
  testing_support::TestInstance inst(fixture::Stream(records));
  inst.proc->Work.FirstFontHeight = c.font_height;
  inst.proc->Work.FirstFontSeen = c.font_seen;
  // A preset that differs from the computed results by at least 1, so a width left alone can be
  // told from one that was worked out.
  inst.proc->SectionData.DefaultColumnWidth = 1012;
  xl::FindStandardWidth(0, inst.proc);
  EXPECT_EQ(inst.proc->SectionData.DefaultColumnWidth, c.expected);
}

// The computed results agree with (width - 68) x font height x 58 / 25600, rounded down. For 2304
// and 200 that is 2236 x 200 x 58 = 25937600, giving 1013. Widths up to 68 must give 0, since an
// unsigned subtraction below that would wrap to a huge number.
INSTANTIATE_TEST_SUITE_P(
    Widths, StandardWidthTest,
    testing::Values(WidthCase{"NineCharacters", 2304, 200, 1, 1013},
                    WidthCase{"TenCharactersFont220", 2560, 220, 1, 1242},
                    WidthCase{"ExactlyThePadding", 68, 200, 1, 0},
                    WidthCase{"BelowThePaddingDoesNotWrap", 67, 200, 1, 0},
                    WidthCase{"ZeroDoesNotWrap", 0, 200, 1, 0},
                    // (65535 - 68) x 65535 x 58 overflows 32 bits (which would give 157378).
                    WidthCase{"WideColumnLargeFontIn64Bits", 65535, 65535, 1, 9720391},
                    WidthCase{"NoFirstFontKeepsTheWidth", 2304, 200, 0, 1012}),
    [](const testing::TestParamInfo<WidthCase>& param) { return std::string(param.param.label); });

TEST_F(WalkerTest, IndexLeadsToStandardWidthAfterTheLastDbcell) {
  Book book = MakeBook({{u"S",
                         {Index(0, 1), fixture::Number(0, 0, 15, 1.0), rec(0x00D7, U32(0)),
                          rec(kIdStandardWidth, U16(2304))}}});
  laid_ = fixture::Lay(book.records);
  const size_t bof = book.bof_index[0];
  // The INDEX's last word: the DBCELL's offset.
  PutU32(laid_.bytes, At(bof + 1) + 4 + 16, At(bof + 3));
  ASSERT_EQ(Open(laid_.bytes), 0);
  // 1013 follows from the width 2304 and the 200 height of the FONT record that MakeBook writes,
  // the same numbers as in the NineCharacters case.
  EXPECT_EQ(P()->SectionData.DefaultColumnWidth, 1013u);
  EXPECT_EQ(Tell(), At(bof + 2)) << "the INDEX look-ahead returned";
}

// ---------------------------------------------------------------------------
// BypassChart and CheckForAnotherChart

TEST_F(WalkerTest, BypassChartEndsAfterTheEofOrAtTheEndOfTheData) {
  Load(fixture::Stream(
      std::vector<Record>{rec(kIdUnits, U16(0)), fixture::Eof(), rec(0x0203, Fill(14))}));
  xl::MySeek(nullptr, 0, kBlockSeekSet, P());
  EXPECT_EQ(xl::BypassChart(P()), 1);
  // UNITS takes 4 + 2 bytes and EOF takes 4, so the reader stands at 10, right behind the EOF.
  // From there one NUMBER follows and no EOF, so the second call runs to the end of the data and
  // returns 0.
  EXPECT_EQ(Tell(), 10u);
  EXPECT_EQ(xl::BypassChart(P()), 0);
}

TEST_F(WalkerTest, CheckForAnotherChartSeesAFurtherChartOrTheSheetsEnd) {
  // Inside a chart: its rest, then the worksheet's records.
  Records records = {rec(kIdUnits, U16(0)), fixture::Eof(), fixture::Number(0, 0, 15, 1.0)};
  for (Record& r : EmbeddedChart()) records.push_back(r);
  records.push_back(fixture::Eof());
  Load(fixture::Stream(records));
  // Offset 0 lies inside a chart whose BOF is not in the data. The first EOF therefore closes the
  // chart, and only the second one closes the worksheet.
  xl::MySeek(nullptr, 0, kBlockSeekSet, P());
  xl::CheckForAnotherChart(P());
  EXPECT_EQ(P()->Data.RescanSheet, 1);
  EXPECT_EQ(P()->Data.SheetChartsDone, 1);
  EXPECT_EQ(Tell(), 0u) << "the reader is left where it was";

  Load(fixture::Stream(std::vector<Record>{rec(kIdUnits, U16(0)), fixture::Eof(),
                                           fixture::Number(0, 0, 15, 1.0), fixture::Eof(),
                                           fixture::Bof(Biff::k8, BofType::kChart)}));
  // Values left from an earlier chart. The call has to clear both when the sheet has no further
  // chart, not merely leave them unset.
  P()->Data.RescanSheet = 1;
  P()->Data.SheetChartsDone = 3;
  xl::MySeek(nullptr, 0, kBlockSeekSet, P());
  xl::CheckForAnotherChart(P());
  EXPECT_EQ(P()->Data.RescanSheet, 0) << "the next sheet's chart BOF is not this sheet's";
  EXPECT_EQ(P()->Data.SheetChartsDone, 0);
}

TEST_F(WalkerTest, RescanChoosesTheSameSheetWithoutCountingItAgain) {
  Records body;
  for (Record& r : EmbeddedChart()) body.push_back(r);
  for (Record& r : EmbeddedChart()) body.push_back(r);
  body.push_back(fixture::Number(0, 0, 15, 1.0));
  const Book book = MakeBook({{u"S", body}});
  ASSERT_EQ(OpenLaid(book), 0);
  ASSERT_EQ(P()->Data.EmbeddedChartCount, 2);
  // Asks for a rescan by hand, as CheckForAnotherChart does when it finds a further chart. Both
  // charts are already counted as done, so the walker has to go past them without adding them to
  // the queue again.
  P()->Data.RescanSheet = 1;
  ASSERT_EQ(xl::GotoNextXL5Sheet(P()), 1);
  EXPECT_EQ(P()->Data.CurrentBoundSheet, 1);
  EXPECT_EQ(P()->Data.SheetNumber, 1);
  EXPECT_EQ(P()->Data.RescanSheet, 0);
  EXPECT_EQ(P()->Data.EmbeddedChartCount, 2) << "the charts already queued are passed over";
}

TEST_F(WalkerTest, FileWithoutSheetTableHasNoSection) {
  // Uses an instance of its own and runs no globals pass, so the walker meets a state with no
  // sheets recorded and must return 0 at the first call.
  testing_support::TestInstance inst(fixture::Stream(std::vector<Record>{fixture::Eof()}));
  EXPECT_EQ(xl::GotoNextXL5Sheet(inst.proc), 0);
}

}  // namespace
