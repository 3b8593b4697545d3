// VwStreamOpen and VwStreamClose: every accepted identifier in every
// container, the identifier changes of the compound-file step, the release of
// everything on each failure, and what an instance keeps between opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "filter/frame/base/open_state.h"
#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/cfb_writer.h"
#include "tests/support/filter_run.h"
#include "tests/support/reference_workbook.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using testing_support::FilterRun;

// The two values an open is expected to hand back in info.charset. The UTF-16 one goes with
// whatever ends up as identifier 1438; the refusals in the table expect the default one.
constexpr uint32_t kCharsetDefault = 0x00030100;
constexpr uint32_t kCharsetUtf16 = 0x14B00000;
constexpr uint32_t kHostCharset = 0x11111111;  // what the host passes in; never handed back

// A BIFF8 stream whose first BOF is a worksheet: one section with one cell.
// Every worksheet identifier opens it (the BOF decides the version read).
Bytes OneCellStream() {
  // The single cell is needed: a worksheet substream with no records is refused with -3, as
  // nothing_to_show_in_stream shows, and then no identifier would open this stream.
  return fixture::Stream(
      fixture::Substream(Biff::k8, BofType::kWorksheet, {fixture::Number(0, 0, 15, 1.5)}));
}

// How the stream is wrapped: bare, or in a compound file under one of three stream names. kBook
// and kBookUpper differ only in letter case, and the table expects the same outcome from both.
enum class Box { kPlain, kWorkbook, kBook, kBookUpper };

// The file as the host hands it over: identifiers 1436 and 1437 have their
// data (plain or compound) behind a 128-byte header.
Bytes Contain(uint16_t id, Box box) {
  const Bytes stream = OneCellStream();
  Bytes file;
  switch (box) {
    case Box::kPlain:
      file = stream;
      break;
    case Box::kWorkbook:
      file = fixture::InCompoundFile(stream, u"Workbook");
      break;
    case Box::kBook:
      file = fixture::InCompoundFile(stream, u"Book");
      break;
    case Box::kBookUpper:
      file = fixture::InCompoundFile(stream, u"BOOK");
      break;
  }
  // The header goes on last, outside the compound file. For 1437 with kBook the bytes are the
  // header, then the compound file, then the stream inside it, so the open has to make a view
  // first and a stream second.
  return id == 1436 || id == 1437 ? fixture::BehindHeader(file, 0xA5) : file;
}

// One row of the table: id and box choose the input that Contain builds, and the other three
// fields are what the open must return or leave in info.
struct OpenCase {
  uint16_t id;
  Box box;
  int32_t result;
  uint32_t charset;
  const char* name;  // "host": the type name is not written
};

// Used for failure output and, through CaseName, for test names. GoogleTest takes only letters,
// digits and underscores in those, so a new Box value needs a label of that kind.
const char* BoxName(Box box) {
  switch (box) {
    case Box::kPlain:
      return "plain";
    case Box::kWorkbook:
      return "Workbook";
    case Box::kBook:
      return "Book";
    case Box::kBookUpper:
      return "BOOK";
  }
  // Reached only by a value outside the enumerators. The character is not valid in a test name, so
  // such a case would not register.
  return "?";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OpenCase. Without it a failing case prints as raw bytes.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.id << "_" << BoxName(c.box); }

// Test names must be unique within the suite, so an id and box pair may stand in the table only
// once. "1405_Book" and "1405_BOOK" count as different because the comparison is case-sensitive.
std::string CaseName(const testing::TestParamInfo<OpenCase>& info) {
  return std::to_string(info.param.id) + "_" + BoxName(info.param.box);
}

class OpenTableTest : public testing::TestWithParam<OpenCase> {};

