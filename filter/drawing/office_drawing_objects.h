// Drawing objects of BIFF8 worksheets: an MSODRAWING record (0x00EC), or a
// CONTINUE (0x003C) that carries drawing data, with the object's Office
// Drawing shape, then the OBJ record (0x005D) that says what it is.
#pragma once

#include <cstdint>

#include "core/common/host_records.h"

struct XlProc;

namespace xl {

// The OBJ record the sheet scan holds (the reader at its data): a picture
// (type 8) goes out as its tag around a PictureObject with the attribute
// block of its BLIP's place, then its frame; an embedded chart (type 5) as
// its tag around a GraphicObject, then its frame; any other object sends
// nothing. `frame` and `blip_index` are what the shape before it gave (all
// zeros and 0 without one). The chart-skip flag is not consulted. The
// reader is left at the next record, RecordLength 0.
void XlGetDataForExcel8Graphic(ObjFrame* frame, uint16_t* skipped_chart, uint32_t blip_index,
                               XlProc* proc);

// Reads the OBJ's sub-records and reports what it is (as above). Returns 1.
int32_t Xl97ParseOBJSubObj(ObjFrame* frame, uint32_t blip_index, XlProc* proc);

// The drawing record the sheet scan holds (RecordId, RecordLength, the
// reader at its data): its shapes' anchor goes into `frame` (converted to
// twips), the picture's BLIP index into *blip_index; a new shape (FSP)
// resets both. Returns 0 (the scan goes on). While the drawing support
// filter is open an MSODRAWING is handed to it (HandDrawingToSupportFilter,
// which pads the grid over the wanted columns first..last) and 1 means the
// host stopped before it was done.
int32_t Xl5GetMSDrawingObject(ObjFrame* frame, uint32_t* blip_index, uint16_t first, uint16_t last,
                              XlProc* proc);

// The Office Drawing record header at the reader: *length its data length,
// *version and *instance from its first word. Returns the record type.
uint16_t MyGetDrawHeader(uint32_t* length, uint16_t* version, uint16_t* instance, XlProc* proc);

}  // namespace xl
