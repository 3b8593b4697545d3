// The globals pass: results of damaged and unsupported streams, the sheet
// kinds of the pre-scan, and the directory fields taken from global records.
//
// The directory's counts and offsets lie in fields that MyCloseFile leaves
// alone, so they are read after a refusal as after an open; its tables
// (sheet_directory.h) are released with the open, so they are read after an
// open that succeeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/sheet_kinds.h"
#include "filter/frame/base/xl_proc.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_formats.h"
#include "tests/support/filter_run.h"
#include "tests/support/reference_workbook.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::Fill;
using fixture::rec;
using fixture::Records;
using fixture::SheetType;
using fixture::U16;
using fixture::U32;
using fixture::U8;
using fixture::Visibility;
using testing_support::FilterRun;

// The result of one open together with the instance it ran on. The run is held by pointer and
// owned here, so what p() returns is valid only while the Opened lives; tests keep it in a local
// for as long as they read fields.
struct Opened {
  std::unique_ptr<FilterRun> run;
  int32_t result;
  const XlProc& p() const { return *run->proc; }
};

// The bytes move into the run, which has to exist before Open can be called on it; the 0 is a
// placeholder until the next line stores the real result. The id must suit the stream's version,
// as 1438 does for the BIFF8 streams here and 1415 for the BIFF3 ones.
Opened OpenBytes(Bytes bytes, uint16_t id) {
  Opened o{std::make_unique<FilterRun>(std::move(bytes)), 0};
  o.result = o.run->Open(id);
  return o;
}

// One worksheet substream (first BOF a worksheet): a single-section file.
Opened OpenSheetFile(Biff version, Records body) {
  return OpenBytes(
      fixture::Stream(fixture::Substream(version, BofType::kWorksheet, std::move(body))),
      testing_support::FileIdOf(version));
}

// BIFF2 cells have three attribute bytes where later versions have an XF index.
fixture::Record Number2(uint16_t row, uint16_t col, double value) {
  // The value starts at byte 7, after two words and the three attribute bytes; a record of the
  // later layout would have it at byte 6.
  return rec(0x0003, Cat({U16(row), U16(col), Fill(3), fixture::F64(value)}));
}

struct SheetPlan {
  Visibility visibility;
  SheetType type;
  Records body;
  std::optional<BofType> bof = {};  // the substream's own BOF, when not the BOUNDSHEET's type
};

using fixture::BofOf;

// Globals (BOF, `globals`, one BOUNDSHEET per sheet, EOF), then the sheets.
Records WorkbookRecords(Biff version, Records globals, const std::vector<SheetPlan>& sheets) {
  Records out{fixture::Bof(version, BofType::kGlobals)};
  out.insert(out.end(), globals.begin(), globals.end());
  for (const SheetPlan& s : sheets)
    out.push_back(fixture::BoundSheet(version, u"S", s.visibility, s.type));
  out.push_back(fixture::Eof());
  for (const SheetPlan& s : sheets) {
    const Records sub = fixture::Substream(version, s.bof.value_or(BofOf(s.type)), s.body);
    out.insert(out.end(), sub.begin(), sub.end());
  }
  return out;
}

Opened OpenWorkbook(Biff version, Records globals, const std::vector<SheetPlan>& sheets) {
  return OpenBytes(fixture::Stream(WorkbookRecords(version, std::move(globals), sheets)),
                   testing_support::FileIdOf(version));
}

// A number cell at row 2, column 3. One such value cell is enough to make a visible worksheet a
// section, which blank cells are not.
fixture::Record Cell() { return fixture::Number(2, 3, 15, 1.0); }
// OBJ: 4 bytes passed over, object type, object id, flags, then the rest.
fixture::Record Obj(uint16_t type, uint16_t flags = 0) {
  return rec(0x005D, Cat({U32(0), U16(type), U16(1), U16(flags), Fill(12)}));
}
// An unknown id of 0x8000 or above, within the stream: the pre-scan passes
// over it.
fixture::Record Damage() { return rec(0x9123, Fill(2)); }

// ---------------------------------------------------------------------------
// Results

struct ResultCase {
  const char* name;
  Biff version;
  Records body;  // between the worksheet BOF and its EOF
  // 0 is an open that succeeded. In this table -4 is the result for a stream with a FILEPASS
  // record, -3 for one with nothing to show, and -2 for a refused BOF or for data that runs out
  // although DIMENSIONS gave an extent.
  int32_t result;
  bool eof = true;  // false: the stream ends without the worksheet's EOF
  // Kept as a plain number so that a case can name any BOF type word, 0x0100 for example; the
  // default is a worksheet.
  uint16_t bof_type = 0x0010;
  uint16_t version_word = 0;  // 0: the version's own
};
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class GlobalsResultTest : public testing::TestWithParam<ResultCase> {};

TEST_P(GlobalsResultTest, OpenEndsWith) {
  const ResultCase& c = GetParam();
  Records records{
      fixture::Bof(c.version, static_cast<BofType>(c.bof_type),
                   c.version_word != 0 ? c.version_word : fixture::BofVersionWord(c.version))};
  records.insert(records.end(), c.body.begin(), c.body.end());
  if (c.eof) records.push_back(fixture::Eof());
  Opened o = OpenBytes(fixture::Stream(records), testing_support::FileIdOf(c.version));
  EXPECT_EQ(o.result, c.result);
  // The read mode is checked for two outcomes only, 4 after a FILEPASS refusal and 1 after a
  // successful open; for -2 and -3 the test makes no claim about it.
  if (c.result == -4) {
    EXPECT_EQ(o.p().Data.SheetReadMode, 4);
  }
  if (c.result == 0) {
    EXPECT_EQ(o.p().Data.SheetReadMode, 1);
  }
  // Every refusal, whatever its code, must leave the file closed. The directory fields can still
  // be read afterwards.
  if (c.result != 0) {
    EXPECT_TRUE(xl::FileIsClosed(o.run->proc));
  }
}

