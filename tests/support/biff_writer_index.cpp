/*
 * Builds an indexed sheet body in two passes, because INDEX and DBCELL hold offsets known only
 * after layout. The first pass writes zeros of the final size behind a temporary BOF and measures
 * where each record lands. The second pass writes the same records with the real values. This
 * holds only while both passes give records of equal size, so each block needs at least one ROW
 * record and each listed row at least one cell.
 */
#include "tests/support/biff_writer_index.h"

#include <algorithm>

#include "tests/support/biff_writer_cells.h"

namespace fixture {
namespace {

// The first cell of each ROW record's row among the block's cells.
std::vector<std::size_t> FirstCells(const IndexBlock& block) {
  // Holds indices into `block.cells`, in the order of `block.rows`. A row without cells adds no
  // entry.
  std::vector<std::size_t> first;
  for (uint16_t row : block.rows) {
    for (std::size_t i = 0; i < block.cells.size(); ++i) {
      const Bytes& data = block.cells[i].data;
      // Cell records begin with their row as a little-endian u16.
      if (data[0] + (data[1] << 8) == row) {
        first.push_back(i);
        break;
      }
    }
  }
  return first;
}

}  // namespace

Records IndexedBody(const std::vector<IndexBlock>& blocks, uint32_t base) {
  const auto build = [&](const std::vector<uint32_t>& dbcells,
                         const std::vector<Bytes>& dbcell_data) {
    Bytes index = Cat({U32(0), U32(0), U32(96), U32(0)});
    for (uint32_t d : dbcells) index = Cat({index, U32(d)});
    Records body = {rec(kIdIndex, index)};
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      for (uint16_t row : blocks[b].rows) body.push_back(fixture::Row(row, 0, 8));
      body.insert(body.end(), blocks[b].cells.begin(), blocks[b].cells.end());
      body.push_back(rec(kIdDbCell, dbcell_data[b]));
    }
    return body;
  };
  std::vector<uint32_t> dbcells(blocks.size(), 0);
  std::vector<Bytes> data;
  for (const IndexBlock& block : blocks) {
    // Reserves 4 bytes plus 2 per kept distance: 32 rows with all distances give 68 bytes.
    const std::size_t kept = std::min<std::size_t>(block.rows.size(), block.distances_kept);
    data.push_back(Cat({U32(0), Bytes(kept * 2, 0)}));
  }
  // Laid out once for the offsets (a BOF of 20 bytes stands in front).
  Records first = build(dbcells, data);
  // With the BOF at offset 0, the measured offsets are relative to the BOF. It is not part of the
  // returned body.
  first.insert(first.begin(), fixture::Bof(Biff::k8, BofType::kWorksheet));
  const fixture::Laid laid = fixture::Lay(first);
  std::size_t at = 2;  // behind BOF and INDEX
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const IndexBlock& block = blocks[b];
    const uint32_t first_row = laid.offsets[at];
    const uint32_t after_first_row = laid.offsets[at + 1];
    const std::size_t cells = at + block.rows.size();
    // Indices count records, not bytes: with `at` 2, two rows and three cells, the cells start at
    // 4, the DBCELL is 7 and the next block starts at 8.
    const uint32_t dbcell = laid.offsets[cells + block.cells.size()];
    // INDEX holds stream positions, so `base` is added here; the DBCELL distances are relative and
    // do not need it.
    dbcells[b] = base + dbcell;
    Bytes d = U32(dbcell - first_row);
    uint32_t previous = after_first_row;
    const std::vector<std::size_t> firsts = FirstCells(block);
    // With ROW records of 20 bytes and one 18-byte cell in each of two rows, the DBCELL lies 76
    // bytes behind the first ROW and the distances are 20 and 18. Cells must be in row order and
    // gaps below 65536 to fit the u16.
    for (std::size_t k = 0; k < firsts.size() && k < block.distances_kept; ++k) {
      const uint32_t cell = laid.offsets[cells + firsts[k]];
      d = Cat({d, U16(static_cast<uint16_t>(cell - previous))});
      previous = cell;
    }
    data[b] = d;
    at = cells + block.cells.size() + 1;
  }
  return build(dbcells, data);
}

}  // namespace fixture
