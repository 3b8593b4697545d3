// How tall a BIFF8 picture over a hidden row is, when the picture comes
// after every cell of its sheet (as drawing records do): by the time it is
// sized the grid has passed the row, and after a stop the read step no
// longer holds the row's hidden span. The row still counts 0, found again
// from its ROW record: through INDEX and DBCELL when the sheet has them,
// else in the sheet's first run of ROW records. The expected heights are
// the sum of the rows the picture covers, worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/host_records.h"
#include "core/common/so_checkpoints.h"
#include "core/common/so_routines.h"
#include "filter/frame/entry_points.h"
#include "host/mem_file.h"
#include "host/protocol.h"
#include "host/recording_host.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_drawing.h"

namespace {

using fixture::Biff;
using fixture::Bytes;
using fixture::Cat;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U32;

constexpr uint16_t kXf = 15;
constexpr uint16_t kHidden = 0x0020;
constexpr uint16_t kIndexId = 0x020B;
constexpr uint16_t kDbCellId = 0x00D7;
constexpr uint32_t kRowsPerBlock = 32;

// The rows of the sheet: 0 to kRowCount - 1, each of height 300 + row, but
// row kHiddenRow, hidden (its record's height is not 0, so only the hidden
// flag makes it 0).
constexpr uint16_t kRowCount = 70;
constexpr uint16_t kHiddenRow = 40;

uint16_t HeightOf(uint16_t row) { return static_cast<uint16_t>(300 + row); }
uint32_t Sum(uint16_t a, uint16_t b) { return uint32_t{HeightOf(a)} + HeightOf(b); }

Record RowOf(uint16_t row) {
  return row == kHiddenRow ? fixture::RowFormatted(row, HeightOf(row), kHidden, 0)
                           : fixture::Row(row, 0, 2, HeightOf(row));
}

// INDEX (BIFF8): reserved u32, first row, row limit, reserved u32, then
// per block of 32 rows the offset of its DBCELL.
Record Index(const std::vector<uint32_t>& dbcells) {
  Bytes data = Cat({U32(0), U32(0), U32(kRowCount), U32(0)});
  for (uint32_t at : dbcells) data = Cat({data, U32(at)});
  return rec(kIndexId, data);
}

// DBCELL: the distance from its header back to its block's first ROW, and
// a u16 per row that the filter does not read.
Record DbCell(uint32_t back) { return rec(kDbCellId, Cat({U32(back), U16(0)})); }

// A sheet of kRowCount rows in blocks of 32 (the ROW records of a block,
// then a cell in it), the picture's shape over rows `first_row` to
// first_row + 2 behind them. With `indexed`, INDEX and a DBCELL after
// each block; without, the blocks follow each other with no DBCELL, so
// only the first block's rows make up the sheet's first ROW run.
Bytes Workbook(bool indexed, uint16_t first_row) {
  const Records group = fixture::Group({fixture::Fbse({0x6E0, fixture::Picture(200, 3)})}, 4000);
  const uint16_t blocks = (kRowCount + kRowsPerBlock - 1) / kRowsPerBlock;
  Records sheet = {fixture::Dimensions(Biff::k8, 0, kRowCount, 0, 2)};
  if (indexed) sheet.push_back(Index(std::vector<uint32_t>(blocks, 0)));
  for (uint16_t block = 0; block < blocks; ++block) {
    const uint16_t first = static_cast<uint16_t>(block * kRowsPerBlock);
    const uint16_t end = std::min<uint16_t>(first + kRowsPerBlock, kRowCount);
    for (uint16_t row = first; row < end; ++row) sheet.push_back(RowOf(row));
    sheet.push_back(fixture::Rk(first, 1, kXf, fixture::RkInt(first)));
    if (indexed) sheet.push_back(DbCell(0));
  }
  sheet.push_back(fixture::Shape(1, 0, first_row));
  sheet.push_back(fixture::Obj8(8));
  Records records = fixture::Workbook(Biff::k8, {sheet}, group);
  if (!indexed) return fixture::Stream(records);
  // Patch the offsets: the records keep their lengths, so the layout stays.
  const fixture::Laid laid = fixture::Lay(records);
  std::vector<uint32_t> dbcells;
  std::size_t index = records.size();
  uint32_t block_start = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].id == kIndexId) index = i;
    const bool row = records[i].id == 0x0208;
    if (row && (i == 0 || records[i - 1].id != 0x0208)) block_start = laid.offsets[i];
    if (records[i].id == kDbCellId) {
      records[i] = DbCell(laid.offsets[i] - block_start);
      dbcells.push_back(laid.offsets[i]);
    }
  }
  EXPECT_LT(index, records.size());
  records[index] = Index(dbcells);
  return fixture::Stream(records);
}

// The height of the one picture the run reports, or 0.
uint32_t PictureHeight(const Bytes& bytes, bool stopped) {
  std::vector<std::string> errors;
  host::EntryTable table;
  EXPECT_TRUE(host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors));
  host::MemFile mem;
  host::MemFileInit(&mem, bytes);
  host::Script script;
  script.keep_lines = false;
  host::ProtocolOptions options;
  options.file_id = 1438;
  if (stopped) {
    script.checkpoints.push_back(host::CheckpointRule{kCheckpointAfterCell, 1, kCheckpointStop});
    options.save_at_stops = options.restore_at_stops = options.scramble_before_restore = true;
  }
  host::ProtocolResult result;
  host::ProtocolRun(table, &mem.file, options, script, &result);
  EXPECT_TRUE(result.errors.empty()) << result.errors.front();
  if (stopped) {
    EXPECT_GT(result.restores, 0u);
  }
  for (const host::TracePart& part : result.recorder.parts)
    for (const host::RecordedCall& call : part.calls)
      if (call.id == kSoEmbeddedPicture && call.value.size() == sizeof(PictureObject)) {
        PictureObject picture;
        std::memcpy(&picture, call.value.data(), sizeof picture);
        return picture.height;
      }
  return 0;
}

struct Case {
  const char* name;
  bool indexed;
  uint16_t first_row;  // of the picture, which covers it and the row after it
  uint32_t height;
};

TEST(HiddenRowHeights, APictureOverAHiddenRowIsAsTallUninterruptedAndStopped) {
  const Case cases[] = {
      {"INDEX, the hidden row in the second block", true, kHiddenRow - 1, HeightOf(kHiddenRow - 1)},
      {"INDEX, the picture from the hidden row on", true, kHiddenRow, HeightOf(kHiddenRow + 1)},
      {"INDEX, no hidden row under it", true, 10, Sum(10, 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = Workbook(c.indexed, c.first_row);
    EXPECT_EQ(PictureHeight(bytes, false), c.height);
    EXPECT_EQ(PictureHeight(bytes, true), c.height);
  }
}

}  // namespace
