// The section palette: built-in palettes, PALETTE records of every shape, and
// index lookups.
#include "filter/format/palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter/frame/base/so_table.h"
#include "tests/support/test_instance.h"

namespace {

using testing_support::TestInstance;

// Collects what the palette code sends to the host. The instance holds a plain pointer to this
// object as its user value, so the object has to stay alive while palette functions run.
struct PaletteCalls {
  int opens = 0, closes = 0;
  std::vector<uint32_t> colors;  // 0xRRGGBB as sent
};

void OnOpen(SoUser user, SoUser) { ++static_cast<PaletteCalls*>(user)->opens; }
void OnClose(SoUser user, SoUser) { ++static_cast<PaletteCalls*>(user)->closes; }
void OnColor(uint32_t r, uint32_t g, uint32_t b, SoUser user, SoUser) {
  // Red goes in the high byte here, while PaletteColorWord keeps red in the low byte: a colour
  // sent as 0x8787FF is looked up as 0x02FF8787.
  static_cast<PaletteCalls*>(user)->colors.push_back(r << 16 | g << 8 | b);
}

// Has to run before the palette call under test, since the routines find their PaletteCalls only
// through the user value set here.
void Record(TestInstance& t, PaletteCalls* calls) {
  VwSetUser(calls, nullptr, t.proc);
  VwSetSoRtn(kSoOpenPalette, reinterpret_cast<SoRoutine>(&OnOpen), t.proc);
  VwSetSoRtn(kSoClosePalette, reinterpret_cast<SoRoutine>(&OnClose), t.proc);
  VwSetSoRtn(kSoPaletteColor, reinterpret_cast<SoRoutine>(&OnColor), t.proc);
}

// Some bytes, then a PALETTE record announcing `count` colours and holding
// `held` of them (colour i is R=i, G=2i, B=3i).
std::vector<uint8_t> PaletteFile(uint16_t count, uint16_t held, uint32_t* marker) {
  // The filler puts the record at offset 10, so its marker differs from zero and from the reader
  // position the tests set.
  std::vector<uint8_t> bytes(10, 0x55);
  *marker = static_cast<uint32_t>(bytes.size());
  // The length follows `held`, not `count`, so a record can announce more than it holds: count 10
  // with 2 held gives length 10.
  const uint16_t length = static_cast<uint16_t>(2 + 4 * held);
  // Record id, length and colour count, each written low byte first.
  for (uint16_t v : {uint16_t{0x0092}, length, count}) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  for (uint16_t i = 0; i < held; ++i) {
    // Four bytes per colour, the last one zero: colour 3 is 03 06 09 00.
    for (int k : {1, 2, 3, 0}) bytes.push_back(static_cast<uint8_t>(i * k));
  }
  return bytes;
}

TEST(PaletteTest, WorkbookWithoutPaletteAnnouncesTheChartPalette) {
  TestInstance t({});
  PaletteCalls calls;
  Record(t, &calls);
  t.proc->Work.BiffVersion = 6;
  t.proc->Data.PaletteMarker = xl::kPaletteMarkerWorkbook;
  xl::PutSectionPalette(t.proc);

  EXPECT_EQ(calls.opens, 1);
  EXPECT_EQ(calls.closes, 1);
  ASSERT_EQ(calls.colors.size(), 64u);
  EXPECT_EQ(calls.colors[24], 0x8787FFu);  // the host is told the chart palette
  EXPECT_EQ(t.proc->Work.PaletteCount, 64);
  // The top byte is 02 for built-in and fixed colours and 00 for colours read from the file.
  EXPECT_EQ(xl::PaletteColorWord(24, t.proc), 0x02FF9999u);  // cells use the workbook palette
  EXPECT_EQ(xl::PaletteColorWord(56, t.proc), 0x02963300u);
  EXPECT_EQ(t.proc->Data.LoadedPaletteMarker, xl::kPaletteMarkerWorkbook);
}

TEST(PaletteTest, EarlySheetsSeeEntries24And25AsBlackAndWhite) {
  TestInstance t({});
  PaletteCalls calls;
  Record(t, &calls);
  t.proc->Work.BiffVersion = 4;
  t.proc->Data.PaletteMarker = xl::kPaletteMarkerWorkbook;
  xl::PutSectionPalette(t.proc);
  EXPECT_EQ(xl::PaletteColorWord(24, t.proc), 0x02000000u);
  EXPECT_EQ(xl::PaletteColorWord(25, t.proc), 0x02FFFFFFu);
  // The substitution touches only the lookup table; the host still receives the chart colours.
  EXPECT_EQ(calls.colors[24], 0x8787FFu);
  EXPECT_EQ(calls.colors[25], 0x872C56u);

  // Chart files (0x20 and up) are not affected.
  t.proc->Work.BiffVersion = 0x40;
  t.proc->Data.PaletteMarker = xl::kPaletteMarkerChart;
  xl::PutSectionPalette(t.proc);
  EXPECT_EQ(xl::PaletteColorWord(24, t.proc), 0x02FF8787u);
  EXPECT_EQ(t.proc->Data.LoadedPaletteMarker, xl::kPaletteMarkerChart);
}

struct FileCase {
  const char* name;
  uint16_t count;
  uint16_t held;
  // count plus the 8 fixed colours, held at 0xFFFF, where a 16-bit sum would wrap to 7.
  uint16_t expected_count;  // PaletteCount
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class FilePaletteTest : public testing::TestWithParam<FileCase> {};

std::string CaseName(const testing::TestParamInfo<FileCase>& param) { return param.param.name; }

TEST_P(FilePaletteTest, FileColoursFollowTheEightFixedOnes) {
  const FileCase c = GetParam();
  uint32_t marker = 0;
  TestInstance t(PaletteFile(c.count, c.held, &marker));
  PaletteCalls calls;
  Record(t, &calls);
  t.proc->Work.BiffVersion = 6;
  t.proc->Data.PaletteMarker = marker;
  t.proc->Work.PaletteCount = c.count;
  // Offset 3 is neither the start nor the record, so the position check at the end shows that the
  // reader was put back.
  xl::MySeek(nullptr, 3, kBlockSeekSet, t.proc);
  xl::PutSectionPalette(t.proc);

  // Neither number may be exceeded: 3 announced with 5 held sends 3, 10 announced with 2 held
  // sends 2.
  const uint32_t held = std::min(c.count, c.held);
  ASSERT_EQ(calls.colors.size(), held + 8);
  for (uint32_t i = 0; i < held; ++i) EXPECT_EQ(calls.colors[i], i << 16 | 2 * i << 8 | 3 * i);
  // The sending order is the reverse of the table's: the host gets fixed colour 2 at held + 2, but
  // lookups find it at entry 2 and file colour i at entry 8 + i.
  EXPECT_EQ(calls.colors[held + 2], 0xFF0000u);  // fixed colours come last
  EXPECT_EQ(t.proc->Work.PaletteCount, c.expected_count);
  EXPECT_EQ(xl::PaletteColorWord(2, t.proc), 0x020000FFu);
  if (held > 3) {
    EXPECT_EQ(xl::PaletteColorWord(8 + 3, t.proc), 0x00090603u);
  }
  // Announced but missing colours are black, never uninitialised.
  for (uint32_t i = held; i < std::min<uint32_t>(c.count, 200); ++i) {
    // For "short" these are entries 10 to 17. The limit of 200 keeps the 0xFFFF case to 196
    // lookups.
    EXPECT_EQ(xl::PaletteColorWord(8 + i, t.proc), 0x02000000u) << i;
  }
  EXPECT_EQ(t.proc->Data.LoadedPaletteMarker, marker);
  EXPECT_EQ(xl::MyTell(nullptr, t.proc), 3u) << "the reader position is kept";
}

INSTANTIATE_TEST_SUITE_P(Records, FilePaletteTest,
                         testing::Values(FileCase{"full56", 56, 56, 64},
                                         FileCase{"short", 10, 2, 18}, FileCase{"empty", 1, 0, 9},
                                         FileCase{"longer_than_count", 3, 5, 11},
                                         FileCase{"huge_count", 0xFFFF, 4, 0xFFFF}),
                         CaseName);

TEST(PaletteTest, LookupsPastTheTableWrapAndAvoidEntryOne) {
  TestInstance t({});
  t.proc->Work.BiffVersion = 6;
  t.proc->Data.PaletteMarker = xl::kPaletteMarkerWorkbook;
  xl::PutSectionPalette(t.proc);
  EXPECT_EQ(xl::PaletteColorWord(63, t.proc), 0x02333333u);
  // The table has 64 entries, so 64 wraps to 0 and 66 to 2.
  EXPECT_EQ(xl::PaletteColorWord(64, t.proc), 0x02000000u);
  EXPECT_EQ(xl::PaletteColorWord(65, t.proc), 0x02000000u);  // wraps onto 1: black
  EXPECT_EQ(xl::PaletteColorWord(66, t.proc), 0x020000FFu);
  EXPECT_EQ(xl::PaletteColorWord(1, t.proc), 0x02FFFFFFu);  // a direct 1 stays white
}

TEST(PaletteTest, RebuildSendsNothingAndKeepsTheLoadedMarker) {
  uint32_t marker = 0;
  TestInstance t(PaletteFile(4, 4, &marker));
  PaletteCalls calls;
  Record(t, &calls);
  t.proc->Work.BiffVersion = 6;
  t.proc->Data.PaletteMarker = marker;
  // Differs from the record's marker, 10, so a rebuild that stored its marker would be noticed.
  t.proc->Data.LoadedPaletteMarker = 0;
  xl::RebuildPaletteTable(t.proc);
  EXPECT_TRUE(calls.colors.empty());
  EXPECT_EQ(calls.opens, 0);
  // 4 file colours plus 8 fixed ones; PaletteCount was not set beforehand, unlike in the file
  // palette test.
  EXPECT_EQ(t.proc->Work.PaletteCount, 12);
  EXPECT_EQ(xl::PaletteColorWord(9, t.proc), 0x00030201u);
  EXPECT_EQ(t.proc->Data.LoadedPaletteMarker, 0u);

  t.proc->Data.PaletteMarker = xl::kPaletteMarkerChart;
  xl::RebuildPaletteTable(t.proc);
  // The second rebuild replaces the 12-entry table instead of adding to it.
  EXPECT_EQ(t.proc->Work.PaletteCount, 64);
  EXPECT_EQ(xl::PaletteColorWord(24, t.proc), 0x02FF8787u);
  EXPECT_TRUE(calls.colors.empty());
}

}  // namespace
