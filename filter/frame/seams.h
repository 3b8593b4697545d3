// Steps of the open, the section start and the read step whose own code is
// not written yet. Each stands in with the smallest behaviour that keeps the
// life cycle whole: a host that reads until the end-of-section or end-of-file
// checkpoint always gets there.
//
//   PutPageBreaks, PutPrintArea,
//   HandleOLEDocumentProperties, DoVectorSection, PutChartHeader   send nothing
//   StreamReadChart             passes over the chart to its EOF and moves to the next section
#pragma once

#include <cstdint>

#include "core/common/block_file.h"

struct XlProc;

namespace xl {

struct RowCacheEntry;

void PutPageBreaks(uint32_t offset, XlProc* proc, uint32_t kind);
void PutPrintArea(XlProc* proc);
void HandleOLEDocumentProperties(BlockFile* file, XlProc* proc);
void DoVectorSection(XlProc* proc);
void PutChartHeader(XlProc* proc);

int32_t StreamReadChart(XlProc* proc);

}  // namespace xl
