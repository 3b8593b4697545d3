// The globals pass of worksheet and workbook files.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Walks the file's global records once and builds the workbook directory.
// 0: the reader stands on the first section; -2 damaged or unsupported; -3
// nothing to show; -4 password-protected. A negative result has released
// the open's blocks.
int32_t OpenSheet(XlProc* proc);

}  // namespace xl
