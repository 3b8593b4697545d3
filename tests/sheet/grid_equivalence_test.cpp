// Two properties of whole files run the way a host runs them (the protocol
// driver with the recording host), over hand-built workbooks and over every
// file of the corpus beside the checkout.
//
// Resuming. A host may stop a read at any checkpoint 4 (after a position of
// a sheet) or 10 (after a chart record), keep the instance's two regions
// (VwGetData, VwGetSectionData) and copy them back before the next read. A
// run stopped at every checkpoint 4 and 10, whose regions are
// overwritten with a pattern before each copy back, must send the same calls
// as an uninterrupted run: the same routines with the same words, copied
// units and value bytes, in the same order. Only the checkpoint answers
// differ, and SoQueryHost, which the filter asks at every read call, is left
// out of the comparison (a stopped run makes more read calls). The stopped
// run also reads every picture reported so far through the picture stream,
// as a host may: at each stop before the copy back, once from inside the
// first SoEmbeddedPicture, and after each section; the bytes must be those
// the uninterrupted run reads after its sections, and the reads must not
// change the calls.
//
// Windows. A host asking for columns 0-0, 3-7 or 200-255 must see at every
// position inside its window what a host asking for 0-255 sees there, and no
// position outside its window; rows that both runs ended carry the same
// height, and the drawing objects (their tags, descriptions and placements,
// record bytes included) and the bytes of their pictures are the same. A chart section
// (a chart sheet, an embedded chart, a chart file) holds no cells for the window to
// narrow, so every window must send it call for call as columns 0-255 do. The 0-255
// window is run twice, which shows a run that does not repeat itself. (Sanitized builds
// bound their share, see kManyPositions.)
//
// Every file is run whatever happened to the ones before; the failures are
// collected and reported together, each with its first difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/common/so_codes.h"
#include "core/common/so_routines.h"
#include "core/common/vw_entry.h"
#include "filter/frame/base/xl_proc.h"
#include "host/disk_file.h"
#include "host/file_type.h"
#include "host/mem_file.h"
#include "host/picture_notes.h"
#include "host/picture_read.h"
#include "host/protocol.h"
#include "host/recording_host.h"
#include "host/trace_view_chart.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_charts.h"
#include "tests/support/biff_writer_drawing.h"
#include "tests/support/biff_writer_formats.h"
#include "tests/support/biff_writer_objects.h"
#include "tests/support/biff_writer_sample.h"
#include "tests/support/corpus_run.h"
#include "tests/support/filter_run.h"
#include "tests/support/grid_positions.h"
#include "tests/support/reference_workbook.h"

