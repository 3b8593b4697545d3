// The record layout of a worksheet stream whose BOF (id 0x0809) has no
// version word that names it: judged from the BOF's length and from records
// that parse only one way, so that such a stream reads as the same records
// behind a BOF that names their layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/filter_run.h"
#include "tests/support/grid_run.h"

namespace {

using namespace grid_run;
using fixture::Biff;
using fixture::BofType;
using fixture::Cat;
using fixture::Records;
using fixture::U16;
using testing_support::FilterRun;

// A worksheet BOF of id 0x0809 and version word 0, cut to a BIFF3/BIFF4
// BOF's 6 bytes.
fixture::Record ShortUnversionedBof() {
  return fixture::rec(0x0809, Cat({U16(0), U16(0x0010), U16(0)}));
}

struct LayoutCase {
  const char* name;
  fixture::Record bof;  // the unversioned BOF
  Records body;
  Biff layout;  // the version whose own BOF must read the body the same
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class BofLayoutTest : public testing::TestWithParam<LayoutCase> {};

std::vector<std::string> Read(const Records& records, uint16_t file_id) {
  FilterRun run(fixture::Stream(records), Window(0, 255));
  Drive drive;
  drive.file_id = file_id;
  drive.with_chars = true;
  return RunFile(run, drive);
}

TEST_P(BofLayoutTest, ReadsAsTheLayoutItsRecordsHave) {
  const LayoutCase& c = GetParam();
  Records unversioned{c.bof};
  unversioned.insert(unversioned.end(), c.body.begin(), c.body.end());
  unversioned.push_back(fixture::Eof());
  const std::vector<std::string> want =
      Read(fixture::Substream(c.layout, BofType::kWorksheet, c.body),
           testing_support::FileIdOf(c.layout));
  ASSERT_FALSE(want.empty());
  // A host names a stream that begins with 0x0809 a BIFF8 one.
  EXPECT_EQ(Read(unversioned, 1438), want);
}

// BIFF2 NUMBER: row, column, 3 attribute bytes, the value.
fixture::Record Number2(uint16_t row, uint16_t col, double value) {
  return fixture::rec(0x0003, Cat({U16(row), U16(col), fixture::Fill(3), fixture::F64(value)}));
}

INSTANTIATE_TEST_SUITE_P(
    Streams, BofLayoutTest,
    testing::Values(
        // 10-byte DIMENSIONS, 8-bit LABEL without an option byte, a BIFF2
        // cell: read as BIFF8 the label loses its first letter and the
        // extent its rows.
        LayoutCase{"short_bof_older_records",
                   ShortUnversionedBof(),
                   {fixture::Dimensions(Biff::k4, 0, 2, 0, 2), fixture::Label5(0, 0, 15, "BIFF"),
                    fixture::Number(0, 1, 15, 2.5), Number2(1, 0, 7.0)},
                   Biff::k4},
        // A 14-byte DIMENSIONS parses only in the BIFF8 layout.
        LayoutCase{"short_bof_biff8_records",
                   ShortUnversionedBof(),
                   {fixture::Dimensions(Biff::k8, 0, 2, 0, 2), fixture::Label8(0, 0, 15, "BIFF"),
                    fixture::Number(1, 1, 15, 2.5)},
                   Biff::k8},
        // A BOF of BIFF8's 16 bytes stays BIFF8 whatever its version word.
        LayoutCase{"full_bof_biff8_records",
                   fixture::Bof(Biff::k8, BofType::kWorksheet, 0),
                   {fixture::Dimensions(Biff::k8, 0, 2, 0, 2), fixture::Label8(0, 0, 15, "BIFF"),
                    fixture::Number(1, 1, 15, 2.5)},
                   Biff::k8}),
    [](const testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

}  // namespace
