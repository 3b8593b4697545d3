// XlGetDataForPreExcel8Graphic: the OBJ record (0x005D) of BIFF2 to BIFF5
// worksheets, and the IMDATA record (0x007F) behind a picture's OBJ.
//
// OBJ, offsets from the start of the record's data (little-endian):
//   offset  size  field
//   0       4     object count, not used
//   4       2     object type: 5 chart, 8 picture; every other type is passed over
//   6       2     object id, not used
//   8       2     flags: bit 8 (kObjHidden) the object is passed over
//   10      16    anchor: left column, its dx, top row, its dy, right column,
//                 its dx, bottom row, its dy (u16 each; dx in 1/1024 of the
//                 column's width, dy in 1/256 of the row's height)
//   26      8     macro size and reserved, skipped
//   34      1     background colour index, not used
//   35      1     foreground colour index: a picture's fill colour
//   36      1     fill pattern: a chart's fill kind; a picture's filled flag
//   37      1     automatic fill, skipped
//   38      1     line colour index
//   39      1     line style (Xl5LineType; past the table: none)
//   40      1     line weight (Xl5LineWidths; past the table: width 0)
//   41      ...   the type's own fields, passed over
// IMDATA: u16 format (2 metafile, 9 bitmap), u16 environment, u32 size,
// then the picture's bytes, continued in CONTINUE records.
//
// Output routines, per reported object, with id = DrawingObjectId:
//   chart:   SoOpenTag(0xA0090000, id, null), SoEmbeddedGraphic(object),
//            SoCloseTag(0xA0090000, id), SoPlaceObject(0, id, frame)
//   picture: the same; SoEmbeddedGraphic only when an IMDATA record follows
// and DrawingObjectId then grows by 1.
//
// Short records. Everything is read through a cursor over the record, so a
// record that ends early is read only as far as it holds and the reader
// always ends at its end. An OBJ too short for its flags (10 bytes) is
// passed over; a chart or picture too short for its anchor and pen (41
// bytes) is passed over too, with no output: without them there is nothing
// to place. Such a chart's substream is still queued and shown as a section
// of its own, as for an object type the filter does not place. An IMDATA
// too short for its format word holds no picture, nor does one whose
// header or picture bytes run past the end of the stream: the picture's
// tag then carries no graphic, as when no IMDATA follows.
//
// Fields read: RecordId, RecordLength, SheetNumber, SectionCount,
// EmbeddedChartCount (Data); BiffVersion, FileHandle, the palette (Work).
// Written: DrawingObjectId, RecordLength (0 on return).
#include "filter/drawing/obj_records.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/common/host_records.h"
#include "core/common/so_codes.h"
#include "filter/drawing/object_anchor.h"
#include "filter/format/palette.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "filter/tables/object_lines.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint32_t kObjFixedPart = 41;   // bytes up to the line weight
constexpr uint32_t kObjPictureTail = 4;  // a picture's last 4 bytes, read and not used
constexpr uint32_t kObjMacroPart = 8;    // macro size and reserved
constexpr uint32_t kFrameKind = 257;
constexpr uint32_t kChartFillColour = 0x00FFFFFF;
constexpr uint32_t kGreyColourFlag = 0x02000000;
constexpr uint16_t kImDataBitmap = 9;

// A chart's fill kind and variant by fill pattern byte: 0 none, 1 solid,
// 2 hatched; patterns past the table are solid.
struct ChartFill {
  uint32_t kind;
  uint32_t variant;
};
constexpr std::array<ChartFill, 10> kChartFills = {{
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {2, 0},
    {2, 1},
    {1, 0},
    {1, 0},
    {0, 0},
    {0, 0},
}};
constexpr ChartFill kChartFillPastTable = {1, 0};

// The fields of an OBJ up to its line weight.
struct ObjFields {
  uint16_t type;
  uint16_t flags;
  std::array<uint16_t, 8> anchor;
  uint8_t fore_colour;
  uint8_t pattern;
  uint8_t line_colour;
  uint8_t line_style;
  uint8_t line_weight;
};

// Reads the object count, type, id and flags; false when the record ends
// before the flags.
bool ReadObjHead(RecCursor* obj, ObjFields* f, XlProc* proc) {
  uint32_t count = 0;
  uint16_t id = 0;
  return GetRecU32(obj, &count, proc) == 0 && GetRecU16(obj, &f->type, proc) == 0 &&
         GetRecU16(obj, &id, proc) == 0 && GetRecU16(obj, &f->flags, proc) == 0;
}