namespace {

namespace fs = std::filesystem;

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::F64;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U32;
using fixture::U8;
using testing_support::GridPosition;
using testing_support::GridText;
using testing_support::SectionGrid;

// A dense sheet stops the read at every position, so a corpus file of a few
// million positions makes as many read calls, each with a save, a scramble
// and a restore. Under the sanitizers (the CI's sanitizer build is not
// optimised) the whole corpus then takes many minutes, almost all of it in
// a few dozen large sheets, so there:
//   - a file with more than kManyPositions counted positions stops at every
//     kSparseStopEvery-th checkpoint only (still a stop every few positions,
//     on every kind of position the file has);
//   - a file with more than kSanitizedMaxPositions counted positions, or
//     more than kSanitizedMaxCalls calls in a section (its first run keeps
//     no more), is left to the release build after that first run: its grid
//     repeats what the smaller files already take through the same paths.
// Release builds check every file, stopped at every checkpoint.
constexpr bool kSanitizedBuild = XL_TEST_SANITIZED != 0;
constexpr uint64_t kManyPositions = 20000;
constexpr uint32_t kSparseStopEvery = 7;
constexpr uint64_t kSanitizedMaxPositions = 150000;
constexpr uint32_t kSanitizedMaxCalls = 600000;

// Room for the largest corpus sheets (some million positions, each a cell
// call and a checkpoint). The reads, a call per position when every
// position stops, are bounded by the work budget the file's grid sets.
constexpr uint32_t kMaxCallsPerPart = 1u << 24;

constexpr std::size_t kMaxReport = 16000;  // bytes of failure report kept
constexpr std::size_t kMaxFailure = 1200;  // bytes of one failure in the report
constexpr std::size_t kMaxCallText = 240;  // bytes of one call or position in the report

constexpr uint32_t kCheckpointCounted = 4;
constexpr uint32_t kCheckpointChart = 10;

// ---------------------------------------------------------------------------
// Inputs

struct Input {
  std::string name;
  uint16_t file_id = 0;
  Bytes bytes;       // a hand-built workbook
  std::string path;  // or a corpus file, read from disk at every run
};

constexpr uint16_t kXf = 15;  // the default cell XF

Record Blank(uint16_t row, uint16_t col) {
  return rec(0x0201, Cat({U16(row), U16(col), U16(kXf)}));
}

Record MulRk(uint16_t row, uint16_t first_col, const std::vector<uint32_t>& rks) {
  Bytes data = Cat({U16(row), U16(first_col)});
  for (uint32_t rk : rks) fixture::Append(data, Cat({U16(kXf), U32(rk)}));
  fixture::Append(data, U16(static_cast<uint16_t>(first_col + rks.size() - 1)));
  return rec(0x00BD, data);
}

Record MulBlank(uint16_t row, uint16_t first_col, uint16_t count) {
  Bytes data = Cat({U16(row), U16(first_col)});
  for (uint16_t i = 0; i < count; ++i) fixture::Append(data, U16(kXf));
  fixture::Append(data, U16(static_cast<uint16_t>(first_col + count - 1)));
  return rec(0x00BE, data);
}

// Token bytes of =2 (tInt).
Bytes TokensTwo() { return Cat({U8(0x1E), U16(2)}); }

// FORMULA (BIFF5, BIFF8) with the 8 result bytes as given: a number, or
// bytes 6 and 7 0xFF with byte 0 the kind (0 string, 1 boolean, 2 error,
// 3 empty string) and byte 2 its value.
Record FormulaResult(uint16_t row, uint16_t col, const Bytes& result) {
  const Bytes tokens = TokensTwo();
  return rec(0x0006, Cat({U16(row), U16(col), U16(kXf), result, U16(0), U32(0),
                          U16(static_cast<uint16_t>(tokens.size())), tokens}));
}

Bytes SpecialResult(uint8_t kind, uint8_t value) {
  return Cat({U8(kind), U8(0), U8(value), U8(0), U8(0), U8(0), U16(0xFFFF)});
}

// A sheet reaching column 210, so the 200-255 window has cells to compare:
// a MULRK across column 200, cells either side, a last row ended mid-row.
Records WideSheet8() {
  return {fixture::Dimensions(Biff::k8, 0, 5, 0, 211),
          fixture::Row(0, 0, 211, 400),
          fixture::Row(2, 0, 211, 500),
          fixture::Number(0, 0, kXf, 1.25),
          fixture::Rk(0, 205, kXf, fixture::RkInt(-5)),
          MulRk(2, 198,
                {fixture::RkInt(1), fixture::RkInt(2), fixture::RkDouble(0.5), fixture::RkInt(4)}),
          fixture::BoolErr(3, 210, kXf, 0),
          fixture::Number(4, 100, kXf, 9.0),
          fixture::Window2(true)};
}

// ROW (BIFF3 to BIFF8) of a hidden row: option 0x20, the row ends with height 0.
Record HiddenRow(uint16_t row, uint16_t col_limit) {
  return rec(0x0208, Cat({U16(row), U16(0), U16(col_limit), U16(300), U16(0), U16(0), U16(0x0120),
                          U16(0)}));
}

// Every kind of value cell in ten columns: numbers, RK integers, hundredths
// and doubles, booleans and errors, blanks, runs across the 3-7 window's
// edges, formulas with number, boolean, error, string and empty results, an
// empty row, row heights, a hidden row whose ROW record is read while the
// cursor is still rows before it, a last cell mid-row (the end of the sheet
// pads the rest of that row).
Records ValuesSheet8() {
  return {fixture::Dimensions(Biff::k8, 0, 7, 0, 10),
          fixture::Row(0, 0, 6, 300),
          fixture::Row(1, 0, 10, 450),
          HiddenRow(2, 10),
          fixture::Row(3, 0, 7, 255),
          fixture::Row(5, 0, 10, 600),
          fixture::Number(0, 0, kXf, 1.5),
          fixture::Rk(0, 1, kXf, fixture::RkInt(7)),
          fixture::Rk(0, 2, kXf, fixture::RkIntHundredths(1234)),
          fixture::BoolErr(0, 4, kXf, 1),
          fixture::BoolErr(0, 5, kXf, 0x07, true),
          MulRk(1, 2,
                {fixture::RkInt(1), fixture::RkDouble(0.5), fixture::RkIntHundredths(-250),
                 fixture::RkInt(4), fixture::RkInt(5)}),
          Blank(1, 9),
          MulBlank(3, 0, 4),
          fixture::FormulaNumber(3, 4, kXf, 2.5, TokensTwo()),
          FormulaResult(3, 5, SpecialResult(1, 1)),
          FormulaResult(3, 6, SpecialResult(2, 0x2A)),
          FormulaResult(4, 1, SpecialResult(0, 0)),
          rec(0x0207, fixture::UniStr(u"text")),
          FormulaResult(4, 3, SpecialResult(3, 0)),
          fixture::Number(4, 8, kXf, -0.0),
          fixture::LabelSst(5, 2, kXf, 0),
          fixture::BoolErr(5, 3, kXf, 0x17, true),
          fixture::Rk(6, 4, kXf, fixture::RkInt(3)),
          fixture::Window2(false)};
}

Input Biff8Workbook() {
  Records globals = {fixture::Codepage(1200), fixture::Window1(0), fixture::DateMode(false)};
  globals = fixture::Join({globals, fixture::StandardFormatting8()});
  globals.push_back(fixture::BoundSheet(Biff::k8, u"Wide"));
  globals.push_back(fixture::BoundSheet(Biff::k8, u"Values"));
  globals = fixture::Join({globals, fixture::Sst({{u"shared"}})});
  const Records records =
      fixture::Join({fixture::Substream(Biff::k8, BofType::kGlobals, globals),
                     fixture::Substream(Biff::k8, BofType::kWorksheet, WideSheet8()),
                     fixture::Substream(Biff::k8, BofType::kWorksheet, ValuesSheet8())});
  return Input{
      "hand-built BIFF8 workbook", 1438, fixture::InCompoundFile(fixture::Stream(records)), {}};
}

// BIFF5: the same record layouts as BIFF8 for these cells, LABEL text cells,
// a STRING result in 8-bit characters, no shared strings.
Input Biff5Workbook() {
  const Records first = {fixture::Dimensions(Biff::k5, 0, 4, 0, 6),
                         fixture::Row(0, 0, 6, 330),
                         fixture::Row(2, 0, 6, 270),
                         fixture::Number(0, 0, kXf, 3.5),
                         MulRk(0, 2, {fixture::RkInt(10), fixture::RkInt(11), fixture::RkInt(12)}),
                         rec(0x0204, Cat({U16(1), U16(1), U16(kXf), fixture::Str8Long(u"label")})),
                         MulBlank(1, 3, 3),
                         fixture::BoolErr(2, 0, kXf, 0),
                         FormulaResult(2, 2, SpecialResult(0, 0)),
                         rec(0x0207, fixture::Str8Long(u"result")),
                         Blank(2, 5),
                         fixture::Rk(3, 1, kXf, fixture::RkIntHundredths(5))};
  const Records second = {fixture::Dimensions(Biff::k5, 1, 3, 1, 4), fixture::Row(1, 1, 4, 500),
                          fixture::Rk(1, 1, kXf, fixture::RkInt(1)),
                          fixture::FormulaNumber(1, 3, kXf, 8.0, TokensTwo()),
                          fixture::BoolErr(2, 2, kXf, 0x0F, true)};
  const Records globals = {fixture::BoundSheet(Biff::k5, u"First"),
                           fixture::BoundSheet(Biff::k5, u"Second")};
  const Records records =
      fixture::Join({fixture::Substream(Biff::k5, BofType::kGlobals, globals),
                     fixture::Substream(Biff::k5, BofType::kWorksheet, first),
                     fixture::Substream(Biff::k5, BofType::kWorksheet, second)});
  return Input{"hand-built BIFF5 workbook",
               1424,
               fixture::InCompoundFile(fixture::Stream(records), u"Book"),
               {}};
}

// BIFF2 cells: row, column, three attribute bytes, then the value.
Bytes Attr2() { return Cat({U8(0), U8(0), U8(0)}); }

// ROW (BIFF2) with default cell attributes: the first attribute byte's bit 6
// locks the row's cells, so its empty positions announce row flags.
Record Row2(uint16_t row, uint16_t height, uint8_t attr) {
  return rec(0x0008, Cat({U16(row), U16(0), U16(6), U16(height), U16(0), U8(1), U16(0), U8(attr),
                          U8(0), U8(0)}));
}

// A BIFF2 to BIFF4 sheet file starts its section at the first cell, so the
// filter finds the ROW records in front of it through the INDEX record:
// reserved u32, first row and row limit (u16 each), in BIFF3 and BIFF4 a
// reserved u32, then per block of 32 rows the offset of its first ROW record.
Record SheetIndex(Biff version, uint16_t row_limit, uint32_t first_row_record) {
  if (version == Biff::k2)
    return rec(0x000B, Cat({U32(0), U16(0), U16(row_limit), U32(first_row_record)}));
  return rec(0x020B, Cat({U32(0), U16(0), U16(row_limit), U32(0), U32(first_row_record)}));
}

// The sheet file of `body` with an INDEX behind the BOF that points at the
// first ROW record of the body.
Bytes IndexedSheetFile(Biff version, const Records& body, uint16_t row_limit) {
  Records records = fixture::Substream(version, BofType::kWorksheet, body);
  records.insert(records.begin() + 1, SheetIndex(version, row_limit, 0));
  const fixture::Laid laid = fixture::Lay(records);
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].id == 0x0008 || records[i].id == 0x0208) {
      records[1] = SheetIndex(version, row_limit, laid.offsets[i]);
      break;
    }
  }
  return fixture::Stream(records);
}

Input Biff2Sheet() {
  const Records body = {
      fixture::Dimensions(Biff::k2, 0, 4, 0, 6),
      Row2(0, 300, 0x00),
      Row2(1, 420, 0x40),
      rec(0x0002, Cat({U16(0), U16(0), Attr2(), U16(65535)})),
      rec(0x0003, Cat({U16(0), U16(2), Attr2(), F64(-2.75)})),
      rec(0x0005, Cat({U16(0), U16(3), Attr2(), U8(1), U8(0)})),
      rec(0x0001, Cat({U16(1), U16(1), Attr2()})),
      rec(0x0004, Cat({U16(1), U16(4), Attr2(), fixture::Str8(u"two")})),
      rec(0x0006, Cat({U16(2), U16(0), Attr2(), F64(4.0), U8(0), U8(3), TokensTwo()})),
      rec(0x0005, Cat({U16(3), U16(5), Attr2(), U8(0x24), U8(1)})),
  };
  return Input{"hand-built BIFF2 sheet", 1405, IndexedSheetFile(Biff::k2, body, 4), {}};
}

