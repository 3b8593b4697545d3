// The end of a section and the end of the file.
#pragma once

#include <cstdint>

#include "core/common/host_records.h"

struct XlProc;

namespace xl {

// Pads the rest of the open row with empty cells (each followed by
// checkpoint 4), then sends checkpoint 2 (end of file). Returns 0 when the
// host stopped during the padding (checkpoint 2 not yet sent; the rest is
// kept for ResumeEOF), else -1.
int32_t HandleEOF(uint16_t first_column, uint16_t last_column, uint32_t grid_column,
                  uint32_t grid_row, PadCellRecord* pad, XlProc* proc);
// As HandleEOF and HandleEOSection, padding columns `next_column` to
// `last_column` (none when next_column is beyond it).
int32_t EndOfFilePaddedFrom(uint32_t next_column, uint16_t last_column, PadCellRecord* pad,
                            XlProc* proc);
int32_t EndOfSectionPaddedFrom(uint32_t next_column, uint16_t last_column, PadCellRecord* pad,
                               XlProc* proc);
// True while the end of the file was stopped during its padding.
bool EndOfFilePending(const XlProc* proc);
// Sends the padding still due after a stop, then checkpoint 2; the result as
// HandleEOF's.
int32_t ResumeEOF(PadCellRecord* pad, XlProc* proc);
// As HandleEOF, but every padding cell is sent whatever the host answers,
// and the last checkpoint is 3 (end of section). Returns -1.
int32_t HandleEOSection(uint16_t first_column, uint16_t last_column, uint32_t grid_column,
                        uint32_t grid_row, PadCellRecord* pad, XlProc* proc);

}  // namespace xl
