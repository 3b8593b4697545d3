// The sheet record scan: reading a worksheet's records in file order up to
// the next cell record the grid can deliver.
//
// Everything that is not a cell is handled on the way: ROW records go into
// the row cache, an IXFE record names the XF of the next BIFF2 cell, an
// embedded chart's substream is queued as a later section and passed over,
// OBJ and MSODRAWING records are passed over, and the sheet's EOF ends the
// section. One call consumes any number of records that are not cells and
// at most one cell record, which it leaves pending for the grid. The cells
// of a sheet whose cell records are out of (row, column) order come through
// the sheet's cell index instead (cell_index.h); after its last cell the
// sheet's other records are read in file order.
#pragma once

#include <cstdint>

#include "core/common/host_records.h"

struct XlProc;

namespace xl {

// Reads records while SheetReadMode is 1 (scan). Returns 0 when it left a
// cell record pending (mode 2) or found the range exhausted (mode 3), and at
// once when the mode was not 1. Returns 1 when the section ended (`result`
// holds the read's result, 0 or -1), including the end of the data inside
// the sheet, which is reported with SoAbort(1) and gives -1.
uint16_t Xl5GetNewData(const uint16_t* first, const uint16_t* last, PadCellRecord* pad,
                       int16_t* result, XlProc* proc);

// The scan's common case without its record loop: when the record at the
// reader is a cell record that lies whole in the reader's buffer and that
// Xl5GetNewData would leave pending (mode 2) as the first record it reads,
// makes it pending exactly so and returns true. Otherwise reads nothing and
// returns false (Xl5GetNewData then takes the record). Only for a sheet read
// in file order, outside an OLESIZE range and without a held drawing shape.
bool PendBufferedCell(XlProc* proc);

// Called behind a cell record's header (RecordId, RecordLength set): reads
// its row and first column and decides whether the grid will deliver it
// (mode 2), whether it is passed over (mode stays 1) or whether the range is
// exhausted (mode 3). A record too short for the fields its handler reads is
// passed over.
void Xl5GetACell(const uint16_t* first, const uint16_t* last, XlProc* proc);

// Called behind the sheet's EOF header: ends the open row, moves the stream
// to the next section (or the next queued embedded chart), pads the rest of
// the row and sends checkpoint 3, or 2 at the end of the file. `result`
// gets the read's result.
void Xl5GetEOFData(const uint16_t* first, const uint16_t* last, PadCellRecord* pad, int16_t* result,
                   XlProc* proc);

}  // namespace xl