// BIFF3 and BIFF4: XF indexes, FORMULA 0x0206 / 0x0406 with u16 options
// and the token length.
Input EarlySheet(Biff version) {
  const uint16_t formula = version == Biff::k3 ? 0x0206 : 0x0406;
  const Bytes tokens = TokensTwo();
  const Records body = {
      fixture::Dimensions(version, 0, 3, 0, 5),
      fixture::Row(0, 0, 5, 360),
      fixture::Row(2, 0, 5, 240),
      fixture::Number(0, 1, kXf, 6.5),
      fixture::Rk(0, 3, kXf, fixture::RkDouble(0.25)),
      Blank(1, 0),
      fixture::BoolErr(1, 2, kXf, 1),
      rec(formula, Cat({U16(1), U16(4), U16(kXf), F64(12.0), U16(0),
                        U16(static_cast<uint16_t>(tokens.size())), tokens})),
      rec(0x0204, Cat({U16(2), U16(1), U16(kXf), fixture::Str8Long(u"early")})),
      fixture::BoolErr(2, 3, kXf, 0x07, true),
  };
  const char* name = version == Biff::k3 ? "hand-built BIFF3 sheet" : "hand-built BIFF4 sheet";
  return Input{name, testing_support::FileIdOf(version), IndexedSheetFile(version, body, 3), {}};
}

// Drawing objects between the cells: charts with their substreams (one
// hidden, its substream not queued), pictures with and without IMDATA,
// other object types. The objects and the chart queue must survive every
// stop, and every window must send the same objects.
Input DrawingWorkbook5() {
  const fixture::ObjLook look{0, 10, 4, 0, 8, 7, 2};
  const Records first =
      fixture::Join({{fixture::ColInfo(2, 3, 3000, kXf), fixture::Dimensions(Biff::k5, 0, 3, 0, 3),
                      fixture::Number(0, 0, kXf, 1.5), fixture::Rk(0, 2, kXf, fixture::RkInt(4)),
                      fixture::Obj5(5, 0x0100, {1, 0, 1, 0, 3, 0, 4, 0}, look, 20)},
                     fixture::EmbeddedChart(Biff::k5),
                     {fixture::Obj5(5, 0, {1, 100, 1, 20, 6, 900, 9, 200}, look, 20)},
                     fixture::EmbeddedChart(Biff::k5),
                     {fixture::Rk(1, 1, kXf, fixture::RkInt(5)),
                      fixture::Obj5(8, 0, {2, 512, 2, 128, 4, 0, 2, 250}, look, 30)},
                     fixture::ImData(9, 2500),
                     {fixture::Obj5(1, 0, {0, 0, 0, 0, 1, 0, 1, 0}, {}, 10),
                      fixture::Obj5(8, 0, {0, 0, 3, 0, 1, 0, 3, 0}, look, 30),
                      fixture::Rk(2, 0, kXf, fixture::RkInt(6))}});
  const Records second = fixture::Join(
      {{fixture::Dimensions(Biff::k5, 0, 2, 0, 2), fixture::Rk(0, 0, kXf, fixture::RkInt(7)),
        fixture::Obj5(5, 0, {3, 0, 0, 0, 5, 0, 0, 100}, look, 20)},
       fixture::EmbeddedChart(Biff::k5),
       {fixture::Rk(1, 1, kXf, fixture::RkInt(8))}});
  const Records records = fixture::Workbook(Biff::k5, {first, second});
  return Input{
      "hand-built BIFF5 workbook with drawing objects", 1424, fixture::Stream(records), {}};
}

// BIFF8 pictures over a BLIP store cut into CONTINUE records, a shape in a
// CONTINUE behind a text box, a picture without a BLIP, an embedded chart and
// a shape in a CONTINUE right behind that chart's substream.
Input DrawingWorkbook8() {
  const Records group = fixture::Group({fixture::Fbse({0x6E0, fixture::Picture(9000, 1)}),
                                        fixture::Fbse({0x3D4, fixture::Picture(300, 2), 0})},
                                       4000);
  const Records sheet = fixture::Join(
      {{fixture::Dimensions(Biff::k8, 0, 4, 0, 3), fixture::Number(0, 0, kXf, 1.5),
        fixture::Shape(1, 1, 1), fixture::Obj8(8), fixture::Rk(1, 1, kXf, fixture::RkInt(5))},
       fixture::TextBox("note"),
       {rec(0x003C, fixture::ShapeData(2, 2, 2)), fixture::Obj8(8),
        fixture::Rk(2, 0, kXf, fixture::RkInt(6)), fixture::Shape(std::nullopt, 0, 3),
        fixture::Obj8(8), fixture::Shape(std::nullopt, 1, 3), fixture::Obj8(5)},
       fixture::EmbeddedChart(Biff::k8),
       {rec(0x003C, fixture::ShapeData(1, 0, 3)), fixture::Obj8(8),
        fixture::Rk(3, 2, kXf, fixture::RkInt(7))}});
  const Records records = fixture::Workbook(Biff::k8, {sheet}, group);
  return Input{"hand-built BIFF8 workbook with pictures", 1438, fixture::Stream(records), {}};
}

// A hidden row under a picture that comes after every cell: the grid has
// passed the row by the time the picture is sized, so a run stopped after
// any cell must still count the row as 0 high (the picture spans rows 1 and
// 2, row 2 hidden). `later_run`: the sheet has no INDEX and the hidden row's
// ROW record lies in a second run of ROW records, behind the first rows'
// cells.
Input PictureOverHiddenRow8(bool later_run) {
  constexpr uint16_t kHidden = 0x0020;
  const Records group = fixture::Group({fixture::Fbse({0x6E0, fixture::Picture(200, 3)})}, 4000);
  const Records first_rows = {fixture::Row(0, 0, 2, 300), fixture::Row(1, 0, 2, 400)};
  const Records first_cells = {fixture::Number(0, 0, kXf, 1.5),
                               fixture::Rk(1, 1, kXf, fixture::RkInt(2))};
  const Records later_rows = {fixture::RowFormatted(2, 500, kHidden, 0), fixture::Row(3, 0, 2, 600),
                              fixture::Row(4, 0, 2, 700)};
  const Records later_cells = {fixture::Rk(3, 0, kXf, fixture::RkInt(3)),
                               fixture::Rk(4, 1, kXf, fixture::RkInt(4))};
  const Records dimensions = {fixture::Dimensions(Biff::k8, 0, 5, 0, 2)};
  const Records picture = {fixture::Shape(1, 0, 1), fixture::Obj8(8)};
  const Records sheet =
      later_run
          ? fixture::Join({dimensions, first_rows, first_cells, later_rows, later_cells, picture})
          : fixture::Join({dimensions, first_rows, later_rows, first_cells, later_cells, picture});
  const Records records = fixture::Workbook(Biff::k8, {sheet}, group);
  return Input{later_run ? "hand-built BIFF8 workbook with a picture over a hidden row of a "
                           "later ROW run"
                         : "hand-built BIFF8 workbook with a picture over a hidden row",
               1438,
               fixture::Stream(records),
               {}};
}

Input DrawingSheet4() {
  const Records body = fixture::Join(
      {{fixture::Dimensions(Biff::k4, 0, 3, 0, 3), fixture::Rk(0, 0, kXf, fixture::RkInt(1)),
        fixture::Obj5(5, 0, {4, 0, 2, 64, 6, 512, 2, 128}, {}, 10)},
       fixture::EmbeddedChart(Biff::k4),
       {fixture::Rk(1, 2, kXf, fixture::RkInt(2)),
        fixture::Obj5(8, 0, {0, 0, 4, 0, 2, 512, 6, 0}, {}, 20), fixture::ImData(2, 40)[0],
        fixture::Rk(2, 1, kXf, fixture::RkInt(3))}});
  return Input{"hand-built BIFF4 sheet with drawing objects",
               1419,
               fixture::Stream(fixture::Substream(Biff::k4, BofType::kWorksheet, body)),
               {}};
}

