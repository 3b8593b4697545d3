// The section start and end: the announcement order of a worksheet section
// per version, its palette and date base, the hand-over to the drawing
// support filter, and the padding at the end of a section or file.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/section_end.h"
#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/sheet_kinds.h"
#include "filter/frame/base/xl_proc.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/fake_qx_fa.h"
#include "tests/support/filter_run.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::Fill;
using fixture::rec;
using fixture::Records;
using fixture::U16;
using testing_support::FilterRun;
using Lines = std::vector<std::string>;

// BIFF2 has its own number record, so its cell is built by hand: row 1, column 1, three filler
// bytes, then the 8-byte value. Other versions take the shared builder with the same row, column
// and value.
fixture::Record Cell(Biff version) {
  if (version == Biff::k2) return rec(0x0003, Cat({U16(1), U16(1), Fill(3), fixture::F64(2.0)}));
  return fixture::Number(1, 1, 15, 2.0);
}

// The list is taken by value, so the cell can be appended to the copy. The extra records therefore
// sit between the BOF and the first cell, inside the worksheet substream itself.
Bytes SheetFile(Biff version, Records globals = {}) {
  globals.push_back(Cell(version));
  return fixture::Stream(fixture::Substream(version, BofType::kWorksheet, globals));
}

// SoSetAttribute 34: the Letter page (height, width in twips) when the sheet
// names none; 133: print options 0; 84: the 1900 date base as a Julian day.
const Lines kHead = {"SoSetSectionAttr(1,0,0)",
                     "SoOpenPalette()",
                     "SoPaletteColor x64",
                     "SoClosePalette()",
                     "SoSetAttribute(34,15840,12240,0)",
                     "SoSetAttribute(133,0,0,0)"};
// Expected for BIFF5 and BIFF8 only, between kHead and the columns entry. The second SoSetMargin
// argument runs through the single bits 1 to 32, and the amounts are 0 because these sheets name
// no margins.
const Lines kWorkbookPageSetup = {
    "SoSetAttribute(127,0,0,0)", "SoSetMargin(1,1,0)",  "SoSetMargin(1,2,0)", "SoSetMargin(1,4,0)",
    "SoSetMargin(1,8,0)",        "SoSetMargin(1,16,0)", "SoSetMargin(1,32,0)"};
// Stands in the trace as one entry, so index arithmetic on a trace counts it once. After the six
// lines of kHead in a BIFF3 sheet it is entry 6.
const std::string kColumns = "<columns>";
const std::string kDateBase1900 = "SoSetAttribute(84,2415020,1,0)";
// Follows the date base from BIFF3 on; a BIFF2 announcement ends at the date base.
const std::string kDefaultStyle = "SoSetAttribute(165,33554447,0,0)";  // 0x0200000F