// A BIFF4 EOF of length 0 followed by the cells (the writer's EOF has no payload).
Records Biff4EarlyEof() { return {fixture::Eof(), Cell()}; }
// The first row and first column are fixed at 0, so Dims(v, 0, 0) is a DIMENSIONS record that is
// present but describes no extent.
fixture::Record Dims(Biff v, uint32_t rows, uint16_t cols) {
  return fixture::Dimensions(v, 0, rows, 0, cols);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, GlobalsResultTest,
    testing::Values(
        ResultCase{"filepass", Biff::k8, {rec(0x002F, Fill(54)), Cell()}, -4},
        ResultCase{"filepass_biff3", Biff::k3, {rec(0x002F, Fill(6)), Cell()}, -4},
        ResultCase{"biff2_chart_bof", Biff::k2, {Number2(0, 0, 1)}, -2, true, 0x0020},
        ResultCase{"biff2_v7_chart_bof", Biff::k2, {Number2(0, 0, 1)}, -2, true, 0x0020, 7},
        ResultCase{"biff3_chart_bof", Biff::k3, {Cell()}, -2, true, 0x0020},
        ResultCase{"biff4_macro_bof", Biff::k4, {Cell()}, -2, true, 0x0040},
        ResultCase{"biff4_workspace_bof", Biff::k4, {Cell()}, -2, true, 0x0100},
        // After the file's own BOF: a chart's substream is passed over (one
        // cut short by the end of the data ends the pass there); any other
        // BOF is judged as the first is.
        ResultCase{
            "biff3_nested_chart_cut_short",
            Biff::k3,
            {Dims(Biff::k3, 5, 3), fixture::Bof(Biff::k3, BofType::kChart), rec(0x1002, Fill(16))},
            -2,
            false},
        ResultCase{"biff3_nested_worksheet_bof",
                   Biff::k3,
                   {fixture::Bof(Biff::k3, BofType::kWorksheet), Cell()},
                   0},
        ResultCase{"biff4_nested_macro_bof",
                   Biff::k4,
                   {rec(0x0409, Cat({U16(0), U16(0x0040)})), Cell()},
                   -2},
        ResultCase{"biff8_globals_first_is_not_refused", Biff::k8, {Cell()}, 0, true, 0x0005},
        ResultCase{"biff4_zero_length_eof_passed_over", Biff::k4, Biff4EarlyEof(), 0},
        ResultCase{"biff3_zero_length_eof_ends", Biff::k3, Biff4EarlyEof(), -3},
        ResultCase{"biff4_no_cells_with_extent", Biff::k4, {Dims(Biff::k4, 5, 3)}, -2},
        ResultCase{"biff4_no_cells_without_extent", Biff::k4, {Dims(Biff::k4, 0, 0)}, -3},
        ResultCase{"biff4_no_cells_no_dimensions", Biff::k4, {}, -3},
        ResultCase{"biff3_truncated_with_extent", Biff::k3, {Dims(Biff::k3, 5, 3)}, -2, false},
        ResultCase{"biff3_truncated_without_extent", Biff::k3, {}, -3, false},
        ResultCase{"biff3_eof_before_cells", Biff::k3, {Dims(Biff::k3, 5, 3)}, -3},
        ResultCase{"biff2_blank_only", Biff::k2, {rec(0x0001, Fill(7))}, -3},
        ResultCase{"biff2_cell", Biff::k2, {Number2(4, 1, 2.5)}, 0},
        ResultCase{"biff5_worksheet_first", Biff::k5, {Cell()}, 0}),
    [](const testing::TestParamInfo<ResultCase>& param) { return std::string(param.param.name); });

TEST(GlobalsPassTest, PrescanStepsOverWhatItCan) {
  // A record id of 0x8000 or above inside a sheet, within the stream.
  Opened damaged = OpenWorkbook(
      Biff::k8, {}, {{Visibility::kVisible, SheetType::kWorksheet, {Cell(), Damage()}}});
  EXPECT_EQ(damaged.result, 0);

  // A BOUNDSHEET whose offset lies past the data: the sheet is found by its
  // place in the stream, and the pass keeps the position it found.
  Records records =
      WorkbookRecords(Biff::k8, {}, {{Visibility::kVisible, SheetType::kWorksheet, {Cell()}}});
  for (fixture::Record& r : records) {
    if (r.id != 0x0085) continue;
    r.sheet_bof = fixture::kNoPatch;
    const Bytes offset = U32(0x00FFFF00);
    std::copy(offset.begin(), offset.end(), r.data.begin());
  }
  const fixture::Laid laid = fixture::Lay(records);
  Opened past = OpenBytes(laid.bytes, 1438);
  EXPECT_EQ(past.result, 0);
  EXPECT_EQ(past.p().Data.SectionCount, 1);
  EXPECT_EQ(xl::SheetKindOf(1, past.run->proc), 1);
  EXPECT_EQ(xl::SheetBofOf(1, 0x00FFFF00, past.run->proc), laid.sheet_bofs[0]);

  // A sheet without its EOF at the end of the stream: judged by its cells.
  Records cut =
      WorkbookRecords(Biff::k8, {}, {{Visibility::kVisible, SheetType::kWorksheet, {Cell()}}});
  cut.pop_back();
  Opened unterminated = OpenBytes(fixture::Stream(cut), 1438);
  EXPECT_EQ(unterminated.result, 0);
  EXPECT_EQ(xl::SheetKindOf(1, unterminated.run->proc), 1);

  // The globals alone with no section: nothing to show.
  Opened empty = OpenWorkbook(Biff::k8, {}, {{Visibility::kVisible, SheetType::kWorksheet, {}}});
  EXPECT_EQ(empty.result, -3);
}

