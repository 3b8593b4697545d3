// Ending a section.
//
// The read loop starts every row at column 0 and sends nothing left of the
// first wanted column, so when the grid column is at or before it no cell of
// the row went out and nothing is padded. Otherwise the rest of the row up to
// the last wanted column is padded. A grid column already past the last
// wanted column (the host narrowed its window) pads nothing.
#include "filter/frame/section_end.h"

#include "filter/frame/so_call.h"

namespace xl {
namespace {

constexpr uint32_t kPadEmptyCell = 9;
constexpr int32_t kStopAnswer = 1;

uint32_t PaddingCount(uint16_t first_column, uint16_t last_column, uint32_t grid_column) {
  if (grid_column <= first_column || grid_column > uint32_t{last_column} + 1) return 0;
  return uint32_t{last_column} - grid_column + 1;
}

}  // namespace

int32_t HandleEOF(uint16_t first_column, uint16_t last_column, uint32_t grid_column, uint32_t,
                  PadCellRecord* pad, XlProc* proc) {
  const uint32_t n = PaddingCount(first_column, last_column, grid_column);
  pad->cell_kind = kPadEmptyCell;
  for (uint32_t i = 0; i < n; ++i) {
    SoEmitPaddingCell(pad, proc);
    if (SoCheckpoint(4, 0, proc) == kStopAnswer) return 0;
  }
  SoCheckpoint(2, 0, proc);
  return -1;
}

int32_t HandleEOSection(uint16_t first_column, uint16_t last_column, uint32_t grid_column, uint32_t,
                        PadCellRecord* pad, XlProc* proc) {
  const uint32_t n = PaddingCount(first_column, last_column, grid_column);
  pad->cell_kind = kPadEmptyCell;
  for (uint32_t i = 0; i < n; ++i) {
    SoEmitPaddingCell(pad, proc);
    SoCheckpoint(4, 0, proc);
  }
  SoCheckpoint(3, 0, proc);
  return -1;
}

}  // namespace xl