// Flattens the parts in the order given, so a braced list of single strings can be mixed with the
// named blocks and the result still reads as one trace.
Lines Join(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

struct TraceCase {
  const char* name;
  Biff version;
  Lines expected;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages in place of a dump of the object's bytes.
void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }

class SectionTraceTest : public testing::TestWithParam<TraceCase> {};

// Lay supplies the stream bytes together with the offset of each record. Offset 0 belongs to the
// BOF and offset 1 to the cell, which is how the final reader position can be checked without a
// fixed number.
TEST_P(SectionTraceTest, WorksheetAnnouncementInOrder) {
  const TraceCase& c = GetParam();
  const fixture::Laid laid =
      fixture::Lay(fixture::Substream(c.version, BofType::kWorksheet, {Cell(c.version)}));
  FilterRun run(laid.bytes);
  ASSERT_EQ(run.Open(testing_support::FileIdOf(c.version)), 0);
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(run.CallTrace(), c.expected);
  EXPECT_EQ(run.proc->Data.SectionIndex, 0) << "0xFFFF after the open, so the first section is 0";
  EXPECT_EQ(run.proc->Data.SavedPosition, laid.offsets[1])
      << "the reader is left at the first cell";
  // The streamed text is evaluated only when the check fails, that is when the list has an entry,
  // so errors[0] is not read from an empty list.
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
}

// The generator at the end turns each case name into part of the test name, so the names must be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Versions, SectionTraceTest,
    testing::Values(
        TraceCase{"biff2", Biff::k2, Join({kHead, {kColumns, kDateBase1900}})},
        TraceCase{"biff3", Biff::k3, Join({kHead, {kColumns, kDateBase1900, kDefaultStyle}})},
        TraceCase{"biff4", Biff::k4, Join({kHead, {kColumns, kDateBase1900, kDefaultStyle}})},
        TraceCase{"biff5", Biff::k5,
                  Join({kHead, kWorkbookPageSetup, {kColumns, kDateBase1900, kDefaultStyle}})},
        TraceCase{"biff8", Biff::k8,
                  Join({kHead, kWorkbookPageSetup, {kColumns, kDateBase1900, kDefaultStyle}})}),
    [](const testing::TestParamInfo<TraceCase>& param) { return std::string(param.param.name); });

// A hidden worksheet with data (kind 8) and a sheet name, as the sheet
// walker leaves them: the hidden attribute right after SoSetSectionAttr(1,
// 0, 0), then the name as UTF-16 in a BIFF8 file, then the palette.
TEST(SectionStartTest, HiddenSheetAndNameComeBeforeThePalette) {
  FilterRun run(SheetFile(Biff::k8));
  ASSERT_EQ(run.Open(1438), 0);
  // The sheet state is planted between Open and Section because the section start is what reads
  // it. The entry is reserved first, and the test stops if that fails, since the kind is then
  // stored for that entry.
  ASSERT_TRUE(xl::ReserveSheet(run.proc->Data.CurrentBoundSheet, run.proc));
  xl::SetSheetKind(run.proc->Data.CurrentBoundSheet, xl::kSheetHidden, run.proc);
  const char16_t name[] = u"Ab";
  // Four bytes are the two UTF-16 units of the name without its terminator. SheetNameLength counts
  // characters, not bytes, so it is 2.
  std::memcpy(run.proc->Work.SheetName, name, 4);
  run.proc->Work.SheetNameLength = 2;
  ASSERT_EQ(run.Section(), 0);
  const Lines trace = run.CallTrace();
  ASSERT_GE(trace.size(), 5u);
  EXPECT_EQ(Lines(trace.begin(), trace.begin() + 5),
            (Lines{"SoSetSectionAttr(1,0,0)", "SoSetSectionAttr(1,1,0)",
                   "SoRegisterString(1," + std::to_string(0x14B00000u) + ",2,1)",
                   "SoSectionName(1,1)", "SoOpenPalette()"}));
  // Trace and call list share their indexes up to the palette, where the trace folds 64 calls into
  // one line. Entry 2 is therefore the SoRegisterString call in both.
  EXPECT_EQ(run.Calls()[2].units, (std::vector<uint32_t>{'A', 'b'}));

  // A BIFF3 name goes out as 8-bit text.
  FilterRun early(SheetFile(Biff::k3));
  ASSERT_EQ(early.Open(1415), 0);
  early.proc->Work.SheetName[0] = 'Q';
  early.proc->Work.SheetNameLength = 1;
  ASSERT_EQ(early.Section(), 0);
  // No sheet kind is set here, so the name comes directly after SoSetSectionAttr(1,0,0), at entry
  // 1. The second argument also differs from the BIFF8 one, and the length is 1.
  EXPECT_EQ(early.CallTrace()[1], "SoRegisterString(1," + std::to_string(0x00030100u) + ",1,1)");
}

