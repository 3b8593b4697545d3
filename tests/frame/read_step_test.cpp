// The read step: the header phase's checkpoints, saved positions, the fatal
// damaged shared string table, a failed repositioning and the palette
// rebuild of VwStreamSeek.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "filter/frame/base/open_state.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "host/mem_file.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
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

const std::string kCp9 = "SoCheckpoint(9,0)";
const std::string kCp11 = "SoCheckpoint(11,0)";
const std::string kCp2 = "SoCheckpoint(2,0)";
// The content step of these sheets as BIFF8 streams: the host is asked for
// its columns; the cells lie right of the sheet's only column (no
// DIMENSIONS), so the sheet ends at once.
const std::vector<std::string> kContent = {"SoQueryHost(1,1)", kCp2};
// As BIFF3 sheet files: the extent covers the cells (B2, B3), so rows 0 to 2
// of columns A and B come, each position counted, the file's end last.
const std::string kEmptyA = "SoBeginEmptyCell(1,1,33554447,0)";
const std::string kValueB = "SoBeginValueCell(3,33554447,16777216)";
const std::string kRowEnd = "SoSetAttribute(145,3,255,0)";
const std::string kCp4 = "SoCheckpoint(4,0)";
// One row of the BIFF3 content: A empty, B empty or a value, the row's end.
std::vector<std::string> Row3(bool value_in_b) {
  const std::vector<std::string> b =
      value_in_b ? std::vector<std::string>{kValueB, "SoCellValue(4,0,1)"} : std::vector{kEmptyA};
  std::vector<std::string> row = {kEmptyA, kCp4};
  row.insert(row.end(), b.begin(), b.end());
  row.insert(row.end(), {kRowEnd, kCp4});
  return row;
}
std::vector<std::string> Content3() {
  std::vector<std::string> calls = {"SoQueryHost(1,1)"};
  for (const bool value : {false, true, true}) {
    const std::vector<std::string> row = Row3(value);
    calls.insert(calls.end(), row.begin(), row.end());
  }
  calls.push_back(kCp2);
  return calls;
}
const std::vector<std::string> kContent3 = Content3();
// The font step of one BIFF3 FONT record of zeros: the table entry (number
// 0, family 1, a name) and the style of font 0, of height 0 (no size), no
// attribute on, colour index 0 (entry 0 of the built-in palette, black), the
// default character set.
const std::vector<std::string> kZeroFont = {"SoOpenFontTable()",
                                            "SoFontTableEntry(0,1,1)",
                                            "SoCheckpoint(11,0)",
                                            "SoCloseFontTable()",
                                            "SoOpenTag(2684878876,67108864,1)",
                                            "SoSetFont(0)",
                                            "SoSetAttribute(8,2,0,0)",
                                            "SoSetAttribute(8,3,0,0)",
                                            "SoSetAttribute(8,12,0,0)",
                                            "SoSetAttribute(8,10,0,0)",
                                            "SoSetAttribute(8,11,0,0)",
                                            "SoSetAttribute(8,7,0,0)",
                                            "SoSetAttribute(8,8,0,0)",
                                            "SoSetAttribute(8,4,0,0)",
                                            "SoSetAttribute(8,5,0,0)",
                                            "SoSetTextColor(0,33554432)",
                                            "SoSetCharset(196864)",
                                            "SoCloseTag(2684878876,67108864)",
                                            "SoCheckpoint(11,0)"};

// Whether `call` opens (or closes) a tag of class `tag_class` whose id has
// the top byte `kind`: the id is the call's second word.
bool IsTag(const std::string& call, const std::string& routine, const std::string& tag_class,
           unsigned long kind) {
  const std::string head = routine + "(" + tag_class + ",";
  if (call.rfind(head, 0) != 0) return false;
  return (std::stoul(call.substr(head.size())) >> 24) == kind;
}

// The calls of the last read without the number-format definitions (tag
// class 0xA0100000) and the cell-style definitions (tag class 0xA008001C,
// ids tagged 0x02000000), each from SoOpenTag to SoCloseTag, whose content
// the number-format and cell-style tests check: what is left is the step's
// own shape.
Lines StepTrace(const FilterRun& run) {
  Lines out;
  bool in_format = false;
  bool in_cell_style = false;
  for (const std::string& call : run.CallTrace()) {
    if (call.rfind("SoOpenTag(2685403136,", 0) == 0) in_format = true;
    if (IsTag(call, "SoOpenTag", "2684878876", 2)) in_cell_style = true;
    if (!in_format && !in_cell_style) out.push_back(call);
    if (call.rfind("SoCloseTag(2685403136,", 0) == 0) in_format = false;
    if (IsTag(call, "SoCloseTag", "2684878876", 2)) in_cell_style = false;
  }
  return out;
}

