// Steps of the open, the section start and the read step whose own code is
// not written yet. Each stands in with the smallest behaviour that keeps the
// life cycle whole: a host that reads until the end-of-section or end-of-file
// checkpoint always gets there.
//
//   ScanForHyperlink            finds no link
//   PutPageBreaks, PutPrintArea, ParseHeaderFooter,
//   HandleOLEDocumentProperties, DoVectorSection, PutChartHeader   send nothing
//   StreamReadChart             passes over the chart to its EOF and moves to the next section
#pragma once

#include <cstdint>

#include "core/common/block_file.h"

struct XlProc;

namespace xl {

struct RowCacheEntry;

uint16_t ScanForHyperlink(BlockFile* file, uint8_t* link_record, uint32_t length, XlProc* proc);

void PutPageBreaks(uint32_t offset, XlProc* proc, uint32_t kind);
void PutPrintArea(XlProc* proc);
void ParseHeaderFooter(uint16_t which, BlockFile* file, XlProc* proc);
void HandleOLEDocumentProperties(BlockFile* file, XlProc* proc);
void DoVectorSection(XlProc* proc);
void PutChartHeader(XlProc* proc);

int32_t StreamReadChart(XlProc* proc);

}  // namespace xl