TEST(SectionStartTest, DateBaseFollowsTheDateSystem) {
  struct Case {
    const char* name;
    Records globals;
    uint32_t base;
  };
  // The two bases are 1462 days apart (2416482 - 2415020), the usual distance between the 1900 and
  // 1904 date systems. A missing record and an explicit 0 both give the 1900 base.
  const Case cases[] = {
      {"none", {}, 2415020},
      {"1904", {rec(0x0022, U16(1))}, 2416482},
      {"1900", {rec(0x0022, U16(0))}, 2415020},
      // DATEMODE counts only with its proper length of 2.
      {"long_record", {rec(0x0022, Cat({U16(1), U16(0)}))}, 2415020},
  };
  for (const Case& c : cases) {
    FilterRun run(SheetFile(Biff::k3, c.globals));
    ASSERT_EQ(run.Open(1415), 0) << c.name;
    ASSERT_EQ(run.Section(), 0) << c.name;
    const Lines trace = run.CallTrace();
    // Nine entries are the six of kHead, the columns, the date base and the default style. Fixing
    // the size first keeps the indexes 6 and 7 below in range and meaningful.
    ASSERT_EQ(trace.size(), 9u) << c.name;
    EXPECT_EQ(trace[6], kColumns) << c.name;
    EXPECT_EQ(trace[7], "SoSetAttribute(84," + std::to_string(c.base) + ",1,0)") << c.name;
  }
}

// The host is always told the chart palette; the table a workbook's cells
// use is the workbook palette, with 24 and 25 black and white before BIFF5.
TEST(SectionStartTest, WithoutPaletteRecordTheChartPaletteIsAnnounced) {
  // One version from each side of the BIFF5 boundary: the colours sent to the host must agree,
  // while entries 24 and 25 of the workbook table must differ.
  for (const Biff version : {Biff::k3, Biff::k8}) {
    FilterRun run(SheetFile(version));
    ASSERT_EQ(run.Open(testing_support::FileIdOf(version)), 0);
    ASSERT_EQ(run.Section(), 0);
    const std::vector<uint32_t> colors = testing_support::PaletteColors(run.Calls());
    ASSERT_EQ(colors.size(), 64u);
    // Colours sent to the host are 0xRRGGBB. The workbook table below has the bytes the other way
    // round, with 0x02 on top for its default colours, so the two lists cannot be compared value
    // by value.
    EXPECT_EQ(colors[0], 0x000000u);
    EXPECT_EQ(colors[7], 0x00FFFFu);
    EXPECT_EQ(colors[24], 0x8787FFu);
    EXPECT_EQ(colors[25], 0x872C56u);
    EXPECT_EQ(colors[63], 0x444444u);
    const XlProc& p = *run.proc;
    ASSERT_NE(p.Work.PaletteTable, nullptr);
    EXPECT_EQ(p.Work.PaletteCount, 64);
    if (version == Biff::k3) {
      EXPECT_EQ(p.Work.PaletteTable[24], 0x02000000u);
      EXPECT_EQ(p.Work.PaletteTable[25], 0x02FFFFFFu);
    } else {
      EXPECT_EQ(p.Work.PaletteTable[24], 0x02FF9999u);  // 9999FF as 0x02BBGGRR
      EXPECT_EQ(p.Work.PaletteTable[25], 0x02663399u);
    }
    EXPECT_EQ(p.Work.PaletteTable[56], 0x02963300u);
    // With no palette record there is no file offset to remember, so the marker holds this value.
    // After a palette record has been read it holds that record's offset instead.
    EXPECT_EQ(p.Data.LoadedPaletteMarker, 0xFFFFFFFEu);
  }
}

// Writes a count of 56 and then four bytes per colour: red i, green 2i, blue 3i and a filler. The
// unequal channels expose a swapped byte order, the filler 0xEE must not turn up in any result,
// and the largest value, 3 * 55 = 165, still fits a byte.
fixture::Record Palette56() {
  Bytes data = U16(56);
  for (uint8_t i = 0; i < 56; ++i)
    fixture::Append(data, Cat({fixture::U8(i), fixture::U8(static_cast<uint8_t>(2 * i)),
                               fixture::U8(static_cast<uint8_t>(3 * i)), fixture::U8(0xEE)}));
  return rec(0x0092, data);
}