// BIFF8 with page breaks, print areas and titles: the first sheet's rows
// run to 60000 and are cut to its print area (rows 0 to 99), its last cell
// in its second column; the second has titles of whole rows and columns
// behind a memory function. Two columns keep the long sheet's positions
// within what the sanitizer build stops at.
Input PrintRangesWorkbook() {
  const Records long_sheet = {
      fixture::PageBreaks8(fixture::kIdHPageBreaks, {{5, 0, 255}, {40, 0, 255}}),
      fixture::PageBreaks8(fixture::kIdVPageBreaks, {{2, 0, 65535}}),
      fixture::Number(0, 0, kXf, 1.0),
      fixture::Rk(3, 1, kXf, fixture::RkInt(7)),
      Blank(150, 1),
      fixture::Number(60000, 1, kXf, 2.0)};
  const Records short_sheet = {fixture::Number(1, 1, kXf, 3.0), Blank(2, 0),
                               fixture::Rk(4, 2, kXf, fixture::RkInt(9))};
  const Bytes titles = Cat({fixture::MemFunc(23), fixture::Area3d8(1, 0, 65535, 0, 0),
                            fixture::Area3d8(1, 0, 1, 0, 255), fixture::Union()});
  const Records globals = {
      fixture::OwnSupBook(2), fixture::ExternSheet8({{0, 0, 0}, {0, 1, 1}}),
      fixture::BuiltInName8(fixture::kPrintArea, 1, fixture::Area3d8(0, 0, 99, 0, 3)),
      fixture::BuiltInName8(fixture::kPrintTitles, 2, titles),
      fixture::BuiltInName8(fixture::kPrintArea, 2, fixture::Area3d8(1, 0, 4, 0, 2))};
  return Input{"hand-built BIFF8 workbook with print ranges",
               1438,
               fixture::ReferenceWorkbook(
                   Biff::k8, {{u"Long", long_sheet}, {u"Short", short_sheet}}, globals),
               {}};
}

// Two BIFF8 chart sheets over a data sheet. The first: a 3-D bar chart
// with named series, a category axis with walls, a value axis with scale
// values, ticks and a label colour, gridlines, a title and the format of
// its first value cell, a repeated category axis, a series axis and a
// hidden axis of the second axis group. The second: a value axis without
// TICK, whose labels take the first chart's colour.
Input AxesCharts8() {
  using namespace fixture::chart;
  const Bytes values = fixture::Area3d8(0, 1, 4, 1, 1);
  const auto series = [&](const std::string& name) {
    return Records{
        Series(),    Begin(), AiName({}), SeriesText8(name), AiLink(1, 0, 0xFFFF, values),
        SerToCrt(0), End()};
  };
  const Records first_axes = fixture::Join(
      {AxisBlock(AxisOf(0), {CatSerRange(0x2), AxisLineFormat(3), LineFormat(0xFF, 0, 0),
                             AreaFormat(0xFF00, 0, 1)}),
       AxisBlock(AxisOf(1), {ValueRange(0, 50, 10, 0, 0x20), Tick(2, 1, 3, 0x00336699), FontX(0),
                             AxisLineFormat(1), LineFormat(0xFF0000, 1, 1), Text(), Begin(),
                             ObjectLink(2), End()}),
       AxisBlock(AxisOf(0)), AxisBlock(AxisOf(2))});
  const Records first = fixture::Join(
      {series("North"),
       series("South"),
       {AxisParent(0, 400, 400, 3200, 3200), Begin()},
       first_axes,
       Group(Bar(), {Chart3d()}),
       {End(), AxisParent(1, 400, 400, 3200, 3200), Begin()},
       AxisBlock(AxisOf(1), {AxisLineFormat(0), LineFormat(0, 5, 0), Tick(2, 2, 3, 0)}),
       {End()}});
  const Records second = fixture::Join({series("East"),
                                        {AxisParent(0, 400, 400, 3200, 3200), Begin()},
                                        AxisBlock(AxisOf(0)),
                                        AxisBlock(AxisOf(1)),
                                        Group(Line()),
                                        {End()}});
  Records data;
  for (uint16_t row = 1; row <= 4; ++row) data.push_back(fixture::Number(row, 1, kXf, row));
  const Records globals = {fixture::OwnSupBook(3), fixture::ExternSheet8({{0, 0, 0}})};
  const Records book =
      Workbook(Biff::k8, {{false, data}, {true, Body(first)}, {true, Body(second)}}, globals);
  return Input{"hand-built BIFF8 workbook with two charts' axes", 1438, fixture::Stream(book), {}};
}

std::vector<Input> ChartInputs() {
  std::vector<Input> inputs;
  for (const fixture::chart::SampleChart& sample : fixture::chart::SampleCharts())
    inputs.push_back(Input{sample.name, sample.file_id, sample.bytes, {}});
  return inputs;
}

std::vector<Input> HandBuiltInputs() {
  std::vector<Input> inputs = ChartInputs();
  inputs.push_back(Biff8Workbook());
  inputs.push_back(Biff5Workbook());
  inputs.push_back(PrintRangesWorkbook());
  inputs.push_back(Biff2Sheet());
  inputs.push_back(EarlySheet(Biff::k3));
  inputs.push_back(EarlySheet(Biff::k4));
  inputs.push_back(Input{"bundled sample workbook", 1438, fixture::SampleWorkbookFile(), {}});
  inputs.push_back(DrawingWorkbook5());
  inputs.push_back(DrawingSheet4());
  inputs.push_back(DrawingWorkbook8());
  inputs.push_back(PictureOverHiddenRow8(false));
  inputs.push_back(PictureOverHiddenRow8(true));
  inputs.push_back(AxesCharts8());
  return inputs;
}

bool IsSpreadsheetName(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".xls" || ext == ".xlw" || ext == ".xlc" || ext == ".xlt";
}

// Every spreadsheet file under the corpus folder, in name order, with the
// file type a host finds for it; `unrecognised` counts those a host would
// not hand to the filter at all.
std::vector<Input> CorpusInputs(const fs::path& root, std::size_t* unrecognised) {
  std::vector<fs::path> paths;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code kind;
    if (it->is_regular_file(kind) && IsSpreadsheetName(it->path())) paths.push_back(it->path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<Input> inputs;
  for (const fs::path& path : paths) {
    host::DiskFile* disk = host::DiskFileOpen(path.c_str());
    if (disk == nullptr) {
      ++*unrecognised;
      continue;
    }
    const uint16_t id = host::FileTypeIdentify(&disk->file, nullptr);
    disk->file.close(&disk->file);
    if (id == host::kFileTypeUnknown) {
      ++*unrecognised;
      continue;
    }
    inputs.push_back(Input{fs::relative(path, root, ec).string(), id, {}, path.string()});
  }
  return inputs;
}

// ---------------------------------------------------------------------------
// Runs

host::EntryTable FilterTable() {
  std::vector<std::string> errors;
  host::EntryTable table;
  EXPECT_TRUE(host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors));
  return table;
}

host::Script WindowScript(uint16_t first, uint16_t last) {
  host::Script script;
  script.first_column = first;
  script.last_column = last;
  script.keep_lines = false;
  script.max_calls_per_part = kMaxCallsPerPart;
  return script;
}

// ---------------------------------------------------------------------------
// Pictures read while a run goes on

// The bytes of the pictures a run reported, by place (offset, BLIP length).
using PictureBytes = std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>>;

// Past this many picture bytes read in one run, a stop reads the pictures
// only at stops 1, 2, 4, 8, ... after it: a sheet of many cells behind
// large pictures would otherwise read them again at every cell.
constexpr uint64_t kPictureBytesAtEveryStop = 32u << 20;

// What the reads of one run need and found. With `expected` (the
// uninterrupted run's bytes) every read is compared with it; without, the
// bytes are kept in `read`.
struct PictureReads {
  const host::EntryTable* table = nullptr;
  const host::ProtocolResult* result = nullptr;  // the run: its calls so far
  const host::WorkBudget* budget = nullptr;      // the run's: its instance
  BlockFile* file = nullptr;
  const PictureBytes* expected = nullptr;
  PictureBytes read;
  std::vector<std::string> problems;
  host::PictureNotes notes;  // the places reported so far
  std::size_t part = 0;      // the recorded calls noted so far: part, call
  std::size_t call = 0;
  uint64_t bytes_read = 0;
  uint64_t stops = 0;
  uint64_t stops_read = 0;  // stops at which the pictures were read
  bool inside_read = false;
};

