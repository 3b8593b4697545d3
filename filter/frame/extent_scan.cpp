// Extent scans.
//
// Every cell record begins with its row and column (u16 each). A column above
// 256 is past the grid of every version and does not count.
#include "filter/frame/extent_scan.h"

#include <algorithm>

#include "core/common/block_file.h"
#include "filter/frame/reader.h"
#include "filter/frame/record_cursor.h"
#include "filter/tables/record_ids.h"

namespace xl {

uint16_t Xl2GetLastColumnAndRow(uint16_t* column, uint32_t* row, XlProc* proc) {
  *column = 0;
  *row = 0;
  uint16_t found = 0;
  const uint32_t back = MyTell(nullptr, proc);
  for (;;) {
    RecCursor cursor{};
    OpenRecord(&cursor, proc);
    if (cursor.id == rec::kEof || cursor.id == rec::kEndOfData) break;
    if (rec::IsValueCell(cursor.id)) {
      uint16_t cell_row = 0, cell_column = 0;
      if (GetRecU16(&cursor, &cell_row, proc) == 0 && GetRecU16(&cursor, &cell_column, proc) == 0) {
        found = 1;
        if (cell_column <= kMaxCountedColumn) {
          *column = std::max(*column, cell_column);
          *row = std::max<uint32_t>(*row, cell_row);
        }
      }
    }
    SkipRecRest(&cursor, proc);
  }
  MySeek(nullptr, static_cast<int32_t>(back), kBlockSeekSet, proc);
  return found;
}

}  // namespace xl