fixture::Laid SheetLaid(Biff version, Records globals = {}) {
  globals.push_back(fixture::Number(1, 1, 15, 2.0));
  globals.push_back(fixture::Number(2, 1, 15, 3.0));
  return fixture::Lay(fixture::Substream(version, BofType::kWorksheet, globals));
}

// An instance with nothing but VwLocalUp: every output routine is the
// do-nothing one of its own type, so a whole file runs without a host.
TEST(ReadStepTest, WithoutInstalledRoutinesAFileRunsToItsEnd) {
  const Bytes bytes = SheetLaid(Biff::k3, {rec(0x0231, Fill(10)), rec(0x0243, Fill(12))}).bytes;
  host::MemFile mem;
  host::MemFileInit(&mem, bytes);
  XlProc* proc = VwAllocProc();
  uint32_t out = 0;
  VwLocalUp(0, &out, proc);
  FilterInfo info{0, 0x00030100, {}};
  ASSERT_EQ(VwStreamOpen(&mem.file, 1415, 0, &info, proc), 0);
  ASSERT_EQ(VwStreamSection(&mem.file, proc), 0);
  ASSERT_EQ(VwStreamTell(&mem.file, proc), 0);
  std::vector<int32_t> results;
  for (int i = 0; i < 8; ++i) {
    results.push_back(VwStreamRead(&mem.file, proc));
    if (results.back() != 0) break;
  }
  // Without a host every checkpoint stops: the font record, its style, the
  // end of the style pass, built-in formats, the XF batch, the content.
  EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 0, 0, 0, -1}));
  EXPECT_EQ(VwStreamClose(&mem.file, proc), &mem.file);
  VwFreeProc(proc);
}