void NoteReported(PictureReads* reads) {
  const auto& parts = reads->result->recorder.parts;
  for (; reads->part < parts.size(); ++reads->part, reads->call = 0) {
    const auto& calls = parts[reads->part].calls;
    for (; reads->call < calls.size(); ++reads->call)
      host::PictureNotesCall(&reads->notes, calls[reads->call], nullptr);
    if (reads->part + 1 == parts.size()) break;  // its part goes on
  }
}

void ReadReported(PictureReads* reads, BlockFile* file, XlProc* proc, const std::string& when) {
  NoteReported(reads);
  std::vector<uint8_t> bytes;
  for (const host::PicturePlace& place : reads->notes.places) {
    const auto key = std::make_pair(place.offset, place.blip_length);
    const bool whole =
        host::ReadPicture(*reads->table, file, proc, place.offset, place.blip_length, &bytes);
    reads->bytes_read += bytes.size();
    if (reads->expected == nullptr) {
      if (whole) reads->read.emplace(key, bytes);
      continue;
    }
    const auto it = reads->expected->find(key);
    if (it == reads->expected->end() ? whole : !whole || bytes != it->second)
      reads->problems.push_back(
          "the picture at " + std::to_string(place.offset) + " read " + when + ": " +
          (whole ? std::to_string(bytes.size()) : "not") + " bytes, uninterrupted " +
          (it == reads->expected->end() ? std::string("not read")
                                        : std::to_string(it->second.size()) + " bytes"));
  }
}

void ReadAfterSection(void* context, const host::EntryTable&, BlockFile* file, XlProc* proc) {
  ReadReported(static_cast<PictureReads*>(context), file, proc, "after a section");
}

void ReadAtStop(void* context, const host::EntryTable&, BlockFile* file, XlProc* proc) {
  auto* reads = static_cast<PictureReads*>(context);
  const uint64_t stop = ++reads->stops;
  if (reads->bytes_read > kPictureBytesAtEveryStop && (stop & (stop - 1)) != 0) return;
  ++reads->stops_read;
  ReadReported(reads, file, proc, "at stop " + std::to_string(stop));
}

void ReadInsidePicture(void* context) {
  auto* reads = static_cast<PictureReads*>(context);
  if (reads->inside_read || reads->budget == nullptr || reads->budget->proc == nullptr) return;
  reads->inside_read = true;
  ReadReported(reads, reads->file, const_cast<XlProc*>(reads->budget->proc),
               "inside SoEmbeddedPicture");
}

// One run of `input`; the result stays where it was allocated, as the
// recorder in it is the user word of the run. With `pictures`, the run
// reads its pictures after each section, and with `at_stops` also at each
// stop and once from inside SoEmbeddedPicture.
std::unique_ptr<host::ProtocolResult> RunInput(const Input& input, const host::Script& script,
                                               host::ProtocolOptions options,
                                               PictureReads* pictures = nullptr,
                                               bool at_stops = false) {
  auto result = std::make_unique<host::ProtocolResult>();
  options.file_id = input.file_id;
  const host::EntryTable table = FilterTable();
  host::Script run_script = script;
  host::WorkBudget budget;
  if (pictures != nullptr) {
    pictures->table = &table;
    pictures->result = result.get();
    pictures->budget = &budget;
    options.budget = &budget;
    options.section_done = &ReadAfterSection;
    options.section_done_context = pictures;
    if (at_stops) {
      options.stopped = &ReadAtStop;
      options.stopped_context = pictures;
      run_script.inside_picture = &ReadInsidePicture;
      run_script.inside_picture_context = pictures;
    }
  }
  if (input.path.empty()) {
    host::MemFile mem;
    host::MemFileInit(&mem, input.bytes);
    if (pictures != nullptr) pictures->file = &mem.file;
    host::ProtocolRun(table, &mem.file, options, run_script, result.get());
    return result;
  }
  host::DiskFile* disk = host::DiskFileOpen(input.path.c_str());
  if (disk == nullptr) {
    result->errors.push_back("cannot read " + input.path);
    return result;
  }
  if (pictures != nullptr) pictures->file = &disk->file;
  host::ProtocolRun(table, &disk->file, options, run_script, result.get());
  disk->file.close(&disk->file);
  return result;
}

uint64_t CountedPositions(const host::ProtocolResult& result) {
  uint64_t n = 0;
  for (const host::TracePart& part : result.recorder.parts)
    for (const host::RecordedCall& call : part.calls)
      if (call.id == kSoCheckpoint && call.words[0] == kCheckpointCounted) ++n;
  return n;
}

// The first run of a file, over all columns and without stops.
host::Script FirstRunScript() {
  host::Script script = WindowScript(0, 255);
  if (kSanitizedBuild) script.max_calls_per_part = kSanitizedMaxCalls;
  return script;
}

// In sanitized builds, whether the file's first run shows it too large to check there.
bool LeftToRelease(const host::ProtocolResult& first) {
  if (!kSanitizedBuild) return false;
  for (const host::TracePart& part : first.recorder.parts)
    if (part.capped) return true;
  return CountedPositions(first) > kSanitizedMaxPositions;
}

// ---------------------------------------------------------------------------
// Failure reports

struct Failures {
  std::string report;
  std::size_t count = 0;
  std::size_t omitted = 0;  // failures counted but not in the report
};

std::string Clip(std::string text) {
  if (text.size() > kMaxCallText) text = text.substr(0, kMaxCallText) + "...";
  return text;
}

void Fail(Failures* failures, const Input& input, const std::string& what) {
  ++failures->count;
  if (failures->report.size() >= kMaxReport) {
    ++failures->omitted;
    return;
  }
  failures->report += (input.name + ": " + what).substr(0, kMaxFailure) + "\n";
}

std::string Summary(const Failures& failures) {
  std::string text = std::to_string(failures.count) + " failure(s)\n" + failures.report;
  if (failures.omitted > 0) text += "... and " + std::to_string(failures.omitted) + " more\n";
  return text;
}

std::string FirstError(const char* run, const host::ProtocolResult& result) {
  if (result.errors.empty()) return {};
  return std::string(run) + " run: " + std::to_string(result.errors.size()) +
         " protocol error(s), first: " + Clip(result.errors.front());
}

// ---------------------------------------------------------------------------
// Resume equivalence
//
// The largest corpus sheets send millions of calls, so the uninterrupted run
// is kept as a digest (a hash of each compared call) while the stopped run
// is made and compared; only when a call differs is the uninterrupted run
// made again, to show that call.

std::string CallText(const host::RecordedCall& call) {
  std::string text = testing_support::GridCallText(call);
  if (call.handed_out != 0) text += " -> " + std::to_string(call.handed_out);
  return Clip(text);
}

// SoQueryHost is asked at every read call, so a stopped run asks it more often.
bool Compared(const host::RecordedCall& call) { return call.id != kSoQueryHost; }

// FNV-1a over everything compared: routine, words, handed-out handle, units
// and value bytes; the checkpoint answer is left out.
uint64_t CallHash(const host::RecordedCall& call) {
  uint64_t hash = 0xCBF29CE484222325ull;
  auto mix = [&hash](uint64_t word) {
    for (int i = 0; i < 8; ++i) {
      hash ^= (word >> (8 * i)) & 0xFF;
      hash *= 0x100000001B3ull;
    }
  };
  mix(call.id);
  mix(call.word_count);
  for (uint8_t i = 0; i < call.word_count; ++i) mix(call.words[i]);
  mix(call.handed_out);
  mix(call.units.size());
  for (uint32_t unit : call.units) mix(unit);
  mix(call.value.size());
  for (uint8_t byte : call.value) mix(byte);
  return hash;
}

struct CallDigest {
  uint64_t hash = 0;
  std::size_t index = 0;  // in its part
};

// What the comparison needs of the uninterrupted run.
struct PlainDigest {
  std::vector<std::string> errors;
  int32_t open_code = 0;
  bool aborted = false;
  uint32_t abort_reason = 0;
  std::vector<host::SectionResult> sections;
  std::vector<std::string> labels;
  std::vector<std::vector<CallDigest>> parts;
  uint64_t counted = 0;  // checkpoints 4
};