// ---------------------------------------------------------------------------
// Sheet kinds

// An Office Drawing record holding one client anchor whose second column is
// `second_column`, after a container header and an unrelated record.
fixture::Record Drawing(uint16_t second_column) {
  // The anchor runs from column 1, row 1 to second_column, row 6. Its 18 data bytes and 8-byte
  // header make 26 bytes.
  const Bytes anchor = Cat({U16(0x0000), U16(0xF010), U32(18), U16(0), U16(1), U16(0), U16(1),
                            U16(0), U16(second_column), U16(0), U16(6), U16(0)});
  // 16 bytes with its header, which brings the container's length to 42. A reader has to step over
  // this record by its length to reach the anchor behind it.
  const Bytes other = Cat({U16(0x0002), U16(0xF00A), U32(8), Fill(8, 0x77)});
  return rec(0x00EC,
             Cat({U16(0x000F), U16(0xF004),
                  U32(static_cast<uint32_t>(other.size() + anchor.size())), other, anchor}));
}

struct KindCase {
  const char* name;
  Biff version;
  std::vector<SheetPlan> sheets;
  std::vector<uint8_t> kinds;  // the kinds of ordinals 1 on
  uint16_t sections;
  uint32_t bitmap;  // ChartSectionBits word 0
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class SheetKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(SheetKindTest, KindsSectionsAndChartBitmap) {
  const KindCase& c = GetParam();
  // Without a section the open answers nothing to show (-3) and releases the
  // directory; a last worksheet with a cell keeps it open to be read.
  {
    Opened o = OpenWorkbook(c.version, {}, c.sheets);
    EXPECT_EQ(o.result, c.sections > 0 ? 0 : -3);
  }
  std::vector<SheetPlan> sheets = c.sheets;
  std::vector<uint8_t> kinds = c.kinds;
  uint16_t sections = c.sections;
  if (sections == 0) {
    sheets.push_back({Visibility::kVisible, SheetType::kWorksheet, {Cell()}});
    kinds.push_back(xl::kSheetWorksheet);
    sections = 1;
  }
  Opened o = OpenWorkbook(c.version, {}, sheets);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.p().Data.BoundSheetCount, sheets.size());
  EXPECT_EQ(xl::SheetKindOf(0, o.run->proc), 0);
  for (std::size_t i = 0; i < kinds.size(); ++i)
    EXPECT_EQ(xl::SheetKindOf(static_cast<uint32_t>(i + 1), o.run->proc), kinds[i])
        << "sheet " << i + 1;
  EXPECT_EQ(xl::SheetKindOf(static_cast<uint32_t>(kinds.size() + 1), o.run->proc), 0);
  EXPECT_EQ(o.p().Data.SectionCount, sections);
  EXPECT_EQ(o.p().Work.ChartSectionBits[0], c.bitmap);
}

constexpr Visibility kV = Visibility::kVisible;
constexpr Visibility kH = Visibility::kHidden;
constexpr Visibility kVH = Visibility::kVeryHidden;
constexpr SheetType kWs = SheetType::kWorksheet;

// The embedded chart's BOF ends the pre-scan: the damage after it is never read.
Records EmbeddedChart(bool with_cell) {
  Records body;
  // With or without this cell the sheet's kind is 7, so an embedded chart takes precedence over a
  // value cell met before it.
  if (with_cell) body.push_back(Cell());
  body.push_back(fixture::Bof(Biff::k8, BofType::kChart));
  body.push_back(fixture::Eof());
  body.push_back(Damage());
  return body;
}

// The records of a chart sheet the walker takes as a chart.
Records ChartBody() { return {rec(0x1001, U16(0)), rec(0x1002, Fill(16))}; }

// A BOUNDSHEET type word of 0x0300 (an unknown sheet type).
const SheetType kOtherType = static_cast<SheetType>(0x03);