TEST(SectionStartTest, PaletteRecordColoursGoFirstAndTheFixedEightLast) {
  const fixture::Laid laid = fixture::Lay(
      fixture::Substream(Biff::k8, BofType::kWorksheet, {Palette56(), Cell(Biff::k8)}));
  FilterRun run(laid.bytes);
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  const Lines trace = run.CallTrace();
  ASSERT_GE(trace.size(), 4u);
  EXPECT_EQ(Lines(trace.begin(), trace.begin() + 4),
            (Lines{"SoSetSectionAttr(1,0,0)", "SoOpenPalette()", "SoPaletteColor x64",
                   "SoClosePalette()"}));
  const std::vector<uint32_t> colors = testing_support::PaletteColors(run.Calls());
  ASSERT_EQ(colors.size(), 64u);
  for (uint32_t i = 0; i < 56; ++i) EXPECT_EQ(colors[i], i << 16 | 2 * i << 8 | 3 * i) << i;
  const uint32_t fixed[8] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                             0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
  // The fixed colours take host positions 56 to 63, although they are entries 0 to 7 of the
  // workbook table. Red, for example, is colors[58] for the host and PaletteTable[2] in the table.
  for (uint32_t j = 0; j < 8; ++j) EXPECT_EQ(colors[56 + j], fixed[j]) << j;

  const XlProc& p = *run.proc;
  EXPECT_EQ(p.Work.PaletteCount, 64);
  EXPECT_EQ(p.Work.PaletteTable[0], 0x02000000u);
  EXPECT_EQ(p.Work.PaletteTable[2], 0x020000FFu);
  EXPECT_EQ(p.Work.PaletteTable[7], 0x02FFFF00u);
  // Record colours start at table entry 8 and carry no 0x02 in the top byte, unlike the defaults.
  // For i = 2 the host gets 0x020406 as colors[2], while PaletteTable[10] holds 0x060402.
  for (uint32_t i = 0; i < 56; ++i)
    EXPECT_EQ(p.Work.PaletteTable[8 + i], i | 2 * i << 8 | 3 * i << 16) << i;
  // Offset 1 is the palette record and offset 2 the cell after it. Both markers name the record,
  // while the reader must stand at the cell.
  EXPECT_EQ(p.Data.PaletteMarker, laid.offsets[1]);
  EXPECT_EQ(p.Data.LoadedPaletteMarker, laid.offsets[1]);
  EXPECT_EQ(p.Data.SavedPosition, laid.offsets[2]) << "the palette read keeps the reader position";
}

// The cut of a very long sheet to its print area uses only a print area
// found at this section start: a stale PrintAreaLastRow never cuts, and
// BIFF2 to BIFF4 sheets have no print area step at all.
TEST(SectionStartTest, LastRowIsNotCutWithoutAPrintArea) {
  struct Case {
    Biff version;
    uint32_t last_row;
    uint32_t print_area_after;
  };
  // For BIFF8 and BIFF5 the step runs, finds no print area in the filler bytes and clears the
  // stale 100 to 0. For BIFF3 the 100 survives, which shows that the step did not run. LastRow
  // stays as planted in all three.
  for (const Case c :
       {Case{Biff::k8, 60000, 0}, Case{Biff::k5, 50001, 0}, Case{Biff::k3, 60000, 100}}) {
    // A NAME record, so the print-area step runs.
    FilterRun run(SheetFile(c.version, {rec(c.version == Biff::k3 ? 0x0218 : 0x0018, Fill(20))}));
    ASSERT_EQ(run.Open(testing_support::FileIdOf(c.version)), 0);
    // Guards the setup: without a NAME record noted at the open, the print-area step would have
    // nothing to start from and the expectations would prove little.
    ASSERT_NE(run.proc->Data.NameRecordsOffset, 0u);
    run.proc->Data.LastRow = c.last_row;
    // Far below every LastRow used here, so a cut based on this stale value would show at once.
    run.proc->Data.PrintAreaLastRow = 100;
    ASSERT_EQ(run.Section(), 0);
    EXPECT_EQ(run.proc->Data.LastRow, c.last_row);
    EXPECT_EQ(run.proc->Data.PrintAreaLastRow, c.print_area_after);
  }
}

