// The sheet numbering of references: BOUNDSHEET positions to section
// numbers and back, on hand-built workbooks whose referenced sheet stands
// behind sheets that are no sections, and over every workbook section of
// the corpus.
#include "filter/chart/references/sheet_numbering.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "filter/frame/base/sheet_directory.h"
#include "filter/frame/base/sheet_kinds.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "host/file_type.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/corpus_run.h"
#include "tests/support/filter_run.h"
#include "tests/support/reference_workbook.h"
#include "tests/support/test_instance.h"

namespace {

namespace fs = std::filesystem;
using fixture::Biff;
using fixture::Records;
using fixture::SheetLayout;
using fixture::SheetType;
using fixture::Visibility;

SheetLayout Data(std::u16string name) {
  return SheetLayout{std::move(name), {fixture::Number(0, 0, 15, 1.0)}};
}

// Positions 0 to 6: an empty worksheet, a visible macro sheet, a hidden
// macro sheet, a module, a very hidden worksheet, a chart sheet, then the
// referenced worksheet; one more worksheet behind it. Only the chart sheet
// (section 0) and the worksheets at 6 and 7 (sections 1 and 2) are shown.
std::vector<SheetLayout> Crowded() {
  return {SheetLayout{u"Empty", {}},
          SheetLayout{u"Macro", {fixture::Number(0, 0, 15, 1.0)}, SheetType::kMacro},
          SheetLayout{u"Hidden macro", {}, SheetType::kMacro, Visibility::kHidden},
          SheetLayout{u"Module", {}, SheetType::kModule},
          SheetLayout{u"Deep",
                      {fixture::Number(0, 0, 15, 1.0)},
                      SheetType::kWorksheet,
                      Visibility::kVeryHidden},
          SheetLayout{u"Chart", fixture::ChartSheetBody(), SheetType::kChart},
          Data(u"Target"),
          Data(u"After")};
}

struct NumberingCase {
  const char* name;
  Biff version;
  Records globals;  // the print area of the target sheet, position 6
};
void PrintTo(const NumberingCase& c, std::ostream* os) { *os << c.name; }

class SheetNumberingTest : public testing::TestWithParam<NumberingCase> {};

TEST_P(SheetNumberingTest, SheetsThatAreNoSectionsTakeNoNumber) {
  const NumberingCase& c = GetParam();
  const fixture::Bytes file = fixture::ReferenceWorkbook(c.version, Crowded(), c.globals);
  const uint16_t id = c.version == Biff::k8 ? 1438 : 1424;
  {
    testing_support::FilterRun run(file);
    ASSERT_EQ(run.Open(id), 0);
    const XlProc* p = run.proc;
    const uint32_t expected[] = {
        xl::kNoSheet, xl::kNoSheet, xl::kNoSheet, xl::kNoSheet, xl::kNoSheet, 0, 1, 2};
    for (uint32_t position = 0; position < std::size(expected); ++position) {
      EXPECT_EQ(xl::SectionOfBoundSheet(position, p), expected[position]) << position;
    }
    EXPECT_EQ(xl::SectionOfBoundSheet(8, p), xl::kNoSheet) << "beyond the directory";
    EXPECT_EQ(xl::SectionOfBoundSheet(0xFFFE, p), xl::kNoSheet);
    EXPECT_EQ(xl::BoundSheetOfSection(0, p), 5u);
    EXPECT_EQ(xl::BoundSheetOfSection(1, p), 6u);
    EXPECT_EQ(xl::BoundSheetOfSection(2, p), 7u);
    EXPECT_EQ(xl::BoundSheetOfSection(3, p), xl::kNoSheet);
  }
  // End to end: the target's print area reaches its own section, with its
  // section number as the sheet word.
  const std::vector<host::ViewSection> sections = fixture::RunView(file, id);
  ASSERT_EQ(sections.size(), 3u);
  EXPECT_EQ(sections[1].name, "Target");
  EXPECT_TRUE(sections[0].print_ranges.empty());
  EXPECT_TRUE(sections[2].print_ranges.empty());
  ASSERT_EQ(sections[1].print_ranges.size(), 1u);
  EXPECT_EQ(sections[1].print_ranges[0].sheet, 1u);
  EXPECT_EQ(sections[1].print_ranges[0].last_row, 9u);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SheetNumberingTest,
    testing::Values(
        NumberingCase{
            "biff8",
            Biff::k8,
            {fixture::OwnSupBook(8), fixture::ExternSheet8({{0, 6, 6}, {0, 3, 3}}),
             // The module's range names a sheet that is no section: nowhere.
             fixture::BuiltInName8(fixture::kPrintArea, 4, fixture::Area3d8(1, 0, 5, 0, 5)),
             fixture::BuiltInName8(fixture::kPrintArea, 7, fixture::Area3d8(0, 0, 9, 0, 2))}},
        NumberingCase{
            "biff5",
            Biff::k5,
            {fixture::BuiltInName5(fixture::kPrintArea, 4, fixture::Area3d5(3, 3, 0, 5, 0, 5)),
             fixture::BuiltInName5(fixture::kPrintArea, 7, fixture::Area3d5(6, 6, 0, 9, 0, 2))}}),
    [](const testing::TestParamInfo<NumberingCase>& param) {
      return std::string(param.param.name);
    });

// A workbook shown as an OLE object shows one sheet, the one the walker
// chose (CurrentBoundSheet), as section 0: references to any other sheet
// name no section, whatever their kinds.
TEST(SheetNumberingTest, AnOleObjectsWorkbookShowsOnlyItsChosenSheet) {
  testing_support::TestInstance t({});
  XlProc* p = t.proc;
  p->Data.BoundSheetCount = 4;
  for (uint32_t ordinal = 1; ordinal <= 4; ++ordinal) {
    ASSERT_TRUE(xl::ReserveSheet(ordinal, p));
    xl::SetSheetKind(ordinal, xl::kSheetWorksheet, p);
  }
  p->Work.OleSizeRangeMode = 1;
  p->Data.CurrentBoundSheet = 3;  // position 2
  EXPECT_EQ(xl::SectionOfBoundSheet(2, p), 0u);
  EXPECT_EQ(xl::SectionOfBoundSheet(0, p), xl::kNoSheet);
  EXPECT_EQ(xl::SectionOfBoundSheet(3, p), xl::kNoSheet);
  EXPECT_EQ(xl::BoundSheetOfSection(0, p), 2u);
  EXPECT_EQ(xl::BoundSheetOfSection(1, p), xl::kNoSheet);
  std::free(p->Work.SheetKindTable);
  std::free(p->Work.ChartSectionBits);
  std::free(p->Work.SheetBofTable);
}

// A directory of every kind: the numbers looked up in the block built once
// per open agree with those counted from the kinds (the block missing), and
// the inverse finds each section's position.
TEST(SheetNumberingTest, TheBuiltCountsAndTheWalkedKindsGiveTheSameNumbers) {
  testing_support::TestInstance t({});
  XlProc* p = t.proc;
  const uint8_t kinds[] = {5, 1, 3, 2, 0, 7, 8, 4, 6, 1};
  p->Data.BoundSheetCount = static_cast<uint16_t>(std::size(kinds));
  for (uint32_t position = 0; position < std::size(kinds); ++position) {
    ASSERT_TRUE(xl::ReserveSheet(position + 1, p));
    xl::SetSheetKind(position + 1, kinds[position], p);
  }
  constexpr uint32_t kNo = xl::kNoSheet;
  const uint32_t sections[] = {kNo, 0, kNo, 1, kNo, 2, 3, kNo, kNo, 4, kNo, kNo};
  const uint32_t positions[] = {1, 3, 5, 6, 9, kNo, kNo};
  for (const bool built : {false, true}) {
    if (built) {
      ASSERT_TRUE(xl::NumberSections(p));
    }
    for (uint32_t position = 0; position < std::size(sections); ++position) {
      EXPECT_EQ(xl::SectionOfBoundSheet(position, p), sections[position])
          << "position " << position << (built ? " built" : " walked");
    }
    for (uint32_t section = 0; section < std::size(positions); ++section) {
      EXPECT_EQ(xl::BoundSheetOfSection(section, p), positions[section])
          << "section " << section << (built ? " built" : " walked");
    }
    xl::SectionWalk walk = xl::StartSectionWalk(4, 20, p);
    std::vector<std::pair<uint32_t, uint32_t>> met;
    uint32_t section = 0, position = 0;
    while (xl::NextSectionInWalk(&walk, &section, &position, p))
      met.emplace_back(section, position);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{2, 5}, {3, 6}, {4, 9}};
    EXPECT_EQ(met, expected) << (built ? "built" : "walked");
  }
  std::free(p->Work.SheetKindTable);
  std::free(p->Work.ChartSectionBits);
  std::free(p->Work.SheetBofTable);
  std::free(p->Work.SectionsBeforeTable);
}