INSTANTIATE_TEST_SUITE_P(
    Workbooks, SheetKindTest,
    testing::Values(
        KindCase{"chart_then_worksheet",
                 Biff::k8,
                 {{kV, SheetType::kChart, ChartBody()}, {kV, kWs, {Cell()}}},
                 {2, 1},
                 2,
                 0x1},
        KindCase{"worksheet_then_chart",
                 Biff::k8,
                 {{kV, kWs, {Cell()}}, {kV, SheetType::kChart, ChartBody()}},
                 {1, 2},
                 2,
                 0x2},
        // The walker passes these by, so they are no sections: a chart sheet
        // without a chart record, a worksheet whose own BOF is a macro
        // sheet's (its cell notwithstanding).
        KindCase{"chart_sheet_without_chart_records",
                 Biff::k8,
                 {{kV, SheetType::kChart, {}}, {kV, kWs, {Cell()}}},
                 {0, 1},
                 1,
                 0},
        KindCase{"worksheet_with_a_macro_sheets_bof",
                 Biff::k8,
                 {{kV, kWs, {Cell()}, BofType::kMacro}, {kV, kWs, {Cell()}}},
                 {0, 1},
                 1,
                 0},
        KindCase{"worksheet_with_a_chart_bof_and_chart_records",
                 Biff::k8,
                 {{kV, kWs, {Cell()}, BofType::kChart}, {kV, kWs, {Cell()}}},
                 {1, 1},
                 2,
                 0},
        KindCase{"empty_sheet_is_not_a_section",
                 Biff::k8,
                 {{kV, kWs, {}},
                  {kV, SheetType::kChart, ChartBody()},
                  {kV, kWs, {Cell()}},
                  {kV, SheetType::kChart, ChartBody()}},
                 {5, 2, 1, 2},
                 3,
                 0x5},
        KindCase{"hidden_with_cells", Biff::k8, {{kH, kWs, {Cell()}}}, {8}, 1, 0},
        // Never scanned: its cell would make it a section.
        KindCase{"very_hidden_not_scanned", Biff::k8, {{kVH, kWs, {Cell(), Damage()}}}, {0}, 0, 0},
        KindCase{"hidden_chart_sheet", Biff::k8, {{kH, SheetType::kChart, {}}}, {0}, 0, 0},
        KindCase{"embedded_chart", Biff::k8, {{kV, kWs, EmbeddedChart(false)}}, {7}, 1, 0},
        KindCase{
            "embedded_chart_with_cells", Biff::k8, {{kV, kWs, EmbeddedChart(true)}}, {7}, 1, 0},
        KindCase{"hidden_embedded_chart", Biff::k8, {{kH, kWs, EmbeddedChart(false)}}, {8}, 1, 0},
        KindCase{"blank_cells_only",
                 Biff::k8,
                 {{kV,
                   kWs,
                   {rec(0x0201, Cat({U16(1), U16(1), U16(15)})),
                    rec(0x00BE, Cat({U16(2), U16(0), U16(15), U16(15), U16(1)}))}}},
                 {5},
                 0,
                 0},
        KindCase{
            "comment_then_empty", Biff::k8, {{kV, kWs, {Obj(25)}}, {kV, kWs, {}}}, {6, 5}, 0, 0},
        KindCase{"hidden_sheet_with_comment", Biff::k8, {{kH, kWs, {Obj(25)}}}, {6}, 0, 0},
        KindCase{"supported_obj", Biff::k8, {{kV, kWs, {Obj(8)}}}, {1}, 1, 0},
        KindCase{"hidden_obj_is_nothing",
                 Biff::k8,
                 {{kV, kWs, {Obj(25, 0x0100), Obj(8, 0x0100)}}},
                 {5},
                 0,
                 0},
        KindCase{"comment_and_cell", Biff::k8, {{kV, kWs, {Obj(25), Cell()}}}, {1}, 1, 0},
        KindCase{"anchored_drawing_with_picture",
                 Biff::k8,
                 {{kV, kWs, {Drawing(6), Obj(8)}}},
                 {1},
                 1,
                 0},
        KindCase{"anchored_drawing_with_comment",
                 Biff::k8,
                 {{kV, kWs, {Drawing(6), Obj(25)}}},
                 {6},
                 0,
                 0},
        KindCase{"macro_module_and_other_types",
                 Biff::k8,
                 {{kV, SheetType::kMacro, {}},
                  {kH, SheetType::kMacro, {}},
                  {kVH, SheetType::kMacro, {}},
                  {kV, SheetType::kModule, {}},
                  {kH, SheetType::kModule, {}},
                  {kV, kOtherType, {}},
                  {kV, kWs, {Cell()}}},
                 {0, 4, 4, 3, 3, 0, 1},
                 1,
                 0},
        // Supported OBJ types by version: BIFF5 shows 5, 8, 10, 21 to 24 and above 25.
        KindCase{"biff5_object_types",
                 Biff::k5,
                 {{kV, kWs, {Obj(0)}},
                  {kV, kWs, {Obj(1)}},
                  {kV, kWs, {Obj(5)}},
                  {kV, kWs, {Obj(6)}},
                  {kV, kWs, {Obj(8)}},
                  {kV, kWs, {Obj(9)}},
                  {kV, kWs, {Obj(10)}},
                  {kV, kWs, {Obj(11)}},
                  {kV, kWs, {Obj(20)}},
                  {kV, kWs, {Obj(21)}},
                  {kV, kWs, {Obj(24)}},
                  {kV, kWs, {Obj(25)}},
                  {kV, kWs, {Obj(26)}},
                  {kV, kWs, {Obj(30)}}},
                 {6, 6, 1, 6, 1, 6, 1, 6, 6, 1, 1, 6, 1, 1},
                 7,
                 0},
        KindCase{"biff8_object_types",
                 Biff::k8,
                 {{kV, kWs, {Obj(0)}},
                  {kV, kWs, {Obj(1)}},
                  {kV, kWs, {Obj(11)}},
                  {kV, kWs, {Obj(20)}},
                  {kV, kWs, {Obj(25)}},
                  {kV, kWs, {Obj(26)}}},
                 {1, 1, 1, 1, 6, 1},
                 5,
                 0}),
    [](const testing::TestParamInfo<KindCase>& param) { return std::string(param.param.name); });