PlainDigest Digest(const host::ProtocolResult& run) {
  PlainDigest digest;
  digest.errors = run.errors;
  digest.open_code = run.open_code;
  digest.aborted = run.recorder.aborted;
  digest.abort_reason = run.recorder.abort_reason;
  digest.sections = run.sections;
  for (const host::TracePart& part : run.recorder.parts) {
    digest.labels.push_back(part.label);
    std::vector<CallDigest>& calls = digest.parts.emplace_back();
    for (std::size_t i = 0; i < part.calls.size(); ++i) {
      const host::RecordedCall& call = part.calls[i];
      if (call.id == kSoCheckpoint && call.words[0] == kCheckpointCounted) ++digest.counted;
      if (Compared(call)) calls.push_back(CallDigest{CallHash(call), i});
    }
  }
  return digest;
}

host::Script PlainScript() { return WindowScript(0, 255); }

// The uninterrupted run's call `index` of part `part`, made again.
std::string PlainCallText(const Input& input, std::size_t part, std::size_t index) {
  const std::unique_ptr<host::ProtocolResult> run =
      RunInput(input, PlainScript(), host::ProtocolOptions{});
  const auto& parts = run->recorder.parts;
  if (part >= parts.size() || index >= parts[part].calls.size()) return "(not made again)";
  return CallText(parts[part].calls[index]);
}

// The first difference between the part's calls, or empty.
std::string PartDifference(const Input& input, std::size_t part_index,
                           const std::vector<CallDigest>& plain, const host::TracePart& stopped) {
  std::size_t p = 0;
  for (std::size_t i = 0; i < stopped.calls.size(); ++i) {
    const host::RecordedCall& call = stopped.calls[i];
    if (!Compared(call)) continue;
    if (p == plain.size())
      return stopped.label + ": uninterrupted ends after " + std::to_string(plain.size()) +
             " calls compared; stopped goes on (its call " + std::to_string(i) + ") " +
             CallText(call);
    if (plain[p].hash != CallHash(call))
      return stopped.label + ", call " + std::to_string(plain[p].index) + ": uninterrupted " +
             PlainCallText(input, part_index, plain[p].index) + "; stopped (its call " +
             std::to_string(i) + ") " + CallText(call);
    ++p;
  }
  if (p == plain.size()) return {};
  return stopped.label + ", call " + std::to_string(plain[p].index) + ": uninterrupted " +
         PlainCallText(input, part_index, plain[p].index) + "; stopped ends after " +
         std::to_string(p) + " calls compared";
}

std::string ResumeDifference(const Input& input, const PlainDigest& plain,
                             const host::ProtocolResult& stopped) {
  if (!plain.errors.empty())
    return "uninterrupted run: " + std::to_string(plain.errors.size()) +
           " protocol error(s), first: " + Clip(plain.errors.front());
  if (std::string e = FirstError("stopped", stopped); !e.empty()) return e;
  if (plain.open_code != stopped.open_code)
    return "open answered " + std::to_string(plain.open_code) + " uninterrupted, " +
           std::to_string(stopped.open_code) + " stopped";
  if (plain.aborted != stopped.recorder.aborted ||
      plain.abort_reason != stopped.recorder.abort_reason)
    return std::string("abort: uninterrupted ") +
           (plain.aborted ? "reason " + std::to_string(plain.abort_reason) : "none") +
           ", stopped " +
           (stopped.recorder.aborted ? "reason " + std::to_string(stopped.recorder.abort_reason)
                                     : "none");
  if (stopped.saves != stopped.restores)
    return std::to_string(stopped.saves) + " positions saved but " +
           std::to_string(stopped.restores) + " restored";
  const auto& parts = stopped.recorder.parts;
  for (std::size_t i = 0; i < std::min(plain.parts.size(), parts.size()); ++i)
    if (std::string d = PartDifference(input, i, plain.parts[i], parts[i]); !d.empty()) return d;
  if (plain.parts.size() != parts.size())
    return std::to_string(plain.parts.size() - 1) + " sections uninterrupted, " +
           std::to_string(parts.size() - 1) + " stopped";
  for (std::size_t i = 0; i < plain.sections.size() && i < stopped.sections.size(); ++i) {
    const host::SectionResult& x = plain.sections[i];
    const host::SectionResult& y = stopped.sections[i];
    if (x.section_code != y.section_code || x.tell_code != y.tell_code || x.ended != y.ended ||
        x.last_read != y.last_read)
      return plain.labels[i + 1] + " results: uninterrupted section " +
             std::to_string(x.section_code) + " tell " + std::to_string(x.tell_code) +
             " last read " + std::to_string(x.last_read) + ", stopped section " +
             std::to_string(y.section_code) + " tell " + std::to_string(y.tell_code) +
             " last read " + std::to_string(y.last_read);
  }
  return {};
}

struct ResumeCounts {
  std::size_t files = 0;
  uint64_t stops = 0;
  std::size_t sparse = 0;          // files stopped at every kSparseStopEvery-th checkpoint only
  std::size_t left = 0;            // files left to the release build
  std::size_t pictures = 0;        // pictures the uninterrupted runs read
  uint64_t picture_stops = 0;      // stops at which the stopped runs read them
  std::size_t chart_sections = 0;  // chart sections of the uninterrupted runs
  uint64_t chart_stops = 0;        // stops of the stopped runs at a chart record (checkpoint 10)
};

// Checkpoints of `kind` the host answered with a stop.
uint64_t StopsAt(const host::ProtocolResult& result, uint32_t kind) {
  uint64_t n = 0;
  for (const host::TracePart& part : result.recorder.parts)
    for (const host::RecordedCall& call : part.calls)
      if (call.id == kSoCheckpoint && call.words[0] == kind && call.answer == 1) ++n;
  return n;
}

void CheckResume(const Input& input, Failures* failures, ResumeCounts* counts) {
  PictureReads plain_pictures;
  std::unique_ptr<host::ProtocolResult> first =
      RunInput(input, FirstRunScript(), host::ProtocolOptions{}, &plain_pictures);
  // Every chart section of the run is one whole chart (host/trace_view_chart.h).
  const auto& parts = first->recorder.parts;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    host::ViewChart chart;
    for (const host::RecordedCall& call : parts[i].calls) host::ViewChartStep(call, &chart);
    host::ViewChartFinish(&chart);
    if (chart.present && !chart.problem.empty())
      Fail(failures, input, parts[i].label + ": the chart is not whole: " + chart.problem);
    if (chart.present) ++counts->chart_sections;
  }
  if (LeftToRelease(*first)) {
    ++counts->left;
    return;
  }
  const PlainDigest plain = Digest(*first);
  first.reset();
  const bool sparse = kSanitizedBuild && plain.counted > kManyPositions;
  host::Script script = PlainScript();
  script.checkpoints.push_back(
      host::CheckpointRule{kCheckpointCounted, sparse ? kSparseStopEvery : 1, 1});
  script.checkpoints.push_back(host::CheckpointRule{kCheckpointChart, 1, 1});
  host::ProtocolOptions options;
  options.save_at_stops = options.restore_at_stops = options.scramble_before_restore = true;
  PictureReads pictures;
  pictures.expected = &plain_pictures.read;
  const std::unique_ptr<host::ProtocolResult> stopped =
      RunInput(input, script, options, &pictures, true);
  ++counts->files;
  counts->stops += stopped->restores;
  counts->pictures += plain_pictures.read.size();
  counts->picture_stops += pictures.stops_read;
  counts->chart_stops += StopsAt(*stopped, kCheckpointChart);
  if (sparse) ++counts->sparse;
  if (std::string d = ResumeDifference(input, plain, *stopped); !d.empty())
    Fail(failures, input, d);
  if (!pictures.problems.empty())
    Fail(failures, input,
         std::to_string(pictures.problems.size()) +
             " picture reads differ, first: " + pictures.problems.front());
  // BIFF8 pictures (those with a BLIP length) come with a SoEmbeddedPicture.
  const bool blips = std::any_of(plain_pictures.read.begin(), plain_pictures.read.end(),
                                 [](const auto& entry) { return entry.first.second != 0; });
  if (blips && !pictures.inside_read)
    Fail(failures, input, "no picture was read from inside SoEmbeddedPicture");
}

