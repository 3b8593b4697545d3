// Drawing objects of BIFF8 worksheets: an MSODRAWING record (0x00EC) with
// the object's shape, then the OBJ record (0x005D) that says what it is.
//
// Not read yet: both readers pass over their record, so a BIFF8 sheet sends
// no drawing object. They keep the scan's calls and the values it shares
// between the two records (the frame and the drawing word) in place.
#pragma once

#include <cstdint>

#include "core/common/host_records.h"

struct XlProc;

namespace xl {

// The OBJ record the sheet scan holds (the reader at its data): passed
// over; the reader is left at the next record, RecordLength 0.
void XlGetDataForExcel8Graphic(ObjFrame* frame, uint16_t* skipped_chart, uint32_t drawing_word,
                               XlProc* proc);

// The MSODRAWING record the sheet scan holds: passed over as above.
// Returns 0 (the scan goes on); 1 would end the scan call for the host to
// call again.
int32_t Xl5GetMSDrawingObject(ObjFrame* frame, uint32_t* drawing_word, XlProc* proc);

}  // namespace xl