// The directory grows with the BOUNDSHEET records: past the 1024 entries it
// once had, every sheet is classified and counted as a section, and a chart
// sheet's bit is set for each.
TEST(GlobalsPassTest, EveryBoundSheetHasADirectoryEntry) {
  struct Case {
    SheetType type;
    uint8_t kind;
  };
  constexpr int kSheets = 1030;
  for (const Case c : {Case{kWs, 1}, Case{SheetType::kChart, 2}}) {
    Records records{fixture::Bof(Biff::k8, BofType::kGlobals)};
    for (int i = 0; i < kSheets; ++i) {
      fixture::Record sheet = fixture::BoundSheet(Biff::k8, u"S", kV, c.type);
      sheet.sheet_bof = 0;  // every one names the same sheet
      records.push_back(sheet);
    }
    records.push_back(fixture::Eof());
    const Records sub = fixture::Substream(Biff::k8, BofOf(c.type), {Cell()});
    records.insert(records.end(), sub.begin(), sub.end());
    Opened o = OpenBytes(fixture::Stream(records), 1438);
    EXPECT_EQ(o.result, 0);
    const XlProc& p = o.p();
    EXPECT_EQ(p.Data.BoundSheetCount, kSheets);
    EXPECT_EQ(p.Data.SectionCount, kSheets);
    for (uint32_t ordinal : {1u, 1024u, 1025u, 1030u})
      EXPECT_EQ(xl::SheetKindOf(ordinal, o.run->proc), c.kind) << ordinal;
    EXPECT_EQ(xl::SheetKindOf(kSheets + 1, o.run->proc), 0);
    const uint32_t full = c.type == SheetType::kChart ? 0xFFFFFFFFu : 0u;
    for (uint32_t word = 0; word < kSheets / 32; ++word)
      EXPECT_EQ(p.Work.ChartSectionBits[word], full) << word;
    const uint32_t last = c.type == SheetType::kChart ? (1u << (kSheets % 32)) - 1 : 0u;
    EXPECT_EQ(p.Work.ChartSectionBits[kSheets / 32], last);
  }
}

// ---------------------------------------------------------------------------
// Directory fields of single-section files

// The pass stops on the first value cell; a blank cell before it is where
// the section's data begins.
TEST(GlobalsPassTest, SectionDataStartsAtTheFirstCellRecordBlankOrNot) {
  // Record 1 is the blank cell and record 2 the first value cell, so the two offsets checked below
  // must differ.
  const Records with_blank = fixture::Substream(
      Biff::k3, BofType::kWorksheet, {rec(0x0201, Cat({U16(0), U16(0), U16(15)})), Cell(), Cell()});
  const fixture::Laid laid = fixture::Lay(with_blank);
  Opened o = OpenBytes(laid.bytes, 1415);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.p().Data.SectionDataOffset, laid.offsets[1]);
  EXPECT_EQ(xl::MyTell(nullptr, o.run->proc), laid.offsets[2])
      << "the reader stands on the first value cell";

  // DIMENSIONS is record 1 here and the cell record 2. The section's data must start at the cell,
  // as DIMENSIONS is not a cell record.
  const fixture::Laid plain = fixture::Lay(
      fixture::Substream(Biff::k3, BofType::kWorksheet, {Dims(Biff::k3, 3, 4), Cell()}));
  Opened q = OpenBytes(plain.bytes, 1415);
  ASSERT_EQ(q.result, 0);
  EXPECT_EQ(q.p().Data.SectionDataOffset, plain.offsets[2]);
}

// An embedded chart ahead of the first cell of a BIFF2 to BIFF4 sheet is a
// substream of its own: the pass steps over it to its EOF (its FONT and its
// cell are none of the sheet's) and opens the sheet at its first cell. Ahead
// of the content the chart is queued, as the walker queues a workbook
// sheet's; behind a blank that began the content the read loop, which starts
// at that blank, queues it.
TEST(GlobalsPassTest, EmbeddedChartsAheadOfAnOlderSheetsFirstCell) {
  struct Case {
    const char* name;
    bool behind_blank;
  };
  for (const Biff version : {Biff::k2, Biff::k3, Biff::k4}) {
    for (const Case c : {Case{"ahead_of_the_content", false}, Case{"behind_a_blank", true}}) {
      SCOPED_TRACE(std::string(c.name) + " BIFF" + std::to_string(static_cast<int>(version) + 2));
      const bool biff2 = version == Biff::k2;
      const fixture::Record cell = biff2 ? Number2(2, 3, 1.0) : Cell();
      const fixture::Record blank = biff2 ? rec(0x0001, Cat({U16(0), U16(0), Fill(3)}))
                                          : rec(0x0201, Cat({U16(0), U16(0), U16(15)}));
      const Records chart =
          fixture::Substream(version, BofType::kChart,
                             {rec(biff2 ? 0x0031 : 0x0231, Fill(10)), cell, rec(0x1002, Fill(16))});
      Records body = {Dims(version, 3, 4)};
      if (c.behind_blank) body.push_back(blank);
      body.insert(body.end(), chart.begin(), chart.end());
      body.push_back(cell);
      const fixture::Laid laid =
          fixture::Lay(fixture::Substream(version, BofType::kWorksheet, body));
      Opened o = OpenBytes(laid.bytes, testing_support::FileIdOf(version));
      ASSERT_EQ(o.result, 0);
      const std::size_t chart_bof = c.behind_blank ? 3 : 2;
      const std::size_t first_cell = chart_bof + chart.size();
      EXPECT_EQ(xl::MyTell(nullptr, o.run->proc), laid.offsets[first_cell])
          << "the reader stands on the sheet's first value cell";
      EXPECT_EQ(o.p().Data.SectionDataOffset, laid.offsets[c.behind_blank ? 2 : first_cell]);
      EXPECT_EQ(o.p().Data.FontRecordsOffset, 0u) << "the chart's FONT is not the sheet's";
      ASSERT_EQ(o.p().Data.EmbeddedChartCount, c.behind_blank ? 0 : 1);
      if (!c.behind_blank) {
        EXPECT_EQ(o.p().Work.EmbeddedChartQueueBase[0].Offset, laid.offsets[chart_bof]);
      }
    }
  }
}

