/*
 * Sends a picture fill to the host as a fixed sequence: fill attribute, brush, opening tag,
 * graphic, closing tag. The graphic carries the offset of the IMDATA record and not the picture's
 * bytes, so that record has to be located before the graphic can go out.
 */
#include "filter/chart/picture_fill.h"

#include "core/common/so_codes.h"
#include "filter/chart/chart_calls.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kStretched = 1;
constexpr uint16_t kFormatMetafile = 2;
constexpr uint16_t kFormatBitmap = 9;
constexpr uint32_t kFillStretched = 12;
constexpr uint32_t kFillStacked = 15;
constexpr uint32_t kBrushPicture = 8;
constexpr uint32_t kPictureMarker = 4;  // the word before the object part of a picture fill
constexpr uint32_t kAbortNoPictureData = 2;

struct PictureFillRecord {
  uint32_t kind;
  uint32_t zero[4];
};
static_assert(sizeof(PictureFillRecord) == 20);

// The IMDATA among the next two records: its header offset, the reader
// after it; false when neither is one.
bool FindImData(uint32_t* offset, XlProc* proc) {
  // Covers the IMDATA directly after the PICF and the one with a single record in between; with
  // two records in between the search fails and the reader stands after the second.
  for (int i = 0; i < 2; ++i) {
    RecCursor next{};
    OpenRecord(&next, proc);
    if (next.id == rec::kEndOfData) return false;
    SkipRecRest(&next, proc);
    if (next.id == rec::kImData) {
      *offset = next.start;
      return true;
    }
  }
  return false;
}

}  // namespace

PictureFillResult DoPictureFill(RecCursor* picf, ChartBrush* fill, XlProc* proc) {
  uint16_t type = 0, format = 0;
  if (GetRecU16(picf, &type, proc) != 0 || GetRecU16(picf, &format, proc) != 0)
    return PictureFillResult::kSkipped;
  // Checked before anything is sent, so a skipped fill leaves no partial output and *fill keeps
  // its old value.
  if (format != kFormatMetafile && format != kFormatBitmap) return PictureFillResult::kSkipped;
  XlData& d = proc->Data;
  const uint32_t id = d.DrawingObjectId;
  const PictureFillRecord record{type == kStretched ? kFillStretched : kFillStacked, {}};
  PutChartAttribute(ChartCode::kPictureFill, sizeof record, &record, proc);
  *fill = ChartBrush{kBrushPicture, 0, id};
  PutChartAttribute(ChartCode::kSeriesBrush, sizeof *fill, fill, proc);
  SoOpenTag(kChartPictureFillTag, id, nullptr, proc);
  GraphicObject object{};
  object.size = kGraphicObjectSize;
  object.one = 1;
  object.data_format = format == kFormatBitmap ? kGraphicFormatBitmap : kGraphicFormatPlain;
  object.zero2 = kPictureMarker;
  object.part.kind = kGraphicKindPicture;
  // Copied while part.reference is still 0: FindImData later fills the offset into part alone, and
  // the copy keeps its 0.
  object.part_copy = object.part;
  SkipRecRest(picf, proc);
  if (!FindImData(&object.part.reference, proc)) {
    SoAbort(kAbortNoPictureData, proc);
    return PictureFillResult::kAborted;
  }
  SoEmbeddedGraphic(&object, proc);
  // Counted only after the graphic went out; brush, opening and closing tag all use the id read
  // before this step.
  ++d.DrawingObjectId;
  SoCloseTag(kChartPictureFillTag, id, proc);
  return PictureFillResult::kSent;
}

}  // namespace xl
