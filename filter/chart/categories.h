// The category object of a chart, sent once after the chart's last record.
//
//   0x481 categories begin
//     0x483 values: a scatter chart's X values, the cells its first series'
//           categories link (AI, link id 2) names; else the category
//           numbers 0 to CategoryCount - 1
//     0x484
//     0x485 labels (PutCatLabels, no font, no style) 0x486
//   0x482
//
// XlProc fields read: ChartTypeCode, SeriesOffsets (through SeriesOffsetAt),
// CategoryCount and those of category_labels.h. The reader is left where it
// was.
#pragma once

struct XlProc;

namespace xl {

void DoCats(XlProc* proc);

}  // namespace xl
