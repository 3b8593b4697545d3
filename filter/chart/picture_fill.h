// A picture fill of a series or point: PICF (0x103C) and the IMDATA
// (0x007F) that holds its picture.
//
// PICF: u16 picture type (1 stretched, else stacked), u16 format (2
// metafile, 9 bitmap; other formats are not drawn), then scaling fields.
// The IMDATA follows the PICF, at most one other record in between. The
// host fetches the picture's bytes later from the IMDATA's offset, which
// the GraphicObject carries; the picture is numbered with the drawing
// objects (DrawingObjectId).
#pragma once

#include <cstdint>

#include "core/common/host_records.h"
#include "filter/frame/base/record_cursor.h"

namespace xl {

enum class PictureFillResult : uint8_t { kSkipped, kSent, kAborted };

// The picture fill at `picf`: 0x10F, the fill {8, 0, id} as 0x47B (left in
// *fill), then the picture inside its drawing-object tag. kSkipped for a
// format that is not drawn (nothing sent); kAborted, after SoAbort(2), when
// neither of the next two records is the IMDATA (no graphic, no closing
// tag). Leaves the reader after the IMDATA (kSent) or where it stopped.
PictureFillResult DoPictureFill(RecCursor* picf, ChartBrush* fill, XlProc* proc);

}  // namespace xl