// A "Workbook" stream makes any identifier 1438 (BIFF8, UTF-16, entry 0); a
// "Book"/"BOOK" stream turns only 1438 into 1424. Chart identifiers go to the
// chart-file open, which refuses every file for now; 1446, 1448 and 1451 are
// known only through a "Workbook" stream.
TEST_P(OpenTableTest, ResultInfoAndHandles) {
  const OpenCase c = GetParam();
  FilterRun run(Contain(c.id, c.box));
  const int32_t result = run.Open(c.id, 0, kHostCharset);

  // The checks here do not stop the test, so after a wrong result the two closes and the handle
  // counts further down still run.
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(run.info.flags, 1u);
  EXPECT_EQ(run.info.charset, c.charset);
  EXPECT_STREQ(run.info.type_name, c.name);
  // The host's charset is kept in the instance, while info.charset, which carried it in, now holds
  // the filter's own value.
  EXPECT_EQ(run.proc->SectionData.PropertyCharset, kHostCharset);
  EXPECT_TRUE(run.rec.parts[0].calls.empty()) << "the open sends nothing";
  // Taken from the expected name and not from the id: 1529 in a "Workbook" stream expects the
  // plain name and so counts as an ordinary open. Refusals that expect "host" match neither
  // branch, and their palette marker is not checked.
  const bool chart_name = std::string(c.name).find("Chart") != std::string::npos;
  if (chart_name) {
    EXPECT_EQ(run.proc->Data.PaletteMarker, 0xFFFFFFFFu);
  }
  if (c.result == 0) {
    EXPECT_EQ(run.proc->Data.PaletteMarker, 0xFFFFFFFEu);
  }

  const bool header = c.id == 1436 || c.id == 1437;
  // Handles the open makes itself: one for the view behind the header, one for the stream in a
  // compound file. 1437 in "Book" gives 2, 1438 plain gives 0. The same count holds for refused
  // opens, which get as far as making them.
  const uint32_t made = (header ? 1u : 0u) + (c.box != Box::kPlain ? 1u : 0u);
  if (c.result != 0) {
    // A refused open has released everything already.
    EXPECT_TRUE(xl::FileIsClosed(run.proc));
    // Checked before Close is called, so the release must have been done by the open itself.
    EXPECT_TRUE(run.HandlesBalanced()) << run.counts.opened << " opened, " << run.counts.closed;
    EXPECT_EQ(run.proc->Work.RowCache.Owner, nullptr);
    EXPECT_EQ(run.proc->Work.XfFormatTableBlock, nullptr);
    EXPECT_EQ(run.proc->Work.EmbeddedChartQueueBlock, nullptr);
    EXPECT_EQ(run.proc->Work.HeaderView, nullptr);
  } else {
    EXPECT_EQ(run.counts.opened, made);
    EXPECT_EQ(run.counts.closed, 0u) << "the open keeps its stream and view";
    // With no header and no container there is nothing to wrap, so the filter reads through the
    // host's own file object.
    if (c.box == Box::kPlain && !header) {
      EXPECT_EQ(run.proc->Work.FileHandle, &run.mem.file);
    }
    // Set for the "Book" and "BOOK" streams too, not just for "Workbook".
    if (c.box != Box::kPlain) {
      EXPECT_EQ(run.proc->Work.WorkbookStreamOpen, 1);
    }
  }
  run.Close();
  EXPECT_TRUE(run.HandlesBalanced());
  EXPECT_EQ(run.counts.opened, made);
  run.Close();  // a second close finds nothing to release
  // Releasing a handle twice would push this count above the number made.
  EXPECT_EQ(run.counts.closed, made);
  // The message operand is evaluated only when the expectation fails, that is when errors has an
  // element, so errors[0] is never read from an empty list.
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
}

