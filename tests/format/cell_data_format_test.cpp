// The number format of a referenced cell: a hand-built BIFF8 workbook with
// a row index (INDEX and DBCELL records laid out as a writer lays them),
// references in, number-format indexes out, the reader's place unmoved; and
// every value cell of the corpus against the format the grid named.
#include "filter/format/cell_data_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/common/so_codes.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/biff_versions.h"
#include "host/mem_file.h"
#include "host/recording_host.h"
#include "host/trace_view.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_formats.h"
#include "tests/support/biff_writer_index.h"
#include "tests/support/corpus_run.h"
#include "tests/support/filter_run.h"

namespace {

namespace fs = std::filesystem;
using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U32;

using Block = fixture::IndexBlock;
using fixture::IndexedBody;

// Globals: 16 standard XFs, then XF 16 to 23 with formats 164 to 171; the
// first sheet has no INDEX, the second one the blocks.
Bytes Workbook(const std::vector<Block>& blocks) {
  Records own_xfs;
  for (uint16_t n = 0; n < 8; ++n) own_xfs.push_back(fixture::Xf8(0, 164 + n, false));
  Records globals = fixture::StandardFormatting8({}, own_xfs);
  globals.push_back(fixture::BoundSheet(Biff::k8, u"Plain"));
  globals.push_back(fixture::BoundSheet(Biff::k8, u"Indexed"));
  const Records plain =
      fixture::Substream(Biff::k8, BofType::kWorksheet, {fixture::Number(0, 0, 16, 1.0)});
  const auto stream = [&](uint32_t base) {
    return fixture::Join(
        {fixture::Substream(Biff::k8, BofType::kGlobals, globals), plain,
         fixture::Substream(Biff::k8, BofType::kWorksheet, IndexedBody(blocks, base))});
  };
  // The offsets inside the indexed sheet do not change its size: laid out
  // once to find where its BOF lands, then again with the offsets from there.
  const uint32_t base = fixture::Lay(stream(0)).sheet_bofs[1];
  return fixture::Stream(stream(base));
}

// Block 0: rows 10 to 12 (its first ROW record is row 10); block 1: row 40;
// block 2: rows 64 and 66, row 65 without a ROW record.
std::vector<Block> Blocks(uint16_t block0_distances = 0xFFFF) {
  return {Block{{10, 11, 12},
                {fixture::Number(10, 0, 16, 1.0), fixture::Rk(10, 2, 17, fixture::RkInt(2)),
                 fixture::MulRk(
                     11, 1,
                     {{18, fixture::RkInt(3)}, {19, fixture::RkInt(4)}, {20, fixture::RkInt(5)}}),
                 fixture::MulBlank(12, 0, {21, 22})},
                block0_distances},
          Block{{40}, {fixture::Number(40, 4, 23, 6.0)}},
          Block{{64, 66},
                {fixture::Number(64, 5, 23, 7.0), fixture::Rk(66, 0, 16, fixture::RkInt(8))}}};
}

struct RefCase {
  const char* name;
  ChartCellRef ref;  // sheet: section number (0 Plain, 1 Indexed)
  int32_t format;
};

TEST(CellDataFormatTest, ReferencesThroughTheRowIndex) {
  const RefCase cases[] = {
      {"number_first_cell_of_a_block_at_row_10", {1, 0, 10}, 164},
      {"rk_behind_it", {1, 2, 10}, 165},
      {"between_two_cells", {1, 1, 10}, -1},
      {"right_of_the_rows_last_cell", {1, 3, 10}, -1},
      {"mulrk_first_entry", {1, 1, 11}, 166},
      {"mulrk_last_entry", {1, 3, 11}, 168},
      {"left_of_a_mulrk", {1, 0, 11}, -1},
      {"right_of_a_mulrk", {1, 4, 11}, -1},
      {"mulblank_second_entry", {1, 1, 12}, 170},
      {"block_1", {1, 4, 40}, 171},
      {"first_row_of_block_2", {1, 5, 64}, 171},
      // Row 65 has no ROW record (no cells): row 66 is the block's second
      // ROW record and takes the DBCELL's second distance.
      {"row_without_a_row_record", {1, 0, 65}, -1},
      {"row_behind_a_missing_row_record", {1, 0, 66}, 164},
      {"row_in_front_of_the_blocks_first", {1, 0, 5}, -1},
      {"beyond_the_index", {1, 0, 96}, -1},
      {"sheet_without_index", {0, 0, 0}, -1},
      {"no_such_section", {2, 0, 10}, -1},
  };
  testing_support::FilterRun run(Workbook(Blocks()));
  ASSERT_EQ(run.Open(1438), 0);
  XlProc* p = run.proc;
  ASSERT_NE(p->Data.FirstXfRecordOffset, 0u);
  for (const RefCase& c : cases) {
    xl::SeekToOffset(100 + static_cast<uint32_t>(c.ref.row), p);
    const uint32_t before = xl::MyTell(nullptr, p);
    EXPECT_EQ(xl::GetCellDataFormat(&c.ref, p), c.format) << c.name;
    EXPECT_EQ(xl::MyTell(nullptr, p), before) << c.name << ": the reader is where it was";
  }
  // The XF lookup on its own: the standard XF 15 names format 0; none 24.
  EXPECT_EQ(xl::GetIfmtFromXF(15, p), 0);
  EXPECT_EQ(xl::GetIfmtFromXF(23, p), 171);
  EXPECT_EQ(xl::GetIfmtFromXF(24, p), -1);
}

TEST(CellDataFormatTest, ShortDbCellReachesOnlyTheRowsItCounts) {
  // Block 0's DBCELL holds one distance: row 10 is reached, rows 11 and 12
  // (the second and third ROW records) are not.
  testing_support::FilterRun run(Workbook(Blocks(1)));
  ASSERT_EQ(run.Open(1438), 0);
  const ChartCellRef row10{1, 0, 10}, row11{1, 1, 11}, row12{1, 1, 12};
  EXPECT_EQ(xl::GetCellDataFormat(&row10, run.proc), 164);
  EXPECT_EQ(xl::GetCellDataFormat(&row11, run.proc), -1);
  EXPECT_EQ(xl::GetCellDataFormat(&row12, run.proc), -1);
}

TEST(CellDataFormatTest, SheetFilesHaveNoDirectory) {
  const Records body = {fixture::Number(0, 0, 15, 1.0)};
  testing_support::FilterRun run(
      fixture::Stream(fixture::Substream(Biff::k4, BofType::kWorksheet, body)));
  ASSERT_EQ(run.Open(testing_support::FileIdOf(Biff::k4)), 0);
  const ChartCellRef ref{0, 0, 0};
  EXPECT_EQ(xl::GetCellDataFormat(&ref, run.proc), -1);
}

// The value cells one run of a corpus file delivered, by section.
struct DeliveredCell {
  uint32_t section, row, column, format;
};

struct Collector {
  host::ViewBuilder builder;
  uint32_t charset = 0;
  uint32_t section = 0;  // the section whose calls come (1 from the first)
  std::vector<DeliveredCell> cells;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> row_last;  // (section, row): last column
};

void Deliver(Collector* c, uint32_t row, uint32_t column, uint32_t format) {
  const uint32_t section = c->section - 1;
  uint32_t& last = c->row_last[{section, row}];
  last = std::max(last, column);
  if (format != host::kNoFormat) c->cells.push_back({section, row, column, format});
}

// A blank cell record reaches the host as an empty cell naming its style and
// format; the view counts it but does not list it. It is a cell record all
// the same, which the lookup finds.
void OnCall(void* context, const host::RecordedCall& call, const std::string*) {
  auto* c = static_cast<Collector*>(context);
  host::ViewBuilderCall(&c->builder, call);
  if (call.id != kSoBeginEmptyCell || (call.words[1] & kCellFormatGiven) == 0) return;
  const uint32_t count = call.words[0] * call.repeat;
  const host::ViewWalk& walk = c->builder.walk;
  for (uint32_t k = 0; k < count; ++k) {
    Deliver(c, walk.row, walk.column - count + k, call.words[3] & 0xFFFF);
  }
}
// FilterRun begins a part per section start ("section") and per read call
// ("read"): a section's reads belong to it.
void OnPart(void* context, const std::string& label) {
  auto* c = static_cast<Collector*>(context);
  if (label != "section") return;
  ++c->section;
  host::ViewBuilderPart(&c->builder, label + std::to_string(c->section), c->charset);
}
void OnCell(void* context, const host::ViewCell& cell) {
  Deliver(static_cast<Collector*>(context), cell.row, cell.column,
          cell.kind == host::CellKind::kText ? host::kNoFormat : cell.format);
}

// Files with two cell records for one position, where the grid delivers
// another record than the one the row index leads to.
constexpr const char* kTwoRecordsForOnePosition[] = {
    // Cover rows 8 to 25 hold a MULBLANK in the row blocks and an RK for the
    // same positions in blocks appended after the sheet's first DBCELL (26645
    // on): the grid, taking the cells by position, delivers the RK; the
    // lookup finds the MULBLANK of the block the INDEX names.
    "exceldatareader/src/TestData/Test_git_issue_217.xls",
};

// Every value cell and blank cell the grid delivers in a BIFF5 or BIFF8
// corpus worksheet gets from GetCellDataFormat the format its call named, or -1 when
// the lookup cannot reach it (no INDEX, a row without a ROW record before
// it, a damaged DBCELL chain), counted per file; never another format. The
// position right of each row's last cell gets -1. Under the sanitizers every
// 97th cell is looked up.
TEST(CellDataFormatCorpus, EveryReachedCellHasTheFormatTheGridNamed) {
  const fs::path root(XL_CORPUS_DIR);
  const std::vector<fs::path> paths = testing_support::CorpusFiles(root);
  if (paths.empty()) GTEST_SKIP() << "no corpus at " << root;
  const uint32_t step = XL_TEST_SANITIZED ? 97 : 1;
  uint64_t looked_up = 0, agreed = 0, unreached = 0, row_ends = 0, other_record = 0;
  std::map<std::string, uint64_t> unreached_by_file;
  std::vector<std::string> failures;
  for (const fs::path& path : paths) {
    uint16_t id = 0;
    const std::vector<uint8_t> bytes = testing_support::ReadCorpusFile(path, &id);
    if (id == host::kFileTypeUnknown) continue;
    auto collector = std::make_unique<Collector>();
    host::ViewBuilderInit(&collector->builder, 0,
                          host::ViewSink{nullptr, &OnCell, nullptr, collector.get()});
    host::Script script;
    script.keep_lines = false;
    script.sink = host::CallSink{&OnCall, &OnPart, collector.get()};
    testing_support::FilterRun run(bytes, script);
    if (run.Open(id) != 0 || !xl::IsWorkbookVersion(run.proc->Work.BiffVersion)) continue;
    collector->charset = run.info.charset;
    testing_support::ReadAllSections(&run, [] {});
    host::ViewBuilderFinish(&collector->builder);
    const std::string name = fs::relative(path, root).string();
    for (std::size_t i = 0; i < collector->cells.size(); i += step) {
      const DeliveredCell& cell = collector->cells[i];
      const ChartCellRef ref{cell.section, cell.column, cell.row};
      const int32_t got = xl::GetCellDataFormat(&ref, run.proc);
      ++looked_up;
      if (got == static_cast<int32_t>(cell.format)) {
        ++agreed;
      } else if (got == -1) {
        ++unreached;
        ++unreached_by_file[name];
      } else if (std::find(std::begin(kTwoRecordsForOnePosition),
                           std::end(kTwoRecordsForOnePosition),
                           name) != std::end(kTwoRecordsForOnePosition)) {
        ++other_record;
      } else {
        failures.push_back(name + ": section " + std::to_string(cell.section) + " row " +
                           std::to_string(cell.row) + " column " + std::to_string(cell.column) +
                           ": " + std::to_string(got) + ", the grid named " +
                           std::to_string(cell.format));
      }
    }
    uint32_t k = 0;
    for (const auto& [where, last] : collector->row_last) {
      if (last >= 255 || k++ % step != 0) continue;
      const ChartCellRef ref{where.first, last + 1, where.second};
      ++row_ends;
      const int32_t got = xl::GetCellDataFormat(&ref, run.proc);
      if (got != -1)
        failures.push_back(name + ": right of the last cell of row " +
                           std::to_string(where.second) + ": " + std::to_string(got));
    }
  }
  for (std::size_t i = 0; i < failures.size() && i < 40; ++i) ADD_FAILURE() << failures[i];
  EXPECT_TRUE(failures.empty()) << failures.size() << " lookups disagree";
  EXPECT_GT(agreed, 0u);
  std::printf(
      "cell formats: %llu cells looked up, %llu agree, %llu unreached in %zu files, "
      "%llu of another record of the same position; %llu row ends -1\n",
      static_cast<unsigned long long>(looked_up), static_cast<unsigned long long>(agreed),
      static_cast<unsigned long long>(unreached), unreached_by_file.size(),
      static_cast<unsigned long long>(other_record), static_cast<unsigned long long>(row_ends));
  for (const auto& [file, count] : unreached_by_file) {
    std::printf("  unreached %llu: %s\n", static_cast<unsigned long long>(count), file.c_str());
  }
}

}  // namespace
