// Where a worksheet's drawing object lies: its anchor offsets in twips and
// its size, from the sheet's column widths and row heights.
#pragma once

#include <cstdint>

#include "core/common/block_file.h"
#include "core/common/host_records.h"

struct XlProc;

namespace xl {

// The most twips a width or height of an object reaches: a total past it
// is held there rather than wrapping.
inline constexpr uint32_t kMaxObjectExtent = 0x7FFFFFFFu;

// The width of `column` as the sheet's column records give it: the first
// COLWIDTH or COLINFO record from ColumnRecordsOffset that covers it
// (FontColumnWidth of its width), else DefaultColumnWidth. The reader
// position is the same on return.
uint32_t AnchorColumnWidth(uint32_t column, XlProc* proc);

// The height of `row` in twips as an object counts it: 0 for a row its ROW
// record hides, wherever the grid's cursor stands (GetRowHeightTotal). The
// reader position is the same on return.
uint32_t ObjectRowHeight(uint32_t row, BlockFile* file, XlProc* proc);

// Converts the anchor point's dx (1/1024 of its column's width) and dy
// (1/256 of its row's height) into twips, in place. The reader position is
// the same on return.
void AdjustPos(ObjPos* pos, BlockFile* file, XlProc* proc);

// The width and height in twips of the object between the two anchor
// points of `frame` (after AdjustPos), from the column widths the sheet's
// section start recorded and the row heights. The reader position is the
// same on return.
void CalculateObjectSize(const ObjFrame& frame, uint32_t* width, uint32_t* height, BlockFile* file,
                         XlProc* proc);

}  // namespace xl