// Expected type names follow the identifier after the compound-file step, not the one passed in.
// So 1438 in a "Book" stream expects kX5 and the default charset, the same as 1424, and 1415 in a
// "Workbook" stream expects kX and not kX3.
constexpr const char* kX = "Microsoft Excel";
constexpr const char* kX3 = "Microsoft Excel 3";
constexpr const char* kX4 = "Microsoft Excel 4";
constexpr const char* kX5 = "Microsoft Excel 5";
constexpr uint32_t kD = kCharsetDefault;
constexpr uint32_t kU = kCharsetUtf16;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Identifiers, OpenTableTest,
    testing::Values(
        OpenCase{1405, Box::kPlain, 0, kD, kX},   OpenCase{1405, Box::kWorkbook, 0, kU, kX},
        OpenCase{1405, Box::kBook, 0, kD, kX},    OpenCase{1405, Box::kBookUpper, 0, kD, kX},
        OpenCase{1415, Box::kPlain, 0, kD, kX3},  OpenCase{1415, Box::kWorkbook, 0, kU, kX},
        OpenCase{1415, Box::kBook, 0, kD, kX3},   OpenCase{1415, Box::kBookUpper, 0, kD, kX3},
        OpenCase{1419, Box::kPlain, 0, kD, kX4},  OpenCase{1419, Box::kWorkbook, 0, kU, kX},
        OpenCase{1419, Box::kBook, 0, kD, kX4},   OpenCase{1419, Box::kBookUpper, 0, kD, kX4},
        OpenCase{1424, Box::kPlain, 0, kD, kX5},  OpenCase{1424, Box::kWorkbook, 0, kU, kX},
        OpenCase{1424, Box::kBook, 0, kD, kX5},   OpenCase{1424, Box::kBookUpper, 0, kD, kX5},
        OpenCase{1436, Box::kPlain, 0, kD, kX4},  OpenCase{1436, Box::kWorkbook, 0, kU, kX},
        OpenCase{1436, Box::kBook, 0, kD, kX4},   OpenCase{1436, Box::kBookUpper, 0, kD, kX4},
        OpenCase{1437, Box::kPlain, 0, kD, kX5},  OpenCase{1437, Box::kWorkbook, 0, kU, kX},
        OpenCase{1437, Box::kBook, 0, kD, kX5},   OpenCase{1437, Box::kBookUpper, 0, kD, kX5},
        OpenCase{1438, Box::kPlain, 0, kU, kX},   OpenCase{1438, Box::kWorkbook, 0, kU, kX},
        OpenCase{1438, Box::kBook, 0, kD, kX5},   OpenCase{1438, Box::kBookUpper, 0, kD, kX5},
        OpenCase{1529, Box::kPlain, -2, kD, "Excel 2.x Chart"},
        OpenCase{1529, Box::kWorkbook, 0, kU, kX},
        OpenCase{1529, Box::kBook, -2, kD, "Excel 2.x Chart"},
        OpenCase{1529, Box::kBookUpper, -2, kD, "Excel 2.x Chart"},
        OpenCase{1530, Box::kPlain, -2, kD, "Excel 3.0 Chart"},
        OpenCase{1530, Box::kWorkbook, 0, kU, kX},
        OpenCase{1530, Box::kBook, -2, kD, "Excel 3.0 Chart"},
        OpenCase{1530, Box::kBookUpper, -2, kD, "Excel 3.0 Chart"},
        OpenCase{1531, Box::kPlain, -2, kD, "Excel 4.0 Chart"},
        OpenCase{1531, Box::kWorkbook, 0, kU, kX},
        OpenCase{1531, Box::kBook, -2, kD, "Excel 4.0 Chart"},
        OpenCase{1531, Box::kBookUpper, -2, kD, "Excel 4.0 Chart"},
        OpenCase{1446, Box::kPlain, -2, kD, "host"}, OpenCase{1446, Box::kWorkbook, 0, kU, kX},
        OpenCase{1446, Box::kBook, -2, kD, "host"},  OpenCase{1446, Box::kBookUpper, -2, kD, "host"},
        OpenCase{1448, Box::kPlain, -2, kD, "host"}, OpenCase{1448, Box::kWorkbook, 0, kU, kX},
        OpenCase{1448, Box::kBook, -2, kD, "host"},  OpenCase{1448, Box::kBookUpper, -2, kD, "host"},
        OpenCase{1451, Box::kPlain, -2, kD, "host"}, OpenCase{1451, Box::kWorkbook, 0, kU, kX},
        OpenCase{1451, Box::kBook, -2, kD, "host"},  OpenCase{1451, Box::kBookUpper, -2, kD, "host"},
        // Not in the table at all.
        OpenCase{1500, Box::kPlain, -2, kD, "host"}, OpenCase{0, Box::kBook, -2, kD, "host"}),
    CaseName);
// clang-format on

