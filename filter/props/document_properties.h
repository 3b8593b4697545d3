// The document properties of an OLE compound file: the streams
// "\x05SummaryInformation" and "\x05DocumentSummaryInformation", walked once
// per open at the first section's start (property_sets.h has the format and
// what is sent).
#pragma once

#include "core/common/block_file.h"

struct XlProc;

namespace xl {

// Sends the properties of the compound file `file`, the host's handle of the
// whole file. A stream that does not open (a plain file has neither) sends
// nothing; nothing here fails the open. A walk that sent a SoSetCharset ends
// with SoSetCharset of the set the open reported, the one the texts after it
// (a header, a footer) go out in without naming it.
void HandleOLEDocumentProperties(BlockFile* file, XlProc* proc);

}  // namespace xl