// ---------------------------------------------------------------------------
// Window equivalence

struct Window {
  uint16_t first;
  uint16_t last;
};
// The full window again first: a run that does not repeat itself shows
// there. Sanitized builds leave that repeat to the release build.
constexpr Window kWindows[] = {{0, 255}, {0, 0}, {3, 7}, {200, 255}};
constexpr std::size_t kFirstWindow = kSanitizedBuild ? 1 : 0;

std::vector<SectionGrid> Grids(const host::ProtocolResult& result, uint16_t first_column) {
  std::vector<SectionGrid> grids;
  const auto& parts = result.recorder.parts;
  for (std::size_t i = 1; i < parts.size(); ++i)
    grids.push_back(testing_support::GridBuild(parts[i].calls, first_column));
  return grids;
}

std::string Where(std::size_t section, uint32_t row, uint32_t column) {
  return "section " + std::to_string(section + 1) + " row " + std::to_string(row) + " column " +
         std::to_string(column);
}

bool Before(const GridPosition& a, const GridPosition& b) {
  return a.row < b.row || (a.row == b.row && a.column < b.column);
}

// The first difference between the full run's grid, restricted to the
// window, and the window run's grid of one section, or empty.
std::string SectionDifference(std::size_t section, const SectionGrid& full,
                              const SectionGrid& narrow, const Window& window) {
  for (const GridPosition& p : narrow.positions)
    if (p.column < window.first || p.column > window.last)
      return Where(section, p.row, p.column) + ": outside the window: " + Clip(GridText(narrow, p));
  auto inside = [&](const GridPosition& p) {
    return p.column >= window.first && p.column <= window.last;
  };
  std::size_t i = 0;
  std::size_t j = 0;
  for (;;) {
    while (i < full.positions.size() && !inside(full.positions[i])) ++i;
    const bool full_left = i < full.positions.size();
    const bool narrow_left = j < narrow.positions.size();
    if (!full_left && !narrow_left) break;
    if (!narrow_left || (full_left && Before(full.positions[i], narrow.positions[j]))) {
      const GridPosition& p = full.positions[i];
      return Where(section, p.row, p.column) + ": all columns " + Clip(GridText(full, p)) +
             "; window nothing";
    }
    if (!full_left || Before(narrow.positions[j], full.positions[i])) {
      const GridPosition& p = narrow.positions[j];
      return Where(section, p.row, p.column) + ": all columns nothing; window " +
             Clip(GridText(narrow, p));
    }
    const std::string& a = GridText(full, full.positions[i]);
    const std::string& b = GridText(narrow, narrow.positions[j]);
    if (a != b)
      return Where(section, full.positions[i].row, full.positions[i].column) + ": all columns " +
             Clip(a) + "; window " + Clip(b);
    ++i;
    ++j;
  }
  const std::size_t rows = std::min(full.row_heights.size(), narrow.row_heights.size());
  for (std::size_t r = 0; r < rows; ++r)
    if (full.row_heights[r] != narrow.row_heights[r])
      return "section " + std::to_string(section + 1) + " row " + std::to_string(r) +
             " ends with height " + std::to_string(full.row_heights[r]) + " for all columns, " +
             std::to_string(narrow.row_heights[r]) + " for the window";
  return {};
}

std::string WindowDifference(const std::vector<SectionGrid>& full,
                             const std::vector<SectionGrid>& narrow, const Window& window) {
  const SectionGrid none;
  for (std::size_t s = 0; s < std::max(full.size(), narrow.size()); ++s) {
    const SectionGrid& a = s < full.size() ? full[s] : none;
    const SectionGrid& b = s < narrow.size() ? narrow[s] : none;
    if (std::string d = SectionDifference(s, a, b, window); !d.empty()) return d;
  }
  return {};
}

struct WindowCounts {
  std::size_t files = 0;
  std::size_t chart_sections = 0;  // chart sections compared in every window
  std::size_t left = 0;            // files left to the release build
  std::size_t ole_size = 0;        // embedded workbooks, not compared
};

// An embedded workbook (its globals hold an OLESIZE record) shows its active
// sheet over the OLESIZE range, and that range widens the host's window: a
// host receives the range's columns whatever it asked for, so there is no
// narrower window to compare.
bool ShowsTheOleSizeRange(const Input& input) {
  Bytes bytes = input.bytes;
  if (!input.path.empty()) {
    std::ifstream file(input.path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  testing_support::FilterRun run(std::move(bytes));
  return run.Open(input.file_id) == 0 && run.proc->Work.OleSizeRangeMode != 0;
}

// The drawing-object calls of each section: routine, words and the bytes
// of the records they carry.
std::vector<std::vector<std::string>> ObjectCalls(const host::ProtocolResult& result) {
  std::vector<std::vector<std::string>> sections;
  const auto& parts = result.recorder.parts;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::vector<std::string> calls;
    bool inside = false;  // within an object's tag: its description and a picture's attributes
    for (const host::RecordedCall& call : parts[i].calls) {
      const bool tag =
          (call.id == kSoOpenTag || call.id == kSoCloseTag) && call.words[0] == kDrawingObjectTag;
      if (tag) inside = call.id == kSoOpenTag;
      if (!tag && !inside && call.id != kSoPlaceObject) continue;
      std::string text = std::to_string(call.id);
      for (uint8_t w = 0; w < call.word_count; ++w) text += " " + std::to_string(call.words[w]);
      text += " |";
      for (uint8_t byte : call.value) text += " " + std::to_string(byte);
      calls.push_back(text);
    }
    sections.push_back(calls);
  }
  return sections;
}

// One call of a chart section: what the comparison weighs and what a
// report shows.
struct ChartCall {
  uint64_t hash = 0;
  std::string text;
};

// The calls of each section that is a chart (SoSetSectionAttr 8 came), but
// SoQueryHost; a section of cells gives an empty list.
std::vector<std::vector<ChartCall>> ChartCalls(const host::ProtocolResult& result) {
  std::vector<std::vector<ChartCall>> sections;
  const auto& parts = result.recorder.parts;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::vector<ChartCall>& calls = sections.emplace_back();
    host::ViewChart chart;
    for (const host::RecordedCall& call : parts[i].calls) host::ViewChartStep(call, &chart);
    if (!chart.present) continue;
    for (const host::RecordedCall& call : parts[i].calls)
      if (Compared(call)) calls.push_back(ChartCall{CallHash(call), CallText(call)});
  }
  return sections;
}

std::size_t ChartSectionCount(const std::vector<std::vector<ChartCall>>& sections) {
  return static_cast<std::size_t>(std::count_if(sections.begin(), sections.end(),
                                                [](const auto& calls) { return !calls.empty(); }));
}

// The first difference between the chart sections of two runs, or empty.
std::string ChartDifference(const std::vector<std::vector<ChartCall>>& full,
                            const std::vector<std::vector<ChartCall>>& narrow) {
  if (ChartSectionCount(full) != ChartSectionCount(narrow))
    return std::to_string(ChartSectionCount(full)) + " chart sections in columns 0-255, " +
           std::to_string(ChartSectionCount(narrow)) + " in the window";
  for (std::size_t s = 0; s < std::min(full.size(), narrow.size()); ++s) {
    const auto& a = full[s];
    const auto& b = narrow[s];
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
      if (i >= a.size() || i >= b.size() || a[i].hash != b[i].hash)
        return "chart section " + std::to_string(s + 1) + ", call " + std::to_string(i) +
               ": columns 0-255 " + (i < a.size() ? a[i].text : std::string("nothing")) +
               "; window " + (i < b.size() ? b[i].text : std::string("nothing"));
  }
  return {};
}