// Writes as many four-byte colours as the count says, so the count word and the data agree.
fixture::Record Palette(uint16_t count) {
  Bytes data = U16(count);
  for (uint16_t i = 0; i < count; ++i) fixture::Append(data, Cat({U8(1), U8(2), U8(3), U8(0)}));
  return rec(0x0092, data);
}
// The height is the first word. The other 12 bytes are filler, as these tests read no other font
// field.
fixture::Record Font(uint16_t height) { return rec(0x0031, Cat({U16(height), Fill(12)})); }

TEST(GlobalsPassTest, FamiliesKeepTheirFirstOffsetAndPaletteItsLast) {
  // Indices into the offsets count the BOF as 0: palettes at 1 and 3, fonts at 2 and 4, formats
  // from 5, XF records from 7, the style at 10, names from 11, then the column, merged cells and
  // drawing group records at 13, 14 and 15.
  const fixture::Laid laid = fixture::Lay(fixture::Substream(
      Biff::k8, BofType::kWorksheet,
      {Palette(2), Font(200), Palette(3), Font(300), rec(0x041E, Fill(6)), rec(0x041E, Fill(6)),
       rec(0x00E0, Fill(20)), rec(0x00E0, Fill(20)), rec(0x00E0, Fill(20)), rec(0x0293, Fill(4)),
       rec(0x0018, Fill(15)), rec(0x0018, Fill(15)), rec(0x007D, Fill(12)), rec(0x00E5, Fill(10)),
       rec(0x00EB, Fill(16)), rec(0x00EB, Fill(16)), Cell()}));
  Opened o = OpenBytes(laid.bytes, 1438);
  ASSERT_EQ(o.result, 0);
  const XlProc& p = o.p();
  // The second palette replaces the first, in its position as well as in its count of 3.
  EXPECT_EQ(p.Data.PaletteMarker, laid.offsets[3]);
  EXPECT_EQ(p.Work.PaletteCount, 3);
  EXPECT_EQ(p.Data.FontRecordsOffset, laid.offsets[2]);
  EXPECT_EQ(p.Work.FontCount, 2);
  // Taken from the first font alone; the second one's height of 300 must not replace it.
  EXPECT_EQ(p.Work.FirstFontHeight, 200u);
  EXPECT_EQ(p.Data.FormatRecordsOffset, laid.offsets[5]);
  EXPECT_EQ(p.Work.FormatCount, 2);
  EXPECT_EQ(p.Data.XfRecordsOffset, laid.offsets[7]);
  EXPECT_EQ(p.Work.XfRecordCount, 3);
  EXPECT_EQ(p.Data.StyleRecordsOffset, laid.offsets[10]);
  EXPECT_EQ(p.Work.StyleCount, 1);
  EXPECT_EQ(p.Data.NameRecordsOffset, laid.offsets[11]);
  EXPECT_EQ(p.Data.ColumnRecordsOffset, laid.offsets[13]);
  EXPECT_EQ(p.Data.MergedCellsOffset, laid.offsets[14]);
  EXPECT_EQ(p.Work.DrawingGroupOffset, laid.offsets[15]);
}

// The width is worked out when the column width record is read, from the first font seen by then.
// A font that comes later does not change it, so without an earlier font the width stays 1012, the
// same as with no such record.
TEST(GlobalsPassTest, DefaultColumnWidthNeedsAFirstFont) {
  struct Case {
    const char* name;
    Records body;
    uint32_t width;
  };
  const fixture::Record defcol8 = rec(0x0055, U16(8));
  // Using the second font's height of 400 would give 1856 instead of 928. The odd product is 3 x
  // 190 x 58 = 33060, and the division drops the remainder.
  const Case cases[] = {
      {"after_font_200", {Font(200), defcol8}, 928},  // 8 x 200 x 58 / 100
      {"after_two_fonts", {Font(200), Font(400), defcol8}, 928},
      {"before_any_font", {defcol8, Font(200)}, 1012},
      {"none", {Font(200)}, 1012},
      {"odd_product", {Font(190), rec(0x0055, U16(3))}, 330},  // 33060 / 100, unsigned
  };
  for (const Case& c : cases) {
    Records body = c.body;
    // Without a value cell the file would have no section and the open would be refused before the
    // width could be checked.
    body.push_back(Cell());
    Opened o = OpenSheetFile(Biff::k8, body);
    ASSERT_EQ(o.result, 0) << c.name;
    EXPECT_EQ(o.p().SectionData.DefaultColumnWidth, c.width) << c.name;
  }
}

// A code page and its country lead to the same value: 932 and 81, 949 and 82, 950 and 886. Code
// page 936 leaves 0x00030100, just as 1252 does.
TEST(GlobalsPassTest, DoubleByteCodePagesAndCountries) {
  struct Case {
    Records records;
    uint32_t charset;
  };
  // In the last case country 81 follows code page 949 and its value wins, so among double-byte
  // settings the later record counts, whichever of the two kinds it is.
  const Case cases[] = {
      {{rec(0x0042, U16(932))}, 0x13A40000},
      {{rec(0x0042, U16(949))}, 0x13B50000},
      {{rec(0x0042, U16(950))}, 0x13B60000},
      {{rec(0x0042, U16(936))}, 0x00030100},
      {{rec(0x0042, U16(1252))}, 0x00030100},
      {{rec(0x008C, Cat({U16(81), U16(81)}))}, 0x13A40000},
      {{rec(0x008C, Cat({U16(82), U16(1)}))}, 0x13B50000},
      {{rec(0x008C, Cat({U16(886), U16(1)}))}, 0x13B60000},
      {{rec(0x008C, Cat({U16(1), U16(81)}))}, 0x00030100},  // only the first word counts
      // Another code page after a double-byte one leaves its value.
      {{rec(0x0042, U16(932)), rec(0x0042, U16(1252))}, 0x13A40000},
      {{rec(0x0042, U16(949)), rec(0x008C, Cat({U16(81), U16(1)}))}, 0x13A40000},
  };
  int i = 0;
  for (const Case& c : cases) {
    Records body = c.records;
    body.push_back(Cell());
    Opened o = OpenSheetFile(Biff::k8, body);
    ASSERT_EQ(o.result, 0);
    // These cases have no names, so the running index identifies the one that failed.
    EXPECT_EQ(o.p().Work.WorkbookCharset, c.charset) << "case " << i;
    ++i;
  }
}

