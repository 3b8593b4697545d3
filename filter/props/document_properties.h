// The document properties of an OLE compound file: its summary and
// document-summary property sets.
//
// Not read yet: nothing is sent.
#pragma once

#include "core/common/block_file.h"

struct XlProc;

namespace xl {

// Sends the properties of the compound file `file`, the host's handle of the
// whole file. A file without property sets sends nothing.
void HandleOLEDocumentProperties(BlockFile* file, XlProc* proc);

}  // namespace xl