// ---------------------------------------------------------------------------
// The drawing support filter

void OtherAbort(uint32_t, SoUser, SoUser) {}

// A BIFF8 worksheet file with a drawing group, inside a compound file so the
// reader's file (the stream) is not the host's file.
Bytes DrawingGroupFile() {
  // The stream name matters beyond the container: the hand-over test expects these eight
  // characters to reach the support filter.
  return fixture::InCompoundFile(SheetFile(Biff::k8, {rec(0x00EB, Fill(24, 0x11))}), u"Workbook");
}

// Snapshot taken while the support filter starts. The area is copied because the start callback
// goes on to change the live one, so a check after Section would see altered values.
struct StartSeen {
  bool called = false;
  std::size_t calls_before = 0;
  std::unique_ptr<SupportFilterHandOver> area = std::make_unique<SupportFilterHandOver>();
  bool routines_copied = false;
  XlProc* instance = nullptr;
};

TEST(SupportFilterTest, OpenedOnceWithTheHandOverFilledAndClosedAtTheClose) {
  FilterRun run(DrawingGroupFile());
  ASSERT_EQ(run.Open(1438), 0);
  XlProc* proc = run.proc;
  BlockFile* reader_file = proc->Work.FileHandle;
  // The stream inside the compound file has its own handle. The positions of both files can then
  // be moved and checked independently.
  ASSERT_NE(reader_file, &run.mem.file);
  ASSERT_NE(proc->Work.DrawingGroupOffset, 0u);
  proc->Data.SectionDataOffset = 0;  // so the section start's last seek does not hide the restore
  // A leftover value; the hand-over must carry 0 in this field, which is checked on the copy.
  proc->Data.SupportFilterArea.SupportFilterLastRow = 77;
  // The reader is parked at 9 and the host file at 33. The callback moves them elsewhere, so
  // finding 9 and 33 again afterwards proves that both were restored.
  xl::MySeek(nullptr, 9, kBlockSeekSet, proc);
  run.mem.position = 33;

  fake::QxFaScript script;
  script.open_succeeds = true;
  StartSeen seen;
  script.on_start = [&](XlProc* p) {
    seen.called = true;
    seen.calls_before = run.Calls().size();
    std::memcpy(static_cast<void*>(seen.area.get()), &p->Data.SupportFilterArea,
                sizeof(SupportFilterHandOver));
    // The comparison has to happen here, because a few lines further down the callback replaces
    // one routine in the saved table.
    seen.routines_copied = std::memcmp(p->Data.SupportFilterArea.SavedSoRtnTable, p->SoRtnTable,
                                       sizeof p->SoRtnTable) == 0;
    seen.instance = p;
    // Play the support filter: move both files and hand back a changed table.
    xl::MySeek(nullptr, 0, kBlockSeekSet, p);
    xl::xlgetc(nullptr, p);
    run.mem.file.seek(&run.mem.file, kBlockSeekSet, 2);
    // The slot is looked up through kSoSlotOfId, and the check after Section uses the same lookup.
    // OtherAbort only has to have an address different from the routine handed over.
    p->Data.SupportFilterArea.SavedSoRtnTable[kSoSlotOfId[kSoAbort]] =
        reinterpret_cast<SoRoutine>(&OtherAbort);
  };
  fake::UseQxFaScript(&script);

  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(script.opens, 1);
  EXPECT_EQ(script.opened_file, reader_file);
  // The library is opened on the reader's file under its own id, 0x0676 (1654). The id given to
  // Open, 1438, travels separately in SupportFilterStreamFileId.
  EXPECT_EQ(script.opened_file_id, 0x0676);
  EXPECT_EQ(script.starts, 1);
  EXPECT_EQ(script.switches, 1);
  ASSERT_TRUE(seen.called);
  EXPECT_EQ(seen.calls_before, 0u) << "the start comes before SoSetSectionAttr(1, 0, 0)";
  EXPECT_EQ(seen.instance, proc);

  const SupportFilterHandOver& a = *seen.area;
  EXPECT_EQ(a.SupportFilterFile, reader_file);
  EXPECT_EQ(a.SupportFilterFileId, 0x0676);
  EXPECT_EQ(a.SupportFilterUserWords[0], host::RecorderUser1(&run.rec));
  EXPECT_EQ(a.SupportFilterUserWords[1], host::RecorderUser2(&run.rec));
  EXPECT_TRUE(seen.routines_copied);
  EXPECT_EQ(a.SupportFilterInstance, proc);
  EXPECT_EQ(a.SupportFilterFileCopy, reader_file);
  // Nine units are compared, so the terminating zero must be there too, while the length passed
  // beside the name counts only the eight characters.
  const uint16_t name[9] = {'W', 'o', 'r', 'k', 'b', 'o', 'o', 'k', 0};
  EXPECT_EQ(std::memcmp(a.SupportFilterStreamName, name, sizeof name), 0);
  EXPECT_EQ(a.SupportFilterStreamNameLength, 8u);
  EXPECT_EQ(a.SupportFilterStreamFileId, 1438);
  EXPECT_EQ(a.SupportFilterColors, proc->Work.SupportFilterPalette);
  EXPECT_EQ(a.SupportFilterColorCount, 64u);
  EXPECT_EQ(a.SupportFilterRecordWords[0], 0u);
  EXPECT_EQ(a.SupportFilterRecordWords[1], 0u);
  for (uint32_t word : a.SupportFilterZeroWords) EXPECT_EQ(word, 0u);
  EXPECT_EQ(a.SupportFilterRowCache, &proc->Work.RowCache);
  EXPECT_EQ(a.SupportFilterLastRow, 0u);
  EXPECT_NE(a.SupportFilterRoutineRecord.SupportFilterEntry, nullptr);
  // The workbook default palette without the colour-word flag: 0x00BBGGRR.
  const uint32_t* colors = proc->Work.SupportFilterPalette;
  // Red is the lowest byte, so entry 2 is 0x000000FF. Entry 24 is the BIFF8 workbook default
  // 0x02FF9999 with its top byte cleared.
  EXPECT_EQ(colors[0], 0x00000000u);
  EXPECT_EQ(colors[1], 0x00FFFFFFu);
  EXPECT_EQ(colors[2], 0x000000FFu);
  EXPECT_EQ(colors[24], 0x00FF9999u);
  EXPECT_EQ(colors[56], 0x00963300u);
  EXPECT_EQ(colors[63], 0x00333333u);

  EXPECT_EQ(proc->Data.SupportFilterState, 3);
  EXPECT_EQ(proc->Work.SupportFilterOpen, 1);
  EXPECT_EQ(proc->SoRtnTable[kSoSlotOfId[kSoAbort]], reinterpret_cast<SoRoutine>(&OtherAbort))
      << "the table the support filter hands back is installed";
  EXPECT_EQ(xl::MyTell(nullptr, proc), 9u) << "the reader is back where it was";
  EXPECT_EQ(run.mem.position, 33u) << "the host file is back where it was";
  const Lines trace = run.CallTrace();
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace[0], "SoSetSectionAttr(1,0,0)");

  // Once per open.
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(script.opens, 1);
  EXPECT_EQ(script.starts, 1);

  run.Close();
  EXPECT_EQ(script.closes, 1);
  EXPECT_EQ(script.releases, 1);
  EXPECT_EQ(proc->Work.SupportFilterOpen, 0);
  run.Close();
  EXPECT_EQ(script.closes, 1) << "a second close does not close the support filter again";
  EXPECT_TRUE(run.HandlesBalanced());
  // The fake was given a pointer to the local script, so it is detached before the script goes out
  // of scope.
  fake::UseQxFaScript(nullptr);
}

