// Ending a section.
//
// The read loop starts every row at column 0 and sends nothing left of the
// first wanted column, so when the grid column is at or before it no cell of
// the row went out and nothing is padded. Otherwise the rest of the row up to
// the last wanted column is padded. A grid column already past the last
// wanted column (the host narrowed its window) pads nothing.
//
// The end of the file may be stopped by the host during its padding. What is
// left of it is kept in XlData (EndingState, EndingNextColumn,
// EndingLastColumn), so that the next read call, from a saved position or
// not, sends exactly the padding cells still due and then checkpoint 2.
#include "filter/frame/base/section_end.h"

#include "core/common/host_types.h"
#include "core/common/so_checkpoints.h"
#include "filter/frame/base/so_call.h"

namespace xl {
namespace {

constexpr uint32_t kPadEmptyCell = 9;
constexpr uint16_t kEndingPadding = 1;

uint32_t PaddingCount(uint16_t first_column, uint16_t last_column, uint32_t grid_column) {
  if (grid_column <= first_column || grid_column > uint32_t{last_column} + 1) return 0;
  return uint32_t{last_column} - grid_column + 1;
}

// Pads columns `next` to `last`, stopping when the host answers 1. Returns 0
// after a stop (the state names the next column), else -1 after checkpoint 2.
int32_t PadToEndOfFile(uint32_t next, uint16_t last, PadCellRecord* pad, XlProc* proc) {
  XlData& d = proc->Data;
  pad->cell_kind = kPadEmptyCell;
  while (next <= last) {
    SoEmitPaddingCell(pad, proc);
    ++next;
    if (SoCheckpoint(kCheckpointAfterCell, 0, proc) == kCheckpointStop) {
      d.EndingState = kEndingPadding;
      d.EndingNextColumn = next;
      d.EndingLastColumn = last;
      return 0;
    }
  }
  d.EndingState = 0;
  SoCheckpoint(kCheckpointEndOfFile, 0, proc);
  return kVwEnd;
}

}  // namespace

int32_t HandleEOF(uint16_t first_column, uint16_t last_column, uint32_t grid_column, uint32_t,
                  PadCellRecord* pad, XlProc* proc) {
  const uint32_t n = PaddingCount(first_column, last_column, grid_column);
  return PadToEndOfFile(last_column + 1 - n, last_column, pad, proc);
}

int32_t EndOfFilePaddedFrom(uint32_t next_column, uint16_t last_column, PadCellRecord* pad,
                            XlProc* proc) {
  return PadToEndOfFile(next_column, last_column, pad, proc);
}

int32_t EndOfSectionPaddedFrom(uint32_t next_column, uint16_t last_column, PadCellRecord* pad,
                               XlProc* proc) {
  pad->cell_kind = kPadEmptyCell;
  for (uint32_t column = next_column; column <= last_column; ++column) {
    SoEmitPaddingCell(pad, proc);
    SoCheckpoint(kCheckpointAfterCell, 0, proc);
  }
  SoCheckpoint(kCheckpointEndOfSection, 0, proc);
  return kVwEnd;
}

bool EndOfFilePending(const XlProc* proc) { return proc->Data.EndingState == kEndingPadding; }

int32_t ResumeEOF(PadCellRecord* pad, XlProc* proc) {
  const XlData& d = proc->Data;
  return PadToEndOfFile(d.EndingNextColumn, d.EndingLastColumn, pad, proc);
}

int32_t HandleEOSection(uint16_t first_column, uint16_t last_column, uint32_t grid_column, uint32_t,
                        PadCellRecord* pad, XlProc* proc) {
  const uint32_t n = PaddingCount(first_column, last_column, grid_column);
  return EndOfSectionPaddedFrom(last_column + 1 - n, last_column, pad, proc);
}

}  // namespace xl