void CheckWindows(const Input& input, Failures* failures, WindowCounts* counts) {
  std::vector<SectionGrid> full;
  std::vector<std::vector<std::string>> full_objects;
  std::vector<std::vector<ChartCall>> full_charts;
  PictureReads full_pictures;
  {
    std::unique_ptr<host::ProtocolResult> run =
        RunInput(input, FirstRunScript(), host::ProtocolOptions{}, &full_pictures);
    if (LeftToRelease(*run)) {
      ++counts->left;
      return;
    }
    if (std::string e = FirstError("columns 0-255", *run); !e.empty()) Fail(failures, input, e);
    full = Grids(*run, 0);
    full_objects = ObjectCalls(*run);
    full_charts = ChartCalls(*run);
  }
  if (ShowsTheOleSizeRange(input)) {
    ++counts->ole_size;
    return;
  }
  ++counts->files;
  counts->chart_sections += ChartSectionCount(full_charts);
  for (std::size_t w = kFirstWindow; w < std::size(kWindows); ++w) {
    const Window& window = kWindows[w];
    const std::string name = std::to_string(window.first) + "-" + std::to_string(window.last);
    PictureReads pictures;
    std::unique_ptr<host::ProtocolResult> run = RunInput(
        input, WindowScript(window.first, window.last), host::ProtocolOptions{}, &pictures);
    if (std::string e = FirstError(("columns " + name).c_str(), *run); !e.empty()) {
      Fail(failures, input, e);
      continue;
    }
    const std::vector<SectionGrid> narrow = Grids(*run, window.first);
    if (ObjectCalls(*run) != full_objects)
      Fail(failures, input, "columns " + name + ": the drawing objects differ");
    if (std::string d = ChartDifference(full_charts, ChartCalls(*run)); !d.empty())
      Fail(failures, input, "columns " + name + ": " + d);
    if (pictures.read != full_pictures.read)
      Fail(failures, input,
           "columns " + name + ": " + std::to_string(pictures.read.size()) +
               " pictures read whole, " + std::to_string(full_pictures.read.size()) +
               " in columns 0-255, or their bytes differ");
    run.reset();
    if (std::string d = WindowDifference(full, narrow, window); !d.empty())
      Fail(failures, input, "columns " + name + ": " + d);
  }
}

// ---------------------------------------------------------------------------
// Tests

bool CorpusPresent(fs::path* root) {
  *root = fs::path(XL_CORPUS_DIR);
  std::error_code ec;
  return fs::is_directory(*root, ec);
}

// The premise of the comparison: between the save and the copy back, every
// byte of both regions is the pattern, and the copy back restores them.
TEST(ResumeEquivalence, TheScrambleOverwritesBothRegionsUntilTheSavedCopyGoesBack) {
  const host::EntryTable table = FilterTable();
  XlProc* proc = VwAllocProc();
  ASSERT_NE(proc, nullptr);
  std::memset(proc, 0, sizeof(XlProc));
  proc->Data.GridRow = 41;
  proc->SectionData.PaperWidth = 3;
  std::vector<std::string> errors;
  host::SavedPosition saved;
  ASSERT_TRUE(host::ProtocolSave(table, proc, &saved, &errors));
  ASSERT_TRUE(host::ProtocolScramble(table, proc, saved, &errors));
  auto scrambled = [](const void* region, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(region);
    return std::all_of(bytes, bytes + size, [](uint8_t b) { return b == host::kProtocolScramble; });
  };
  EXPECT_TRUE(scrambled(&proc->Data, sizeof proc->Data));
  EXPECT_TRUE(scrambled(&proc->SectionData, sizeof proc->SectionData));
  ASSERT_TRUE(host::ProtocolRestore(table, proc, &saved, &errors));
  EXPECT_EQ(std::memcmp(&proc->Data, saved.data.data(), saved.data.size()), 0);
  EXPECT_EQ(std::memcmp(&proc->SectionData, saved.section_data.data(), saved.section_data.size()),
            0);
  EXPECT_EQ(proc->Data.GridRow, 41u);
  EXPECT_TRUE(errors.empty()) << errors.front();
  VwFreeProc(proc);
}

TEST(ResumeEquivalence, HandBuiltWorkbooksStoppedEverywhereSendTheSameCalls) {
  Failures failures;
  std::size_t pictures = 0;
  for (const Input& input : HandBuiltInputs()) {
    ResumeCounts counts;
    CheckResume(input, &failures, &counts);
    // Every hand-built input has cells or chart records, so its stopped run
    // really stopped; one with charts stopped inside them too.
    EXPECT_GT(counts.stops, 0u) << input.name;
    if (counts.chart_sections > 0) {
      EXPECT_GT(counts.chart_stops, 0u) << input.name;
    }
    // A chart's picture fills are read at the stops like the sheets' pictures.
    if (input.name.find("chart picture fills") != std::string::npos) {
      EXPECT_GT(counts.pictures, 0u) << input.name;
    }
    pictures += counts.pictures;
  }
  // The drawing workbooks' pictures were read, so their reads were compared.
  EXPECT_GT(pictures, 0u);
  EXPECT_EQ(failures.count, 0u) << Summary(failures);
}

TEST(ResumeEquivalence, CorpusFilesStoppedEverywhereSendTheSameCalls) {
  fs::path root;
  if (!CorpusPresent(&root)) GTEST_SKIP() << "no corpus at " << root;
  std::size_t unrecognised = 0;
  const std::vector<Input> inputs = CorpusInputs(root, &unrecognised);
  Failures failures;
  ResumeCounts counts;
  for (const Input& input : inputs) CheckResume(input, &failures, &counts);
  RecordProperty("files", static_cast<int>(counts.files));
  RecordProperty("unrecognised", static_cast<int>(unrecognised));
  RecordProperty("stops", std::to_string(counts.stops));
  RecordProperty("pictures", static_cast<int>(counts.pictures));
  RecordProperty("picture_stops", std::to_string(counts.picture_stops));
  RecordProperty("chart_sections", static_cast<int>(counts.chart_sections));
  RecordProperty("chart_stops", std::to_string(counts.chart_stops));
  RecordProperty("sparse", static_cast<int>(counts.sparse));
  RecordProperty("left_to_release", static_cast<int>(counts.left));
  // The corpus holds chart sheets and embedded charts: their sections were
  // stopped at chart records, not only at cells.
  EXPECT_GT(counts.chart_stops, 0u);
  EXPECT_EQ(failures.count, 0u) << Summary(failures);
}

TEST(WindowEquivalence, HandBuiltWorkbooksShowTheSameCellsInEveryWindow) {
  Failures failures;
  WindowCounts counts;
  for (const Input& input : HandBuiltInputs()) CheckWindows(input, &failures, &counts);
  EXPECT_EQ(counts.files, HandBuiltInputs().size());
  // The chart inputs and the drawing workbooks' embedded charts.
  EXPECT_GT(counts.chart_sections, ChartInputs().size());
  EXPECT_EQ(failures.count, 0u) << Summary(failures);
}

TEST(WindowEquivalence, CorpusFilesShowTheSameCellsInEveryWindow) {
  fs::path root;
  if (!CorpusPresent(&root)) GTEST_SKIP() << "no corpus at " << root;
  std::size_t unrecognised = 0;
  const std::vector<Input> inputs = CorpusInputs(root, &unrecognised);
  Failures failures;
  WindowCounts counts;
  for (const Input& input : inputs) CheckWindows(input, &failures, &counts);
  RecordProperty("files", static_cast<int>(counts.files));
  RecordProperty("unrecognised", static_cast<int>(unrecognised));
  RecordProperty("left_to_release", static_cast<int>(counts.left));
  RecordProperty("ole_size_range", static_cast<int>(counts.ole_size));
  RecordProperty("chart_sections", static_cast<int>(counts.chart_sections));
  EXPECT_GT(counts.chart_sections, 0u);
  EXPECT_EQ(failures.count, 0u) << Summary(failures);
}

}  // namespace