struct RefusedCase {
  // Also serves as the test name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  uint16_t id;
  // The complete file as the host would pass it, with header and container already applied;
  // Contain is not used here.
  Bytes file;
  int32_t result;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedOpenTest : public testing::TestWithParam<RefusedCase> {};

// After any refused open the entry points refuse the instance without
// touching the released blocks, and nothing reaches the host.
TEST_P(RefusedOpenTest, ReleasesEverythingAndLaterEntryPointsRefuse) {
  const RefusedCase& c = GetParam();
  FilterRun run(c.file);
  // Stops the test on a different result, since the checks below make sense only for a refused
  // instance.
  ASSERT_EQ(run.Open(c.id), c.result);
  EXPECT_TRUE(run.HandlesBalanced()) << run.counts.opened << " opened, " << run.counts.closed;
  EXPECT_TRUE(xl::FileIsClosed(run.proc));
  EXPECT_EQ(run.proc->Work.RowSpanTable.Owner, nullptr);
  EXPECT_EQ(run.proc->Work.WorkbookStreamOpen, 0);
  EXPECT_EQ(run.proc->Work.HeaderView, nullptr);

  // These calls come before any Close, so the closed state they rely on is the one the failed open
  // left. Section and Read answer -2, Seek and Tell -1.
  EXPECT_EQ(VwStreamSection(&run.mem.file, run.proc), -2);
  EXPECT_EQ(VwStreamRead(&run.mem.file, run.proc), -2);
  EXPECT_EQ(VwStreamSeek(&run.mem.file, run.proc), -1);
  EXPECT_EQ(VwStreamTell(&run.mem.file, run.proc), -1);
  for (const host::TracePart& part : run.rec.parts) EXPECT_TRUE(part.calls.empty()) << part.label;
  run.Close();
  run.Close();
  EXPECT_TRUE(run.HandlesBalanced());
}

// The cell after the 0x002F record keeps the sheet from being empty. An empty sheet has a refusal
// of its own, -3, which could be mistaken for the -4 expected here.
Bytes PasswordStream() {
  return fixture::Stream(fixture::Substream(
      Biff::k8, BofType::kWorksheet,
      {fixture::rec(0x002F, fixture::Fill(54)), fixture::Number(0, 0, 15, 1.0)}));
}

// The cases fail at successive steps, so each leaves a different set of things to release. The
// 100-byte file fails before any view exists, "Workbook2" shows that a name merely starting like
// an accepted one is not enough, and 1446 in "Book" is refused only after its stream was opened.
// The password case holds both a view and a stream when it fails.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedOpenTest,
    testing::Values(
        // The 128-byte view cannot be made: the file is shorter than the header.
        RefusedCase{"header_view_fails", 1436, Bytes(100, 0), -2},
        RefusedCase{"no_workbook_stream", 1438,
                    fixture::WriteCompoundFile({{u"Other", OneCellStream()}}), -5},
        RefusedCase{
            "no_workbook_stream_behind_header", 1437,
            fixture::BehindHeader(fixture::WriteCompoundFile({{u"Workbook2", OneCellStream()}})),
            -5},
        RefusedCase{"password_in_stream_behind_header", 1437,
                    fixture::BehindHeader(fixture::InCompoundFile(PasswordStream(), u"Book")), -4},
        RefusedCase{
            "nothing_to_show_in_stream", 1424,
            fixture::InCompoundFile(
                fixture::Stream(fixture::Substream(Biff::k5, BofType::kWorksheet, {})), u"Book"),
            -3},
        RefusedCase{"unknown_identifier_in_stream", 1446,
                    fixture::InCompoundFile(OneCellStream(), u"Book"), -2}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

// A workbook refused with -4 after its globals filled the directory, then a
// BIFF3 worksheet file in the same instance: nothing of the first open stays.
TEST(OpenCloseTest, ASecondOpenStartsFromNothing) {
  using fixture::rec;
  using fixture::U16;
  // The 0x002F record stands last before the globals' EOF, behind the other globals records and
  // both sheet entries, so the refusal comes with the instance already partly filled. Moving it to
  // the front could leave the second open with nothing to clear.
  const fixture::Records first_records = fixture::Join(
      {{fixture::Bof(Biff::k5, BofType::kGlobals), rec(0x0042, U16(932)),
        rec(0x00EB, fixture::Fill(8)), rec(0x0031, fixture::Cat({U16(240), fixture::Fill(10)})),
        fixture::BoundSheet(Biff::k5, u"Chart", fixture::Visibility::kVisible,
                            fixture::SheetType::kChart),
        fixture::BoundSheet(Biff::k5, u"Empty"), rec(0x002F, fixture::Fill(6)), fixture::Eof()},
       fixture::Substream(Biff::k5, BofType::kChart, fixture::ChartSheetBody()),
       fixture::Substream(Biff::k5, BofType::kWorksheet, {})});
  FilterRun run(
      fixture::BehindHeader(fixture::InCompoundFile(fixture::Stream(first_records), u"Book")));
  ASSERT_EQ(run.Open(1437), -4);
  // The count in Data outlives the refusal although the blocks in Work are gone. That leftover 1
  // is what the second open must bring back to 0.
  ASSERT_EQ(run.proc->Data.SectionCount, 1) << "the directory was filled before the refusal";
  EXPECT_EQ(run.proc->Work.SheetKindTable, nullptr) << "and its blocks went with the open";
  EXPECT_EQ(run.proc->Work.ChartSectionBits, nullptr);
  EXPECT_TRUE(run.HandlesBalanced());
  // One for the view behind the header, one for the "Book" stream inside it.
  EXPECT_EQ(run.counts.opened, 2u);

  const Bytes second = fixture::Stream(
      fixture::Substream(Biff::k3, BofType::kWorksheet, {fixture::Number(1, 1, 15, 2.0)}));
  // The second file gets its own counters and file object, so its figures do not mix with the two
  // handles of the first open. Only run.proc is shared, which is why VwStreamOpen is called
  // directly.
  host::HandleCounts counts;
  host::MemFile mem;
  host::MemFileInit(&mem, second, nullptr, &counts);
  FilterInfo info{0, kCharsetDefault, {}};
  ASSERT_EQ(VwStreamOpen(&mem.file, 1415, 0, &info, run.proc), 0);
  // A reference, so the checks below read the live instance.
  const XlProc& p = *run.proc;
  EXPECT_FALSE(xl::FileIsClosed(run.proc));
  EXPECT_EQ(p.Work.FileHandle, &mem.file);
  EXPECT_EQ(p.Work.HeaderView, nullptr);
  EXPECT_EQ(p.Work.WorkbookStreamOpen, 0);
  // Asked with a directory capacity of 0, the lookup must still answer 0 and not a kind left by
  // the first workbook.
  EXPECT_EQ(xl::SheetKindOf(1, run.proc), 0);
  EXPECT_EQ(p.Data.SectionCount, 0);
  EXPECT_EQ(p.Data.BoundSheetCount, 0);
  EXPECT_EQ(p.Work.SheetDirectoryCapacity, 0u);
  EXPECT_EQ(p.Work.DrawingGroupOffset, 0u);
  EXPECT_EQ(p.Work.WorkbookCharset, kCharsetDefault);
  EXPECT_EQ(p.Work.FontCount, 0);
  EXPECT_EQ(p.Work.FirstFontSeen, 0);
  // The first file was BIFF5, so a version left over would show here.
  EXPECT_EQ(p.Work.BiffVersion, 3);
  EXPECT_EQ(p.Work.FileSize, second.size());
  // From here on the blocks the refusal released must exist again, at their starting capacities.
  EXPECT_NE(p.Work.RowCache.Owner, nullptr);
  EXPECT_EQ(p.Work.RowCache.Capacity, 32u);
  EXPECT_EQ(p.Work.RowSpanTable.Capacity, 32u);
  EXPECT_EQ(p.Work.XfFormatCapacity, 10u);
  EXPECT_EQ(p.Work.EmbeddedChartCapacity, 128);
  // These two start at 0xFFFF and the row height at 255, so filling the instance with zeros alone
  // would not pass.
  EXPECT_EQ(p.Data.SectionIndex, 0xFFFF);
  EXPECT_EQ(p.Data.RowCacheSheet, 0xFFFF);
  EXPECT_EQ(p.Data.DefaultRowHeight, 255);
  // The instance holds a pointer to mem.file until this call, so mem has to stay alive up to here.
  VwStreamClose(&mem.file, run.proc);
  // A bare file needs no view and no stream, so both counts stay at 0.
  EXPECT_EQ(counts.opened, 0u);
  EXPECT_EQ(counts.closed, 0u) << "the host's own file is never closed";
  EXPECT_EQ(mem.calls.close, 0u);
}

// The open keeps the host's routines and user words: only the part before
// the routine table is cleared.
TEST(OpenCloseTest, RoutinesAndUserWordsSurviveOpenAndClose) {
  FilterRun run(OneCellStream());
  // Routine ids are not table positions; kSoSlotOfId maps one to its slot. The pointer is read
  // before the open so that it can be compared after the close.
  const SoRoutine checkpoint = run.proc->SoRtnTable[kSoSlotOfId[kSoCheckpoint]];
  ASSERT_EQ(run.Open(1438), 0);
  run.Close();
  EXPECT_EQ(run.proc->SoRtnTable[kSoSlotOfId[kSoCheckpoint]], checkpoint);
  EXPECT_EQ(run.proc->UserWord1, host::RecorderUser1(&run.rec));
  EXPECT_EQ(run.proc->UserWord2, host::RecorderUser2(&run.rec));
}

TEST(OpenCloseTest, FlagBit3AloneTurnsSkipBlankExtentsOn) {
  struct Case {
    uint32_t flags;
    uint16_t skip;
  };
  // 0xFFFFFFF7 sets every bit but bit 3 and must leave the option off. 0x0C is bits 2 and 3 and
  // turns it on, while 0x10 is bit 4 alone and does not.
  for (const Case c : {Case{0, 0}, Case{8, 1}, Case{0xFFFFFFF7u, 0}, Case{0xFFFFFFFFu, 1},
                       Case{0x0Cu, 1}, Case{0x10u, 0}}) {
    // A new instance for each value, so a setting from the previous round cannot carry over.
    FilterRun run(OneCellStream());
    ASSERT_EQ(run.Open(1438, c.flags), 0);
    EXPECT_EQ(run.proc->Work.SkipBlankExtents, c.skip) << std::hex << c.flags;
    // The flags handed back are 1 whatever flags were passed in.
    EXPECT_EQ(run.info.flags, 1u) << std::hex << c.flags;
    run.Close();
  }
}

}  // namespace