TEST(SupportFilterTest, ARefusingSupportFilterLeavesTheSectionAsItWas) {
  // The baseline is the same sheet without a drawing group. The refused run must produce exactly
  // this trace, so a failed open leaves no mark on what the host is told.
  FilterRun plain(SheetFile(Biff::k8));
  ASSERT_EQ(plain.Open(1438), 0);
  ASSERT_EQ(plain.Section(), 0);
  const Lines without = plain.CallTrace();

  fake::QxFaScript script;  // open_succeeds false
  fake::UseQxFaScript(&script);
  FilterRun run(DrawingGroupFile());
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  EXPECT_EQ(script.opens, 1);
  EXPECT_EQ(script.starts, 0);
  EXPECT_EQ(script.switches, 0);
  EXPECT_EQ(run.proc->Data.SupportFilterState, 0);
  EXPECT_EQ(run.proc->Work.SupportFilterOpen, 0);
  EXPECT_EQ(run.CallTrace(), without);
  // Nothing was opened, so closing must neither close nor release the library; both counters stay
  // at 0.
  run.Close();
  EXPECT_EQ(script.closes, 0);
  EXPECT_EQ(script.releases, 0);

  // Without a drawing group the library is never asked.
  fake::QxFaScript unused;
  fake::UseQxFaScript(&unused);
  FilterRun none(SheetFile(Biff::k8));
  ASSERT_EQ(none.Open(1438), 0);
  ASSERT_EQ(none.Section(), 0);
  EXPECT_EQ(unused.opens, 0);
  fake::UseQxFaScript(nullptr);
}

