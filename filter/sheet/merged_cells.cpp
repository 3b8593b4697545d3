// MERGEDCELLS (0x00E5): u16 range count, then per range u16 first row, last
// row, first column, last column. Writers split a large set over several
// records (one holds at most 1027 ranges), so every record of the sheet is
// read; a count beyond what the record's length holds is cut to that.
// Embedded chart substreams inside the sheet are passed over by nesting.
#include "filter/sheet/merged_cells.h"

#include <algorithm>
#include <cstdint>

#include "core/common/host_records.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint32_t kRangeBytes = 8;

// Walks the records from `offset` to the EOF that closes the sheet (or the
// end of the data) and calls `on_ranges(cursor, count)` for each MERGEDCELLS
// record with the number of whole ranges it holds, the cursor behind its
// count field.
template <class OnRanges>
void WalkMergedCells(uint32_t offset, XlProc* proc, OnRanges on_ranges) {
  SeekToOffset(offset, proc);
  uint32_t depth = 0;
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEndOfData) return;
    if (cursor.id == rec::kMergedCells && depth == 0) {
      uint16_t declared = 0;
      if (GetRecU16(&cursor, &declared, proc) == 0) {
        on_ranges(&cursor, std::min<uint32_t>(declared, cursor.left / kRangeBytes));
      }
    } else if (rec::IsBof(cursor.id)) {
      ++depth;
    } else if (cursor.id == rec::kEof) {
      if (depth == 0) return;
      --depth;
    }
    SkipRecRest(&cursor, proc);
  }
}

}  // namespace

void SendMergedCells(XlProc* proc) {
  XlData& d = proc->Data;
  if (d.MergedCellsOffset == 0) return;
  const uint32_t back = MyTell(nullptr, proc);
  uint32_t total = 0;
  WalkMergedCells(d.MergedCellsOffset, proc,
                  [&total](RecCursor*, uint32_t count) { total += count; });
  SoOpenMergedCells(total, proc);
  WalkMergedCells(d.MergedCellsOffset, proc, [proc](RecCursor* cursor, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      uint16_t fields[4] = {};
      // `count` is the ranges the record holds whole, so these reads are
      // never short; were one, its field would read as 0.
      for (uint16_t& field : fields) {
        if (GetRecU16(cursor, &field, proc) == kRecShort) field = 0;
      }
      const MergedRange range{sizeof(MergedRange), fields[0], fields[1], fields[2], fields[3]};
      SoMergedRange(&range, proc);
    }
  });
  SoCloseMergedCells(proc);
  SeekToOffset(back, proc);
  d.MergedCellsOffset = 0;
}

}  // namespace xl