// A host that keeps nothing: the corpus run only looks at the instance.
void Discard(void*, const host::RecordedCall&, const std::string*) {}

// The function pair against the SectionIndex every sheet section has while
// it is read: a failure per section that disagrees. Empty when all agree;
// `sections` counts the sheet sections met.
std::vector<std::string> NumberingDisagreements(testing_support::FilterRun* run,
                                                uint32_t* sections) {
  std::vector<std::string> failures;
  testing_support::ReadAllSections(run, [&] {
    const XlProc* p = run->proc;
    if (run->rec.aborted || p->Data.EmbeddedChartActive != 0 || p->Data.CurrentBoundSheet == 0) {
      return;
    }
    ++*sections;
    const uint32_t position = p->Data.CurrentBoundSheet - 1u;
    if (xl::SectionOfBoundSheet(position, p) != p->Data.SectionIndex ||
        xl::BoundSheetOfSection(p->Data.SectionIndex, p) != position) {
      failures.push_back("position " + std::to_string(position) + " in section " +
                         std::to_string(p->Data.SectionIndex));
    }
  });
  return failures;
}

// Sheets A, B and C whose BOUNDSHEETs promise sections, B's substream being
// one the walker passes by: the sections are A = 0 and C = 1, and the
// numbering must say so (C at position 2 is section 1, B none).
struct PassedByCase {
  const char* name;
  SheetLayout middle;
};
void PrintTo(const PassedByCase& c, std::ostream* os) { *os << c.name; }