// In BIFF2-5 the 8-bit text is in the code page CODEPAGE names: every one
// code_pages.h lists sets the workbook's set, the others (UTF-16 among them)
// leave the default. BIFF8 (above) honours only the double-byte pages.
TEST(GlobalsPassTest, Biff5CodePagesNameTheirOwnSet) {
  struct Case {
    Biff version;
    uint16_t code_page;
    uint32_t charset;
  };
  const Case cases[] = {
      {Biff::k5, 1251, 0x14E30100},  {Biff::k5, 1253, 0x14E50100},  {Biff::k5, 437, 0x11B50100},
      {Biff::k5, 874, 0x136A0100},   {Biff::k5, 10000, 0x80000100}, {Biff::k5, 10007, 0x80070100},
      {Biff::k5, 936, 0x13A80000},   {Biff::k5, 932, 0x13A40000},   {Biff::k5, 1200, 0x00030100},
      {Biff::k5, 65001, 0x00030100}, {Biff::k4, 1250, 0x14E20100},  {Biff::k2, 866, 0x13620100},
      {Biff::k8, 1251, 0x00030100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code_page);
    Opened o = OpenSheetFile(c.version, {rec(0x0042, U16(c.code_page)), Cell()});
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(o.p().Work.WorkbookCharset, c.charset);
  }
}

// EXTERNSHEET of count entries of three words; `held` of them present.
fixture::Record ExternSheet(uint16_t count_word, uint16_t held) {
  // The count word is written as given and need not match the entries that follow, so a case can
  // claim 5 and hold 2. The third word of entry i is 10 + i and its second word i, which lets the
  // test tell which of them was stored in the map.
  Bytes data = U16(count_word);
  for (uint16_t i = 0; i < held; ++i)
    fixture::Append(data, Cat({U16(0), U16(i), U16(static_cast<uint16_t>(10 + i))}));
  return rec(0x0017, data);
}

TEST(GlobalsPassTest, ExternSheetMapsTheEntriesItHolds) {
  struct Case {
    const char* name;
    Records records;
    uint16_t present;
    uint16_t count;
  };
  const Case cases[] = {
      {"three", {ExternSheet(3, 3)}, 1, 3},
      // 300 entries, all held: the BIFF8 form although its second byte is 1;
      // the map keeps the first 255.
      {"three_hundred", {ExternSheet(300, 300)}, 1, 255},
      // A count of 300 with 2 entries held: the count's second byte 1 says
      // the BIFF5 form.
      {"three_hundred_cut_short", {ExternSheet(300, 2)}, 0, 0},
      {"count_5_holds_2", {ExternSheet(5, 2)}, 1, 2},
      {"later_overwrites", {ExternSheet(4, 4), ExternSheet(2, 2)}, 1, 2},
      {"biff5_form", {rec(0x0017, Cat({U8(3), U8(3), fixture::Chars8("abc")}))}, 0, 0},
      {"empty_record", {rec(0x0017)}, 0, 0},
  };
  for (const Case& c : cases) {
    Records body = c.records;
    body.push_back(Cell());
    Opened o = OpenSheetFile(Biff::k8, body);
    ASSERT_EQ(o.result, 0) << c.name;
    const XlProc& p = o.p();
    EXPECT_EQ(p.Data.ExternSheetPresent, c.present) << c.name;
    EXPECT_EQ(p.Data.ExternSheetCount, c.count) << c.name;
    for (uint16_t i = 0; i < c.count; ++i)
      EXPECT_EQ(p.Data.ExternSheetMap[i], 10 + i) << c.name << " " << i;
    // Entries the record does not hold stay clear.
    for (uint16_t i = c.count; i < 8; ++i) {
      if (std::string(c.name) != "later_overwrites") {
        EXPECT_EQ(p.Data.ExternSheetMap[i], 0) << c.name << " " << i;
      }
    }
  }
}

// An XTI entry points into this workbook when its SUPBOOK is the 4-byte one
// of the workbook's own sheets (sheet count, 0x01 0x04), whatever its place
// among the SUPBOOK records; a file path's SUPBOOK, a second own-form one
// or a place no SUPBOOK has names something else.
TEST(GlobalsPassTest, ExternSheetEntriesKnowTheirWorkbook) {
  const Records body = {
      fixture::FileSupBook(), fixture::OwnSupBook(3), fixture::OwnSupBook(3),
      fixture::ExternSheet8({{1, 0, 0}, {0, 1, 1}, {2, 2, 2}, {1, 2, 2}, {7, 0, 0}}), Cell()};
  Opened o = OpenSheetFile(Biff::k8, body);
  ASSERT_EQ(o.result, 0);
  const XlProc& p = o.p();
  ASSERT_EQ(p.Data.ExternSheetCount, 5);
  const uint8_t expected[] = {1, 0, 0, 1, 0};
  for (uint16_t i = 0; i < 5; ++i) EXPECT_EQ(p.Data.ExternSheetOwnBook[i], expected[i]) << i;
}

