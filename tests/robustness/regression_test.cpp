// Inputs the mutation sweep (host/sweep/mutation_sweep.cpp) made from corpus
// files, kept in tests/robustness/fixtures/ with a note beside each on what
// it exercises. Each runs through the protocol driver in-process as the
// sweep runs it: with the file type it was found with, and with every other
// type a host may name, since a host can pass any of them. Each run must end
// cleanly: the open refused with one of the filter's codes, or every section
// ended or aborted, with no protocol error and no driver bound reached (the
// fixtures are small). Under the sanitizers a bad read ends the test binary.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "filter/frame/entry_points.h"
#include "host/sweep/sweep_run.h"

namespace {

struct Fixture {
  const char* name;  // under tests/robustness/fixtures/
  uint16_t file_type;
  int32_t open_code;  // as its own type: the open's answer
  bool aborted;       // and whether a section was aborted
};

constexpr Fixture kFixtures[] = {
    {"biff2_flip1.xls", 1405, 0, false},         // a cell record's length cut short
    {"biff4_flip3.xls", 1419, 0, false},         // a cell record's length past the end of the file
    {"biff3_cut_formula.xls", 1415, 0, false},   // a cut cell record far down the sheet
    {"biff5_cut768.xls", 1424, -3, false},       // a compound file cut inside its first sector
    {"biff5_flip1.xls", 1424, -3, false},        // a sheet record's length past the end: no cells
    {"biff8_flip1.xls", 1438, -3, false},        // record headers ahead of the sheet list
    {"biff8_chart_points.xls", 1438, 0, false},  // a series declaring 65,535 values
    {"biff8_chart_sheet_offset.xls", 1438, 0, false},  // a sheet offset between records
};

constexpr uint16_t kFileTypes[] = {1405, 1415, 1419, 1424, 1436, 1437, 1529,
                                   1530, 1531, 1438, 1446, 1448, 1451};

std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::ifstream in(std::string(XL_SOURCE_DIR) + "/tests/robustness/fixtures/" + name,
                   std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string Outcome(const host::SweepRunResult& r) {
  std::string text = "open " + std::to_string(r.open_code) + (r.aborted ? ", aborted" : "") + ", " +
                     std::to_string(r.sections) + " sections";
  for (const std::string& p : r.problems) text += "; " + p;
  return text;
}

void ExpectCleanEnds(const Fixture& fixture) {
  const std::vector<uint8_t> bytes = ReadFixture(fixture.name);
  ASSERT_FALSE(bytes.empty()) << fixture.name << " is missing";
  std::vector<std::string> errors;
  host::EntryTable table;
  ASSERT_TRUE(host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors));
  host::SweepRunResult own;
  host::SweepRun(table, bytes, fixture.file_type, &own);
  EXPECT_TRUE(own.problems.empty())
      << fixture.name << " as " << fixture.file_type << ": " << Outcome(own);
  // The open answers as listed, and a read aborts only where listed.
  EXPECT_EQ(own.open_code, fixture.open_code) << fixture.name << ": " << Outcome(own);
  EXPECT_EQ(own.aborted, fixture.aborted) << fixture.name << ": " << Outcome(own);
  for (uint16_t type : kFileTypes) {
    host::SweepRunResult other;
    host::SweepRun(table, bytes, type, &other);
    EXPECT_TRUE(other.problems.empty()) << fixture.name << " as " << type << ": " << Outcome(other);
  }
}

TEST(RobustnessRegression, SweepFindingsEndCleanlyUnderEveryFileType) {
  for (const Fixture& fixture : kFixtures) ExpectCleanEnds(fixture);
}

}  // namespace
