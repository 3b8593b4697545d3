// The number format of a worksheet cell named by a reference.
//
// A chart shows its tick labels in the number format of the cells it draws
// from, which it knows only as references (sheet, column, row). The lookup
// finds the cell record in the file through the sheet directory and the
// sheet's row index, takes its XF index and reads that XF's number-format
// index. BIFF5 to BIFF8 workbooks only: they have BOUNDSHEET, INDEX and
// DBCELL records.
//
// Records read:
//   BOUNDSHEET 0x0085  u32 offset of the sheet's BOF
//   INDEX 0x020B       12 (BIFF5) or 16 (BIFF8) bytes of header, then one u32
//                      per block of 32 rows: the offset of its DBCELL
//   DBCELL 0x00D7      u32 distance back from the DBCELL to the block's first
//                      ROW record; then per ROW record a u16: the first from
//                      the end of that ROW record to the first cell of its
//                      row, each later one from one row's first cell to the
//                      next row's
//   ROW 0x0208         u16 row
//   cell records       u16 row, u16 column, u16 XF index
//   MULRK 0x00BD       u16 row, u16 first column, 6-byte entries {u16 XF,
//                      u32 RK}, u16 last column
//   MULBLANK 0x00BE    u16 row, u16 first column, u16 XF per column, u16 last
//   XF 0x00E0          u16 font, u16 number-format index
//
// XlProc fields read: BoundSheetOffset, BiffVersion, FirstXfRecordOffset and
// those of the sheet numbering (the reference's sheet is a section number).
// The reader position is the same on return as on entry. No output routine
// is called.
#pragma once

#include <cstdint>

#include "core/common/host_records.h"

struct XlProc;

namespace xl {

// The number-format index of the cell `ref` names, or -1 when the cell or
// its XF cannot be found.
int32_t GetCellDataFormat(const ChartCellRef* ref, XlProc* proc);

// The number-format index of XF record `xf` (0-based, in record order), or
// -1 when the workbook has no such XF record.
int32_t GetIfmtFromXF(uint32_t xf, XlProc* proc);

}  // namespace xl