// The XF pass moves XfRecordsOffset on batch by batch; the first XF record's
// offset stays where the globals pass noted it.
TEST(GlobalsPassTest, FirstXfRecordOffsetIsKeptApart) {
  const Records body = {fixture::Xf8(0, 0, true), fixture::Xf8(0, 164, false), Cell()};
  Opened o = OpenSheetFile(Biff::k8, body);
  ASSERT_EQ(o.result, 0);
  const fixture::Laid laid = fixture::Lay(fixture::Substream(Biff::k8, BofType::kWorksheet, body));
  EXPECT_EQ(o.p().Data.FirstXfRecordOffset, laid.offsets[1]);
}

// DIMENSIONS rows 1 to 10, columns 1 to 6; cells up to row 5, column 4 and
// one at column 300 (past every grid, never counted).
TEST(GlobalsPassTest, DimensionsLimitsOrScannedIndexes) {
  struct Case {
    Biff version;
    uint32_t last_row;
    uint16_t last_column;
  };
  // The DIMENSIONS record is the same for all five versions. BIFF2 and BIFF4 must report the
  // limits found by scanning the cells, row 5 and column 4; BIFF3, BIFF5 and BIFF8 report the
  // record's own 10 and 6.
  for (const Case c : {Case{Biff::k2, 5, 4}, Case{Biff::k3, 10, 6}, Case{Biff::k4, 5, 4},
                       Case{Biff::k5, 10, 6}, Case{Biff::k8, 10, 6}}) {
    const bool b2 = c.version == Biff::k2;
    auto cell = [&](uint16_t row, uint16_t col) {
      return b2 ? Number2(row, col, 1.0) : fixture::Number(row, col, 15, 1.0);
    };
    // The last cell lies at row 2, column 1, below the maximum already reached, so a scan that
    // kept the latest position instead of the highest would fail. The cell at column 300 must not
    // bring in its row 50 either.
    Opened o = OpenSheetFile(c.version, {fixture::Dimensions(c.version, 1, 10, 1, 6), cell(3, 2),
                                         cell(5, 4), cell(50, 300), cell(2, 1)});
    ASSERT_EQ(o.result, 0);
    const XlProc& p = o.p();
    const int v = static_cast<int>(c.version);
    EXPECT_EQ(p.Data.LastRow, c.last_row) << v;
    EXPECT_EQ(p.Data.LastColumn, c.last_column) << v;
    // The first row and column come from DIMENSIONS in every version, even where the last ones are
    // scanned.
    EXPECT_EQ(p.Data.DimFirstRow, 1u) << v;
    EXPECT_EQ(p.Data.DimFirstColumn, 1) << v;
  }
}

// A BIFF4 sheet's extent is measured from the cells after its DIMENSIONS
// records, however many there are; a zero-length EOF among them (passed over
// by the pass) ends the cells a DIMENSIONS before it can see.
TEST(GlobalsPassTest, RepeatedDimensionsMeasureTheSameCells) {
  struct Case {
    const char* name;
    Records body;
    uint32_t last_row;
    uint16_t last_column;
  };
  const auto dims = [] { return fixture::Dimensions(Biff::k4, 1, 10, 1, 6); };
  const auto cell = [](uint16_t row, uint16_t col) { return fixture::Number(row, col, 15, 1.0); };
  Records many(400, dims());
  for (uint16_t r = 0; r < 300; ++r) many.push_back(cell(r, static_cast<uint16_t>(r % 7)));
  const Case cases[] = {
      {"one_dimensions", {dims(), cell(3, 2), cell(5, 4)}, 5, 4},
      {"three_dimensions", {dims(), dims(), dims(), cell(3, 2), cell(5, 4)}, 5, 4},
      {"four_hundred_dimensions", many, 299, 6},
      {"eof_after_the_dimensions", {dims(), fixture::Eof(), cell(3, 2), cell(5, 4)}, 10, 6},
      {"dimensions_on_both_sides_of_an_eof",
       {dims(), fixture::Eof(), dims(), cell(3, 2), cell(5, 4)},
       5,
       4},
  };
  for (const Case& c : cases) {
    Opened o = OpenSheetFile(Biff::k4, c.body);
    ASSERT_EQ(o.result, 0) << c.name;
    EXPECT_EQ(o.p().Data.LastRow, c.last_row) << c.name;
    EXPECT_EQ(o.p().Data.LastColumn, c.last_column) << c.name;
  }
}

TEST(GlobalsPassTest, WorkbookSettings) {
  // The reference mode and the date system are set to the opposite of their defaults, so a record
  // that was ignored would show.
  Opened o = OpenSheetFile(Biff::k8, {rec(0x000F, U16(0)), rec(0x0022, U16(1)),
                                      rec(0x0225, Cat({U16(0), U16(0x8123)})), Cell()});
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.p().Work.RefMode, 0);
  EXPECT_EQ(o.p().Work.Date1904, 1);
  // The top bit of the height word is not part of the height: 0x8123 must be stored as 0x0123.
  EXPECT_EQ(o.p().Data.DefaultRowHeight, 0x0123);

  // In BIFF2 the height is the record's first word; the later form has a word of flags before it.
  // The top bit is dropped here as well, turning 0x8200 into 0x0200.
  Opened d = OpenSheetFile(Biff::k2, {rec(0x0025, U16(0x8200)), Number2(0, 0, 1)});
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.p().Data.DefaultRowHeight, 0x0200);
  EXPECT_EQ(d.p().Work.RefMode, 1) << "1 until a REFMODE record";
  EXPECT_EQ(d.p().Work.Date1904, 0);
}

}  // namespace