// ---------------------------------------------------------------------------
// End of section and end of file

struct EndCase {
  const char* name;
  bool end_of_file;  // HandleEOF, else HandleEOSection
  // The window of columns, both ends included. grid is the next column to fill, so a partly filled
  // row needs last + 1 - grid cells: with last 5 and grid 3 that is three.
  uint16_t first, last;
  uint32_t grid;
  uint32_t stop_every;  // the host answers 1 to every n-th checkpoint 4 (0: never)
  // -1 when the end was carried through, 0 when the host stopped the padding at the end of a file.
  int32_t result;
  Lines expected;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// Each padding cell is followed by a checkpoint 4, at which the host may ask to stop. Checkpoint 2
// then reports the end of the file, checkpoint 3 the end of a section.
const std::string kPad = "SoEmitPaddingCell(1)";
const std::string kCp4 = "SoCheckpoint(4,0)";
const std::string kCp2 = "SoCheckpoint(2,0)";
const std::string kCp3 = "SoCheckpoint(3,0)";

class SectionEndTest : public testing::TestWithParam<EndCase> {};

TEST_P(SectionEndTest, PadsTheRestOfTheOpenRow) {
  const EndCase& c = GetParam();
  host::Script script;
  // Scripts the answer 1 to every n-th checkpoint 4. With an interval of 2 the first padding cell
  // passes and the second one is stopped.
  if (c.stop_every != 0) script.checkpoints.push_back({4, c.stop_every, 1});
  // No bytes and no Open: the end handlers are called directly and work from their arguments and
  // the host connection alone.
  FilterRun run({}, script);
  PadCellRecord pad{40, 0};
  const int32_t result = c.end_of_file
                             ? xl::HandleEOF(c.first, c.last, c.grid, 0, &pad, run.proc)
                             : xl::HandleEOSection(c.first, c.last, c.grid, 0, &pad, run.proc);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(run.CallTrace(), c.expected);
  EXPECT_EQ(pad.size, 40u);
  // The kind starts as 0 and must be 9 afterwards in every case, also where no padding cell is
  // sent. The size must come back unchanged.
  EXPECT_EQ(pad.cell_kind, 9u);
}

// A row counts as open only when grid lies beyond first and not beyond last, so a grid at or
// before the first column pads nothing. Grids past the window must not turn last + 1 - grid into a
// huge unsigned count. A stopping host ends the file case after two cells, without checkpoint 2,
// but the section case pads all three.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionEndTest,
    testing::Values(
        EndCase{"eof_at_first_column", true, 0, 5, 0, 0, -1, {kCp2}},
        EndCase{"eof_three_left", true, 0, 5, 3, 0, -1, {kPad, kCp4, kPad, kCp4, kPad, kCp4, kCp2}},
        EndCase{"eof_last_column", true, 0, 5, 5, 0, -1, {kPad, kCp4, kCp2}},
        EndCase{"eof_row_complete", true, 0, 5, 6, 0, -1, {kCp2}},
        EndCase{"eof_past_the_window", true, 0, 5, 7, 0, -1, {kCp2}},
        EndCase{"eof_far_past_the_window", true, 2, 5, 300, 0, -1, {kCp2}},
        EndCase{"eof_host_stops_padding", true, 0, 5, 3, 2, 0, {kPad, kCp4, kPad, kCp4}},
        EndCase{"eos_before_first_column", false, 2, 5, 0, 0, -1, {kCp3}},
        EndCase{"eos_just_before_first_column", false, 2, 5, 1, 0, -1, {kCp3}},
        EndCase{"eos_at_first_column", false, 2, 5, 2, 0, -1, {kCp3}},
        EndCase{"eos_two_left", false, 2, 5, 4, 0, -1, {kPad, kCp4, kPad, kCp4, kCp3}},
        EndCase{"eos_past_the_window", false, 2, 5, 9, 0, -1, {kCp3}},
        EndCase{"eos_pads_whatever_the_host_says",
                false,
                0,
                5,
                3,
                1,
                -1,
                {kPad, kCp4, kPad, kCp4, kPad, kCp4, kCp3}}),
    [](const testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

// A BIFF5 workbook's sheet name reaches the host as 8-bit text: the units
// the host reads are the name's characters.
TEST(SectionStartTest, Biff5SheetNameArrivesAsItsCharacters) {
  // Here the name is not planted: it comes from the BoundSheet record in the globals substream,
  // which precedes the worksheet substream, and has to survive the whole way from Open to the
  // host.
  const Records records =
      fixture::Join({{fixture::Bof(Biff::k5, BofType::kGlobals),
                      fixture::BoundSheet(Biff::k5, u"Ab"), fixture::Eof()},
                     fixture::Substream(Biff::k5, BofType::kWorksheet, {Cell(Biff::k5)})});
  FilterRun run(fixture::Stream(records));
  ASSERT_EQ(run.Open(1424), 0);
  ASSERT_EQ(run.Section(), 0);
  const host::RecordedCall* name = nullptr;
  for (const host::RecordedCall& call : run.Calls()) {
    // Keeps the first registered string only; the pointer stays null if there is none, which the
    // check below reports.
    if (call.id == kSoRegisterString && name == nullptr) name = &call;
  }
  ASSERT_NE(name, nullptr);
  // The same second argument as for the BIFF3 name, not the BIFF8 one. The units are then checked
  // one per character, so two 8-bit characters packed into one unit would fail.
  ASSERT_EQ(name->words[1], 0x00030100u);
  EXPECT_EQ(name->units, (std::vector<uint32_t>{'A', 'b'}));
}

}  // namespace
