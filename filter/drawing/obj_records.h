// Drawing objects of BIFF2 to BIFF5 worksheets: embedded charts and
// pictures, one OBJ record each.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// OBJ flags bit 8: the object is not shown.
inline constexpr uint16_t kObjHidden = 0x0100;
inline constexpr uint16_t kObjTypeChart = 5;
inline constexpr uint16_t kObjTypePicture = 8;

// Reads the OBJ record the sheet scan holds (RecordId OBJ, RecordLength its
// length, the reader at the start of its data) and reports an embedded
// chart or a picture to the host: its drawing-object tag around its
// GraphicObject, then its ObjFrame. Every other object is passed over. Sets
// *skipped_chart to 1 for a chart object that is not shown, so that the
// scan does not queue the chart substream behind it. Always leaves the
// reader at the record after the OBJ, with RecordLength 0.
void XlGetDataForPreExcel8Graphic(uint16_t* skipped_chart, XlProc* proc);

}  // namespace xl