// Reads the anchor and the colour, fill and line bytes; false when the
// record ends before the line weight.
bool ReadObjPlacement(RecCursor* obj, ObjFields* f, XlProc* proc) {
  if (obj->left < kObjFixedPart - 10) return false;
  for (uint16_t& word : f->anchor) (void)GetRecU16(obj, &word, proc);
  SkipRecBytes(obj, kObjMacroPart, proc);
  std::array<uint8_t, 7> bytes{};
  (void)GetRecBytes(obj, bytes, proc);
  // bytes[0] background colour and bytes[3] automatic fill: not used.
  f->fore_colour = bytes[1];
  f->pattern = bytes[2];
  f->line_colour = bytes[4];
  f->line_style = bytes[5];
  f->line_weight = bytes[6];
  return true;
}

// The object's border pen: width from the weight, kind from the style; the
// grey styles darken the line colour.
FramePen ObjPen(const ObjFields& f, const XlProc* proc) {
  const uint8_t style = f.line_style < Xl5LineType.size() ? f.line_style : kXl5LineNone;
  uint32_t colour = PaletteColorWordWrapped(f.line_colour, proc);
  if (style >= kXl5FirstGreyStyle) {
    const uint32_t n = Xl5GreyNumerator[style - kXl5FirstGreyStyle];
    const uint32_t red = (colour & 0xFF) * n / 4;
    const uint32_t green = ((colour >> 8) & 0xFF) * n / 4;
    const uint32_t blue = ((colour >> 16) & 0xFF) * n / 4;
    colour = kGreyColourFlag | blue << 16 | green << 8 | red;
  }
  const uint32_t width = f.line_weight < Xl5LineWidths.size() ? Xl5LineWidths[f.line_weight] : 0;
  return FramePen{width, colour, Xl5LineType[style], 0, 0};
}

ObjPos AnchorPoint(uint16_t column, uint16_t dx, uint16_t row, uint16_t dy, XlProc* proc) {
  ObjPos pos{proc->Data.SheetNumber, column, row, dx, dy};
  AdjustPos(&pos, proc->Work.FileHandle, proc);
  return pos;
}

// The parts both kinds share: frame words, anchors in twips, the pen in
// all its places.
void SetUpObject(const ObjFields& f, ObjFrame* frame, GraphicObject* object, XlProc* proc) {
  frame->one = 1;
  frame->kind = kFrameKind;
  frame->top_left = AnchorPoint(f.anchor[0], f.anchor[1], f.anchor[2], f.anchor[3], proc);
  frame->bottom_right = AnchorPoint(f.anchor[4], f.anchor[5], f.anchor[6], f.anchor[7], proc);
  const FramePen pen = ObjPen(f, proc);
  frame->pen = frame->pen_copy1 = frame->pen_copy2 = frame->pen_copy3 = pen;
  object->size = kGraphicObjectSize;
  object->one = 1;
  for (FramePen& copy : object->pens) copy = pen;
}

// The section an embedded chart will arrive in: after the sections the
// open found and the charts queued so far; a BIFF2 to BIFF4 file or chart
// file counts one more.
uint32_t ChartSectionNumber(const XlProc* proc) {
  const uint16_t v = proc->Work.BiffVersion;
  const bool early = (v & 0x0F) < 5 && (v >> 4) < 5;
  return uint32_t{proc->Data.SectionCount} + proc->Data.EmbeddedChartCount + (early ? 1 : 0);
}

void PlaceObject(const ObjFrame& frame, XlProc* proc) {
  XlData& d = proc->Data;
  SoCloseTag(kDrawingObjectTag, d.DrawingObjectId, proc);
  SoPlaceObject(0, d.DrawingObjectId, &frame, proc);
  ++d.DrawingObjectId;
}

void ReportChart(const ObjFields& f, XlProc* proc) {
  ObjFrame frame{};
  GraphicObject object{};
  SetUpObject(f, &frame, &object, proc);
  frame.filled = 1;
  const ChartFill fill =
      f.pattern < kChartFills.size() ? kChartFills[f.pattern] : kChartFillPastTable;
  frame.fill_kind = fill.kind;
  frame.fill_variant = fill.variant;
  frame.fill_colour = kChartFillColour;
  object.data_format = kGraphicFormatPlain;
  object.part.kind = kGraphicKindChart;
  object.part.reference = ChartSectionNumber(proc);
  object.part_copy = object.part;
  // A chart within one row reaches the bottom of that row.
  if (frame.top_left.row == frame.bottom_right.row)
    frame.bottom_right.dy = ObjectRowHeight(frame.bottom_right.row, proc->Work.FileHandle, proc);
  SoOpenTag(kDrawingObjectTag, proc->Data.DrawingObjectId, nullptr, proc);
  CalculateObjectSize(frame, &object.width, &object.height, proc->Work.FileHandle, proc);
  SoEmbeddedGraphic(&object, proc);
  PlaceObject(frame, proc);
}

