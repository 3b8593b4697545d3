// The read call of a chart section.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Reads the chart's records from the reader's position in file order,
// handing each it knows to its reader, and asks the host with
// SoCheckpoint(10) after every record that sent something; a non-zero
// answer, cut to a signed 16-bit value, ends the call with that answer (the
// next call resumes at the next record). At the chart's EOF, or the end of
// the data, it sends what needs the whole chart and closes the chart object,
// then moves to the next section and returns the host's answer to that
// checkpoint (3 or 2), cut likewise. -1: a reader gave up (SoAbort); nothing
// more is sent in the call.
int32_t StreamReadChart(XlProc* proc);

// SoOpenTag/SoCloseTag of an empty definition of default-text style `tag`.
void XlEmptyTag(uint32_t tag, XlProc* proc);

}  // namespace xl
