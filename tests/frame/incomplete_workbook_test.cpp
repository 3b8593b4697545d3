// Workbooks that are not whole: a record id no record has, a file cut short
// inside its last sheet, a BOUNDSHEET offset that misses its sheet's BOF. The sheets
// that are there must arrive as a whole workbook of just those sheets
// delivers them; only damage the filter cannot step over refuses the file.
//
// Each case runs a damaged stream and an intact reference workbook through
// the recording host (tests/support/grid_run.h) and compares the content
// reads section by section.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/filter_run.h"
#include "tests/support/grid_run.h"

namespace {

using namespace grid_run;
using fixture::Bytes;
using fixture::Fill;
using fixture::Records;
using testing_support::FilterRun;

// An id of 0x8000 or above with a 6-byte payload.
fixture::Record HighId() { return fixture::rec(0x9123, Fill(6, 0x5A)); }

// The index of sheet `sheet`'s BOUNDSHEET among Workbook8's records: BOF,
// the globals, the BOUNDSHEETs, EOF, then each sheet's BOF, body and EOF.
std::size_t BoundSheetIndex(std::size_t sheet, std::size_t globals) { return 1 + globals + sheet; }

void PutU32(Bytes* bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

struct DamageCase {
  const char* name;
  std::vector<Records> sheets;
  Records globals;
  // Turns the laid stream of `sheets` into the damaged one.
  std::function<void(const fixture::Laid&, Bytes*)> damage;
  std::vector<Records> reference;  // the intact workbook that reads the same
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class IncompleteWorkbookTest : public testing::TestWithParam<DamageCase> {};

TEST_P(IncompleteWorkbookTest, ReadsAsTheSheetsItHolds) {
  const DamageCase& c = GetParam();
  const fixture::Laid laid = fixture::Lay(fixture::Workbook8(c.sheets, c.globals));
  Bytes damaged = laid.bytes;
  c.damage(laid, &damaged);
  FilterRun run(damaged, Window(0, 255));
  const std::vector<std::string> got = RunFile(run);
  FilterRun reference(Book(c.reference, c.globals), Window(0, 255));
  const std::vector<std::string> want = RunFile(reference);
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(got, want);
  EXPECT_FALSE(run.rec.aborted);
}

const Records kA = {RkAt(0, 0, 1), RkAt(0, 1, 2)};
const Records kB = {RkAt(0, 0, 3), RkAt(1, 0, 4)};

// Cuts the stream `from_end` bytes before its end: the last sheet's EOF and
// what else the count takes.
std::function<void(const fixture::Laid&, Bytes*)> CutEnd(std::size_t from_end) {
  return
      [from_end](const fixture::Laid&, Bytes* bytes) { bytes->resize(bytes->size() - from_end); };
}

// Points BOUNDSHEET `sheet` at `offset` (or its own BOF + `offset` when relative).
std::function<void(const fixture::Laid&, Bytes*)> MoveSheet(std::size_t sheet, uint32_t offset,
                                                            bool relative) {
  return [=](const fixture::Laid& laid, Bytes* bytes) {
    const uint32_t to = relative ? laid.sheet_bofs[sheet] + offset : offset;
    PutU32(bytes, laid.offsets[BoundSheetIndex(sheet, 0)] + 4, to);
  };
}

// Moves each BOUNDSHEET's position by its shift from its own BOF.
std::function<void(const fixture::Laid&, Bytes*)> ShiftSheets(std::vector<int32_t> shifts) {
  return [=](const fixture::Laid& laid, Bytes* bytes) {
    for (std::size_t sheet = 0; sheet < shifts.size(); ++sheet) {
      PutU32(bytes, laid.offsets[BoundSheetIndex(sheet, 0)] + 4,
             static_cast<uint32_t>(static_cast<int64_t>(laid.sheet_bofs[sheet]) + shifts[sheet]));
    }
  };
}

// Points the two BOUNDSHEETs at each other's sheet.
void SwapSheets(const fixture::Laid& laid, Bytes* bytes) {
  PutU32(bytes, laid.offsets[BoundSheetIndex(0, 0)] + 4, laid.sheet_bofs[1]);
  PutU32(bytes, laid.offsets[BoundSheetIndex(1, 0)] + 4, laid.sheet_bofs[0]);
}

// Ends the stream where the second sheet's substream should begin.
void DropSecondSheet(const fixture::Laid& laid, Bytes* bytes) { bytes->resize(laid.sheet_bofs[1]); }

void Intact(const fixture::Laid&, Bytes*) {}

// A worksheet holding an embedded chart's substream: a BOF nested in it.
const Records kAWithChart = fixture::Join(
    {{kA[0]}, fixture::Substream(fixture::Biff::k8, fixture::BofType::kChart, {}), {kA[1]}});

INSTANTIATE_TEST_SUITE_P(
    Streams, IncompleteWorkbookTest,
    testing::Values(
        // No record has an id of 0x8000 or above; one whose length stays
        // within the stream is passed over like any unknown record.
        DamageCase{"high_id_in_a_sheet", {{kA[0], HighId(), kA[1]}, kB}, {}, Intact, {kA, kB}},
        DamageCase{"high_id_in_the_globals", {kA, kB}, {HighId()}, Intact, {kA, kB}},
        // The file ends where the last sheet's EOF should be, or inside its
        // last cell (a 14-byte RK cut after 6 bytes): the sheets before it
        // arrive whole, the cut one with the cells it holds.
        DamageCase{"last_eof_missing", {kA, kB}, {}, CutEnd(4), {kA, kB}},
        DamageCase{"cut_inside_the_last_cell", {kA, kB}, {}, CutEnd(4 + 8), {kA, {kB[0]}}},
        DamageCase{"cut_after_the_last_bof", {kA, kB}, {}, CutEnd(4 + 2 * 14), {kA}},
        // A BOUNDSHEET position that leads to no BOF gives way to the
        // sheet's place in the stream: the n-th substream after the globals
        // (an embedded chart's nested BOF does not count). A position that
        // leads to a BOF is taken as given, even out of stream order.
        DamageCase{
            "position_past_the_data", {kA, kB}, {}, MoveSheet(0, 0x00FFFF00, false), {kA, kB}},
        DamageCase{"position_inside_its_sheet", {kA, kB}, {}, ShiftSheets({20}), {kA, kB}},
        DamageCase{"position_on_the_globals_eof", {kA, kB}, {}, ShiftSheets({-2}), {kA, kB}},
        DamageCase{"both_positions_short", {kA, kB}, {}, ShiftSheets({-2, -2}), {kA, kB}},
        DamageCase{"position_after_an_embedded_chart",
                   {kAWithChart, kB},
                   {},
                   ShiftSheets({0, -2}),
                   {kAWithChart, kB}},
        DamageCase{"positions_swapped", {kA, kB}, {}, SwapSheets, {kB, kA}},
        // A sheet the stream holds no substream for is passed by.
        DamageCase{"position_and_substream_missing", {kA, kB}, {}, DropSecondSheet, {kA}}),
    [](const testing::TestParamInfo<DamageCase>& param) { return std::string(param.param.name); });

// What is refused: a record of an id no record has that runs past the end of
// the stream, and globals cut short.
TEST(IncompleteWorkbookTest, DamageThatCannotBeSteppedOverRefusesTheFile) {
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t result;
  };
  Bytes overlong = Book({kA, kB});
  const Bytes header = fixture::Header(0x9123, 0x0400);
  overlong.insert(overlong.end() - 4, header.begin(), header.end());

  // The stream ends inside the globals, before their EOF: the BOUNDSHEETs
  // point past the data.
  const fixture::Laid book = fixture::Lay(fixture::Workbook8({kA, kB}));
  const Bytes globals_cut(book.bytes.begin(), book.bytes.begin() + book.offsets[3]);
  for (const Case& c :
       {Case{"high_id_past_the_end", overlong, -2}, Case{"globals_cut", globals_cut, -3}}) {
    FilterRun run(c.bytes);
    EXPECT_EQ(run.Open(1438), c.result) << c.name;
  }
}

// A workbook of more sheets than the 1024 the directory once held: every
// sheet arrives, each with its own cell, and the file ends after the last.
TEST(ManySheetsTest, EverySheetArrives) {
  constexpr int kSheets = 1100;
  std::vector<Records> sheets;
  for (int i = 0; i < kSheets; ++i) sheets.push_back({RkAt(0, 0, i)});
  FilterRun run(Book(sheets), Window(0, 255));
  Drive drive;
  drive.max_sections = kSheets + 1;
  const std::vector<std::string> got = RunFile(run, drive);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kSheets));
  for (int i = 0; i < kSheets; ++i) {
    const std::string end = i + 1 < kSheets ? "C3" : "C2";
    EXPECT_EQ(got[i], "Q0-255 V15 i" + std::to_string(i) + " R255 C4 " + end) << "sheet " << i;
  }
}

}  // namespace