// Whether the IMDATA record `imdata` (its format word read) and the picture
// bytes its size field announces lie in the stream: the record itself and
// the CONTINUE records behind it up to that size. A picture whose bytes
// end at another kind of record is taken as it stands; one that reaches the
// end of the data is not there. A record too short for its size field
// announces no bytes. Reads on from the format word.
bool PictureInStream(RecCursor* imdata, XlProc* proc) {
  if (!RecordEndsInStream(*imdata, proc)) return false;
  uint16_t environment = 0;  // of a metafile; not used
  uint32_t size = 0;
  if (GetRecU16(imdata, &environment, proc) != 0 || GetRecU32(imdata, &size, proc) != 0)
    return true;
  uint32_t missing = size - std::min(size, imdata->left);
  SkipRecRest(imdata, proc);
  while (missing > 0) {
    RecCursor part{};
    OpenRecord(&part, proc);
    if (part.id == rec::kEndOfData || !RecordEndsInStream(part, proc)) return false;
    if (part.id != rec::kContinue) return true;
    missing -= std::min<uint32_t>(missing, part.length);
    SkipRecRest(&part, proc);
  }
  return true;
}

// The IMDATA record at the reader, if it is one: its header offset and data
// format into `object`. False when the record is no IMDATA, is too short
// for its format word, or does not lie whole in the stream (its header or
// its picture bytes run past the end of the data): there is no picture to
// show then. The reader is back at that record's header on return.
bool LookAtImData(GraphicObject* object, XlProc* proc) {
  RecCursor next{};
  OpenRecord(&next, proc);
  uint16_t format = 0;
  const bool picture = next.id == rec::kImData && GetRecU16(&next, &format, proc) == 0 &&
                       PictureInStream(&next, proc);
  if (picture) {
    object->part.reference = next.start;
    object->data_format = format == kImDataBitmap ? kGraphicFormatBitmap : kGraphicFormatPlain;
  }
  SeekToOffset(next.start, proc);
  return picture;
}

void ReportPicture(const ObjFields& f, RecCursor* obj, XlProc* proc) {
  ObjFrame frame{};
  GraphicObject object{};
  SetUpObject(f, &frame, &object, proc);
  frame.filled = f.pattern != 0 ? 1 : 0;
  frame.fill_kind = 0;
  frame.fill_colour = PaletteColorWordWrapped(f.fore_colour, proc);
  object.part.kind = kGraphicKindPicture;
  object.part_copy = object.part;
  SoOpenTag(kDrawingObjectTag, proc->Data.DrawingObjectId, nullptr, proc);
  if (obj->left >= kObjPictureTail) {
    SkipRecBytes(obj, obj->left - kObjPictureTail, proc);
    uint32_t tail = 0;  // not used
    (void)GetRecU32(obj, &tail, proc);
  }
  SkipRecRest(obj, proc);
  if (LookAtImData(&object, proc)) {
    CalculateObjectSize(frame, &object.width, &object.height, proc->Work.FileHandle, proc);
    SoEmbeddedGraphic(&object, proc);
  }
  PlaceObject(frame, proc);
}

}  // namespace

void XlGetDataForPreExcel8Graphic(uint16_t* skipped_chart, XlProc* proc) {
  XlData& d = proc->Data;
  RecCursor obj{d.RecordId, d.RecordLength, d.RecordLength, 0};
  ObjFields f{};
  if (ReadObjHead(&obj, &f, proc)) {
    if ((f.flags & kObjHidden) != 0) {
      if (f.type == kObjTypeChart) *skipped_chart = 1;
    } else if (f.type == kObjTypeChart && ReadObjPlacement(&obj, &f, proc)) {
      SkipRecRest(&obj, proc);
      ReportChart(f, proc);
    } else if (f.type == kObjTypePicture && ReadObjPlacement(&obj, &f, proc)) {
      ReportPicture(f, &obj, proc);
    }
  }
  SkipRecRest(&obj, proc);
  d.RecordLength = 0;
}

}  // namespace xl