class PassedBySheetTest : public testing::TestWithParam<PassedByCase> {};

TEST_P(PassedBySheetTest, NumberingFollowsTheSectionsTheHostSees) {
  const fixture::Bytes file =
      fixture::ReferenceWorkbook(Biff::k8, {Data(u"A"), GetParam().middle, Data(u"C")}, {});
  host::Script script;
  script.keep_lines = false;
  script.sink.call = &Discard;
  testing_support::FilterRun run(file, script);
  ASSERT_EQ(run.Open(1438), 0);
  EXPECT_EQ(xl::SectionOfBoundSheet(0, run.proc), 0u);
  EXPECT_EQ(xl::SectionOfBoundSheet(1, run.proc), xl::kNoSheet);
  EXPECT_EQ(xl::SectionOfBoundSheet(2, run.proc), 1u);
  EXPECT_EQ(xl::BoundSheetOfSection(1, run.proc), 2u);
  uint32_t sections = 0;
  for (const std::string& failure : NumberingDisagreements(&run, &sections))
    ADD_FAILURE() << failure;
  EXPECT_EQ(sections, 2u);
}

INSTANTIATE_TEST_SUITE_P(Sheets, PassedBySheetTest,
                         testing::Values(PassedByCase{"worksheet_with_a_macro_sheets_bof",
                                                      SheetLayout{u"B",
                                                                  {fixture::Number(0, 0, 15, 1.0)},
                                                                  SheetType::kWorksheet,
                                                                  Visibility::kVisible,
                                                                  fixture::BofType::kMacro}},
                                         PassedByCase{"chart_sheet_without_chart_records",
                                                      SheetLayout{u"B", {}, SheetType::kChart}}),
                         [](const testing::TestParamInfo<PassedByCase>& param) {
                           return std::string(param.param.name);
                         });

// Every worksheet and chart-sheet section of every BIFF5 and BIFF8 corpus
// file: the section's BOUNDSHEET position maps to its SectionIndex, and
// back. Embedded charts come after the last sheet and are not sheets of the
// directory.
TEST(SheetNumberingCorpus, EverySheetSectionMapsToItsSectionIndexAndBack) {
  const fs::path root(XL_CORPUS_DIR);
  const std::vector<fs::path> paths = testing_support::CorpusFiles(root);
  if (paths.empty()) GTEST_SKIP() << "no corpus at " << root;
  uint32_t files = 0, sections = 0;
  std::vector<std::string> failures;
  for (const fs::path& path : paths) {
    uint16_t id = 0;
    const std::vector<uint8_t> bytes = testing_support::ReadCorpusFile(path, &id);
    if (id == host::kFileTypeUnknown) continue;
    host::Script script;
    script.keep_lines = false;
    script.sink.call = &Discard;
    testing_support::FilterRun run(bytes, script);
    if (run.Open(id) != 0 || !xl::IsWorkbookVersion(run.proc->Work.BiffVersion)) continue;
    ++files;
    for (const std::string& failure : NumberingDisagreements(&run, &sections)) {
      failures.push_back(fs::relative(path, root).string() + ": " + failure);
    }
  }
  EXPECT_GT(files, 0u);
  EXPECT_GT(sections, files);
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  std::printf("numbering: %u files, %u sheet sections\n", files, sections);
}

}  // namespace