struct HeaderCase {
  const char* name;
  Biff version;
  uint16_t id;
  Records globals;
  std::vector<Lines> reads;  // the calls of each read until the end
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class HeaderPhaseTest : public testing::TestWithParam<HeaderCase> {};

// The built-in formats end one step with checkpoint 9, each XF batch
// another; the font step ends its call when the fonts give the default
// character set (no SoSetCharset), and the file formats (each followed by
// checkpoint 11) add no step of their own when they are done at once.
// Header steps keep the saved position, so the content step starts at the
// section's first cell.
TEST_P(HeaderPhaseTest, StepsAndCheckpoints) {
  const HeaderCase& c = GetParam();
  const fixture::Laid laid = SheetLaid(c.version, c.globals);
  FilterRun run(laid.bytes);
  ASSERT_EQ(run.Open(c.id), 0);
  ASSERT_EQ(run.Section(), 0);
  const uint32_t first_cell = laid.offsets[c.globals.size() + 1];
  ASSERT_EQ(run.proc->Data.SavedPosition, first_cell);
  for (std::size_t i = 0; i < c.reads.size(); ++i) {
    const bool last = i + 1 == c.reads.size();
    EXPECT_EQ(run.Read(), last ? -1 : 0) << "read " << i;
    EXPECT_EQ(StepTrace(run), c.reads[i]) << "read " << i;
    if (!last) {
      EXPECT_EQ(run.proc->Data.SavedPosition, first_cell) << "read " << i;
    }
  }
  EXPECT_EQ(run.proc->Data.HeaderRecordsDone, 1);
  EXPECT_EQ(run.proc->Data.SavedPosition, laid.bytes.size())
      << "the content step saves its position";
  EXPECT_TRUE(run.rec.errors.empty()) << run.rec.errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Files, HeaderPhaseTest,
    testing::Values(
        HeaderCase{"biff3_no_header_records", Biff::k3, 1415, {}, {{kCp9}, kContent3}},
        HeaderCase{
            "biff3_with_xf", Biff::k3, 1415, {rec(0x0243, Fill(12))}, {{kCp9}, {kCp9}, kContent3}},
        HeaderCase{"biff3_fonts_formats_xf",
                   Biff::k3,
                   1415,
                   {rec(0x0231, Fill(10)), rec(0x001E, Fill(4)), rec(0x0243, Fill(12)),
                    rec(0x0243, Fill(12))},
                   {kZeroFont, {kCp11, kCp9}, {kCp9}, kContent3}},
        HeaderCase{"biff3_font_only",
                   Biff::k3,
                   1415,
                   {rec(0x0231, Fill(10))},
                   {kZeroFont, {kCp9}, kContent3}},
        HeaderCase{"biff3_format_only",
                   Biff::k3,
                   1415,
                   {rec(0x001E, Fill(4))},
                   {{kCp11, kCp9}, kContent3}},
        HeaderCase{"biff8_no_header_records", Biff::k8, 1438, {}, {{kCp9}, kContent}},
        HeaderCase{
            "biff8_with_xf", Biff::k8, 1438, {rec(0x00E0, Fill(20))}, {{kCp9}, {kCp9}, kContent}}),
    [](const testing::TestParamInfo<HeaderCase>& param) { return std::string(param.param.name); });

struct Saved {
  std::vector<uint8_t> data, section;
};

Saved Save(XlProc* proc) {
  uint16_t data_size = 0, section_size = 0;
  EXPECT_EQ(VwGetInfo(&data_size, kVwInfoDataSize, proc), 1);
  EXPECT_EQ(VwGetInfo(&section_size, kVwInfoSectionDataSize, proc), 1);
  Saved s{std::vector<uint8_t>(data_size), std::vector<uint8_t>(section_size)};
  VwGetData(s.data.data(), proc);
  VwGetSectionData(s.section.data(), proc);
  return s;
}

void Restore(Saved& s, XlProc* proc) {
  VwSetData(s.data.data(), proc);
  VwSetSectionData(s.section.data(), proc);
}

// Copying the regions out and back in makes the next read resume where
// they were saved: in the header phase and in the content.
TEST(ReadStepTest, ARestoredPositionResumesThere) {
  const fixture::Laid laid = SheetLaid(Biff::k3, {rec(0x0243, Fill(12))});
  FilterRun run(laid.bytes);
  ASSERT_EQ(run.Open(1415), 0);
  ASSERT_EQ(run.Section(), 0);
  Saved before_header = Save(run.proc);
  ASSERT_EQ(run.Read(), 0);  // built-in formats
  Saved after_formats = Save(run.proc);
  ASSERT_EQ(run.Read(), 0);  // the XF batch
  Saved before_content = Save(run.proc);
  ASSERT_EQ(run.Read(), -1);
  EXPECT_EQ(run.CallTrace(), kContent3);

  Restore(after_formats, run.proc);
  EXPECT_EQ(run.Read(), 0);
  EXPECT_EQ(StepTrace(run), Lines{kCp9}) << "the XF step again";
  Restore(before_header, run.proc);
  EXPECT_EQ(run.Read(), 0);
  EXPECT_EQ(StepTrace(run), Lines{kCp9}) << "the built-in formats again";

  Restore(before_content, run.proc);
  const uint32_t host_reads = run.mem.calls.read;
  EXPECT_EQ(run.proc->Data.SavedPosition, laid.offsets[2]);
  EXPECT_EQ(run.Read(), -1);
  EXPECT_EQ(run.CallTrace(), kContent3);
  EXPECT_GT(run.mem.calls.read, host_reads) << "the content is read again from the host";
  EXPECT_EQ(run.proc->Data.SavedPosition, laid.bytes.size());
}

// A damaged shared string table found by the open is fatal at the first
// read: the open's blocks are released, the host is told once, and every
// later entry point refuses without touching what was released.
TEST(ReadStepTest, DamagedSharedStringsAbortAndLaterEntryPointsRefuse) {
  FilterRun run(fixture::InCompoundFile(SheetLaid(Biff::k8).bytes, u"Workbook"));
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  run.proc->Work.SstDamaged = 1;
  EXPECT_EQ(run.Read(), -2);
  EXPECT_EQ(run.CallTrace(), Lines{"SoAbort(0)"});
  EXPECT_TRUE(run.rec.aborted);
  EXPECT_TRUE(xl::FileIsClosed(run.proc));
  EXPECT_TRUE(run.HandlesBalanced()) << "the workbook stream was closed";
  EXPECT_EQ(run.proc->Work.RowCache.Owner, nullptr);
  EXPECT_EQ(run.proc->Work.PaletteTable, nullptr);
  EXPECT_EQ(run.proc->Work.FileHandle, nullptr);

  EXPECT_EQ(run.Read(), -2);
  EXPECT_TRUE(run.Calls().empty());
  EXPECT_EQ(run.Section(), -2);
  EXPECT_TRUE(run.Calls().empty());
  EXPECT_EQ(VwStreamSeek(&run.mem.file, run.proc), -1);
  EXPECT_EQ(VwStreamTell(&run.mem.file, run.proc), -1);
  run.Close();
  EXPECT_TRUE(run.Calls().empty());
  EXPECT_TRUE(run.HandlesBalanced());
}

// A read whose repositioning of the host file fails reads nothing and sends
// nothing; once the host file can be positioned again the step is done as
// if the failed call had not happened.
TEST(ReadStepTest, AFailedSeekEndsTheStepBeforeReading) {
  FilterRun run(SheetLaid(Biff::k3).bytes);
  ASSERT_EQ(run.Open(1415), 0);
  ASSERT_EQ(run.Section(), 0);
  run.mem.fail_seek = true;
  const uint32_t host_reads = run.mem.calls.read;
  EXPECT_EQ(run.Read(), -1);
  EXPECT_TRUE(run.Calls().empty());
  EXPECT_EQ(run.mem.calls.read, host_reads);
  EXPECT_EQ(run.proc->Data.DefaultFormatsDone, 0);

  run.mem.fail_seek = false;
  EXPECT_EQ(run.Read(), 0);
  EXPECT_EQ(StepTrace(run), Lines{kCp9});
  EXPECT_EQ(run.Read(), -1);
  EXPECT_EQ(run.CallTrace(), kContent3);
}

fixture::Record Palette(uint16_t count) {
  Bytes data = U16(count);
  for (uint16_t i = 0; i < count; ++i)
    fixture::Append(data, Cat({fixture::U8(static_cast<uint8_t>(i)), fixture::U8(1), fixture::U8(2),
                               fixture::U8(0)}));
  return rec(0x0092, data);
}

// A restored position whose palette source differs from the loaded table
// (LoadedPaletteMarker 0: saved before any section start) makes every read
// step rebuild the table, silently; an equal marker leaves the table alone.
TEST(ReadStepTest, APaletteMarkerChangeRebuildsTheTableWithoutOutput) {
  struct Case {
    const char* name;
    Biff version;
    Records globals;
    uint32_t index;
    uint32_t word;
    uint16_t count;
  };
  const Case cases[] = {
      {"palette_record", Biff::k8, {Palette(20)}, 8 + 5, 0x00020105, 28},
      {"palette_record_fixed", Biff::k8, {Palette(20)}, 2, 0x020000FF, 28},
      {"workbook_palette", Biff::k8, {}, 24, 0x02FF9999, 64},
      {"early_sheet_palette", Biff::k3, {}, 24, 0x02000000, 64},
  };
  for (const Case& c : cases) {
    FilterRun run(SheetLaid(c.version, c.globals).bytes);
    ASSERT_EQ(run.Open(c.version == Biff::k8 ? 1438 : 1415), 0) << c.name;
    ASSERT_EQ(run.Section(), 0) << c.name;
    XlProc* proc = run.proc;
    const uint32_t marker = proc->Data.PaletteMarker;
    ASSERT_EQ(proc->Data.LoadedPaletteMarker, marker) << c.name;

    // Equal markers: no rebuild.
    proc->Work.PaletteTable[c.index] = 0xDEADBEEF;
    EXPECT_EQ(VwStreamSeek(&run.mem.file, proc), 0) << c.name;
    EXPECT_EQ(proc->Work.PaletteTable[c.index], 0xDEADBEEFu) << c.name;

    // Differing markers: rebuilt at this step and the next, with no palette calls.
    proc->Data.LoadedPaletteMarker = 0;
    for (int step = 0; step < 2; ++step) {
      proc->Work.PaletteTable[c.index] = 0xDEADBEEF;
      proc->Work.PaletteCount = 3;
      const int32_t result = run.Read();
      EXPECT_EQ(result, step == 0 ? 0 : -1) << c.name;
      EXPECT_EQ(StepTrace(run), step == 0               ? Lines{kCp9}
                                : c.version == Biff::k3 ? kContent3
                                                        : kContent)
          << c.name;
      EXPECT_EQ(proc->Work.PaletteTable[c.index], c.word) << c.name << " step " << step;
      EXPECT_EQ(proc->Work.PaletteCount, c.count) << c.name;
      EXPECT_EQ(proc->Data.LoadedPaletteMarker, 0u) << c.name;
    }
  }
}

}  // namespace
