// Xl5GetMSDrawingObject and XlGetDataForExcel8Graphic: the drawing objects
// of BIFF8 worksheets.
//
// A drawing record holds Office Drawing records (8-byte header: u16 version
// in the low 4 bits and instance in the high 12, u16 type, u32 length;
// version 0xF a container whose children follow; the types 0xF000 to 0xF005
// are containers whatever their version says). Read here:
//   FSP 0xF00A          a new shape: the BLIP index and the anchor start over
//   FOPT 0xF00B         instance = property count; {u16 id (low 14 bits),
//                       u32 value} each: 0x104 the BLIP index (1-based),
//                       0x1CB the line width in EMU
//   client anchor 0xF010  u16 flags, then u16 left column, dx (1/1024 of its
//                       width), top row, dy (1/256 of its height), right
//                       column, dx, bottom row, dy
// and every other record is passed over by its length. A record longer than
// what is left of the drawing record ends the walk, and its rest is passed
// over at the start of the CONTINUE behind it when that carries drawing
// data (a shape with a large property table or an embedded picture: its
// anchor follows in the CONTINUE); a container is exempt, as the first
// shape of a sheet sits in containers that run on over later records.
//
// OBJ sub-records: {u16 type, u16 size, data}; type 0x15 (common object
// data) gives u16 object type, u16 id, u16 flags; type 0 ends the list.
//
// Output routines, per reported object (id = DrawingObjectId, which then
// grows by 1):
//   picture: SoOpenTag(0xA0090000, id, null), SoBeginAttrBlock,
//            SoSetAttribute(193, 256, offset, length), (193, 8192, 1, 0) when
//            the BLIP is a DEFLATE-compressed metafile, (194, 0, 0, 0),
//            SoEmbeddedPicture, SoCloseTag(0xA0090000, id), SoPlaceObject
//   chart:   SoOpenTag, SoEmbeddedGraphic, SoCloseTag, SoPlaceObject
//
// Fields read: RecordLength, SheetNumber, SectionCount, EmbeddedChartCount
// (Data); FileHandle, DrawingGroupOffset, SupportFilterOpen (Work). With the
// support filter open an MSODRAWING goes to it (support_filter_run.h).
// Written: DrawingObjectId, RecordLength (0 on return).
#include "filter/drawing/office_drawing_objects.h"

#include <algorithm>

#include "core/common/so_attributes.h"
#include "core/common/so_codes.h"
#include "filter/drawing/blip_store.h"
#include "filter/drawing/object_anchor.h"
#include "filter/drawing/support_filter_run.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/sheet/rows_columns/row_cache.h"
#include "filter/tables/object_lines.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint16_t kDrawContainer = 0xF;
constexpr uint16_t kDrawShape = 0xF00A;
constexpr uint16_t kDrawProperties = 0xF00B;
constexpr uint16_t kDrawClientAnchor = 0xF010;
constexpr uint16_t kPropertyBlip = 0x104;
constexpr uint16_t kPropertyLineWidth = 0x1CB;
constexpr uint16_t kPropertyIdMask = 0x3FFF;
constexpr uint32_t kPropertyEntry = 6;
constexpr uint32_t kAnchorLength = 18;
constexpr uint32_t kEmuPerPenUnit = 1000;
constexpr uint16_t kSkippedDrawingRecord = 24;  // at most a header and an empty shape
constexpr uint32_t kPenColour = 0x02000000;
constexpr uint32_t kFrameKind = 257;
constexpr uint32_t kChartFillColour = 0x00FFFFFF;
constexpr uint32_t kPictureWord128 = 2;
constexpr uint16_t kSubEnd = 0;
constexpr uint16_t kSubCommon = 0x15;
constexpr uint16_t kSubCommonSize = 6;
constexpr uint16_t kObjTypeChart = 5;
constexpr uint16_t kObjTypePicture = 8;

constexpr uint16_t kDrawFirstContainer = 0xF000;  // group, store, drawing, group shape, shape,
constexpr uint16_t kDrawLastContainer = 0xF005;   // solver

bool IsContainerType(uint16_t type) {
  return type >= kDrawFirstContainer && type <= kDrawLastContainer;
}

struct DrawHeader {
  uint16_t version;
  uint16_t instance;
  uint16_t type;
  uint32_t length;
};

// One drawing record header from the record; false when it holds no more.
bool DrawRecordHeader(RecCursor* drawing, DrawHeader* header, XlProc* proc) {
  if (drawing->left < 8) return false;
  drawing->left -= 8;
  header->type = MyGetDrawHeader(&header->length, &header->version, &header->instance, proc);
  return true;
}

// FOPT: the BLIP index and the line width; a table longer than the record
// gives neither.
void ReadProperties(RecCursor* drawing, const DrawHeader& h, ObjFrame* frame, uint32_t* blip_index,
                    XlProc* proc) {
  const uint32_t end_left = drawing->left - h.length;
  if (uint64_t{h.instance} * kPropertyEntry <= h.length) {
    for (uint16_t i = 0; i < h.instance; ++i) {
      uint16_t id = 0;
      uint32_t value = 0;
      if (GetRecU16(drawing, &id, proc) != 0 || GetRecU32(drawing, &value, proc) != 0) break;
      if ((id & kPropertyIdMask) == kPropertyBlip) *blip_index = value;
      if ((id & kPropertyIdMask) == kPropertyLineWidth) frame->pen.width = value / kEmuPerPenUnit;
    }
  }
  SkipRecBytes(drawing, drawing->left - end_left, proc);
}

void ReadClientAnchor(RecCursor* drawing, const DrawHeader& h, ObjFrame* frame, XlProc* proc) {
  const uint32_t end_left = drawing->left - h.length;
  if (h.length >= kAnchorLength) {
    uint16_t words[9] = {};
    for (uint16_t& word : words) (void)GetRecU16(drawing, &word, proc);
    // words[0]: the anchor's flags, not used.
    frame->top_left = ObjPos{proc->Data.SheetNumber, words[1], words[3], words[2], words[4]};
    frame->bottom_right = ObjPos{proc->Data.SheetNumber, words[5], words[7], words[6], words[8]};
    AdjustPos(&frame->top_left, proc->Work.FileHandle, proc);
    AdjustPos(&frame->bottom_right, proc->Work.FileHandle, proc);
  }
  SkipRecBytes(drawing, drawing->left - end_left, proc);
}

// The walk of the drawing record without the support filter.
void WalkDrawing(ObjFrame* frame, uint32_t* blip_index, XlProc* proc) {
  XlData& d = proc->Data;
  RecCursor drawing{d.RecordId, d.RecordLength, d.RecordLength, 0};
  // A drawing record the record before began runs on here.
  if (d.RecordId != rec::kContinue) d.DrawingCarry = 0;
  const uint32_t carried = std::min<uint32_t>(d.DrawingCarry, drawing.left);
  SkipRecBytes(&drawing, carried, proc);
  d.DrawingCarry -= carried;
  if (drawing.left > kSkippedDrawingRecord) {
    frame->pen.color = kPenColour;
    frame->pen.width = Xl5LineWidths[0];
    DrawHeader h{};
    while (DrawRecordHeader(&drawing, &h, proc)) {
      // Some writers leave the container version off the sheet's first
      // container (a DgContainer of version 0): the container types are
      // containers whatever their version.
      if (h.version == kDrawContainer || IsContainerType(h.type)) continue;
      if (h.length > drawing.left) {
        // It goes on in the CONTINUE behind: what it holds is not read.
        d.DrawingCarry = h.length - drawing.left;
        break;
      }
      switch (h.type) {
        case kDrawShape:
          *blip_index = 0;
          frame->top_left = frame->bottom_right = ObjPos{};
          SkipRecBytes(&drawing, h.length, proc);
          break;
        case kDrawProperties:
          ReadProperties(&drawing, h, frame, blip_index, proc);
          break;
        case kDrawClientAnchor:
          ReadClientAnchor(&drawing, h, frame, proc);
          break;
        default:
          SkipRecBytes(&drawing, h.length, proc);
          break;
      }
    }
  }
  SkipRecRest(&drawing, proc);
  d.RecordLength = 0;
}

// The frame words both kinds share.
void SetUpFrame(ObjFrame* frame, XlProc* proc) {
  frame->one = 1;
  frame->kind = kFrameKind;
  frame->zero3[2] = frame->zero3[3] = frame->zero4 = 0;
  frame->top_left.sheet = frame->bottom_right.sheet = proc->Data.SheetNumber;
  frame->fill_kind = 0;
  frame->fill_colour = kChartFillColour;
  frame->pen.style = Xl5LineType[0];
  frame->pen.zero1 = frame->pen.zero2 = 0;
  frame->pen_copy3 = frame->pen_copy1 = frame->pen_copy2 = frame->pen;
}

void PlaceObject(const ObjFrame& frame, XlProc* proc) {
  XlData& d = proc->Data;
  SoCloseTag(kDrawingObjectTag, d.DrawingObjectId, proc);
  SoPlaceObject(0, d.DrawingObjectId, &frame, proc);
  ++d.DrawingObjectId;
}

void ReportPicture(ObjFrame* frame, uint32_t blip_index, XlProc* proc) {
  frame->filled = 0;
  SetUpFrame(frame, proc);
  PictureObject picture{};
  picture.size = kPictureObjectSize;
  picture.one = 1;
  for (FramePen& pen : picture.pens) pen = frame->pen;
  picture.two = kPictureWord128;
  SoOpenTag(kDrawingObjectTag, proc->Data.DrawingObjectId, nullptr, proc);
  const BlipPlace place = LocateBlip(blip_index, proc);
  SoBeginAttrBlock(&picture.attr_block, proc);
  SoSetAttribute(kSoAttrLink, kSoLinkPictureBytes, place.offset, place.length, proc);
  if (place.compressed != 0) SoSetAttribute(kSoAttrLink, kSoLinkPictureCompressed, 1, 0, proc);
  SoSetAttribute(kSoAttrLinkEnd, 0, 0, 0, proc);
  CalculateObjectSize(*frame, &picture.width, &picture.height, proc->Work.FileHandle, proc);
  SoEmbeddedPicture(&picture, proc);
  PlaceObject(*frame, proc);
}

void ReportChart(ObjFrame* frame, XlProc* proc) {
  XlData& d = proc->Data;
  frame->filled = 1;
  SetUpFrame(frame, proc);
  // A chart within one row reaches the bottom of that row.
  if (frame->top_left.row == frame->bottom_right.row)
    frame->bottom_right.dy = ObjectRowHeight(frame->bottom_right.row, proc->Work.FileHandle, proc);
  GraphicObject object{};
  object.size = kGraphicObjectSize;
  object.one = 1;
  object.data_format = kGraphicFormatPlain;
  object.part.kind = kGraphicKindChart;
  object.part.reference = uint32_t{d.SectionCount} + d.EmbeddedChartCount;
  object.part_copy = object.part;
  for (FramePen& pen : object.pens) pen = frame->pen;
  SoOpenTag(kDrawingObjectTag, d.DrawingObjectId, nullptr, proc);
  CalculateObjectSize(*frame, &object.width, &object.height, proc->Work.FileHandle, proc);
  SoEmbeddedGraphic(&object, proc);
  PlaceObject(*frame, proc);
}

}  // namespace

uint16_t MyGetDrawHeader(uint32_t* length, uint16_t* version, uint16_t* instance, XlProc* proc) {
  const uint32_t word = GetLong(nullptr, proc);
  *version = static_cast<uint16_t>(word & 0xF);
  *instance = static_cast<uint16_t>((word & 0xFFF0) >> 4);
  *length = GetLong(nullptr, proc);
  return static_cast<uint16_t>(word >> 16);
}

int32_t Xl97ParseOBJSubObj(ObjFrame* frame, uint32_t blip_index, XlProc* proc) {
  XlData& d = proc->Data;
  // The host receives BIFF8 objects with pen width 0.
  frame->pen.width = frame->pen_copy1.width = frame->pen_copy2.width = frame->pen_copy3.width = 0;
  RecCursor obj{d.RecordId, d.RecordLength, d.RecordLength, 0};
  bool known = false;
  uint16_t type = 0;
  uint16_t sub = 0;
  uint16_t size = 0;
  while (GetRecU16(&obj, &sub, proc) == 0 && GetRecU16(&obj, &size, proc) == 0 &&
         size <= obj.left && sub != kSubEnd) {
    if (sub == kSubCommon) {
      // Only the first common-data sub-record says what the object is.
      if (size < kSubCommonSize) break;
      (void)GetRecU16(&obj, &type, proc);
      known = true;
      break;
    }
    SkipRecBytes(&obj, size, proc);
  }
  SkipRecRest(&obj, proc);
  d.RecordLength = 0;
  if (known && type == kObjTypePicture) ReportPicture(frame, blip_index, proc);
  if (known && type == kObjTypeChart) ReportChart(frame, proc);
  return 1;
}

void XlGetDataForExcel8Graphic(ObjFrame* frame, uint16_t* skipped_chart, uint32_t blip_index,
                               XlProc* proc) {
  (void)skipped_chart;
  (void)Xl97ParseOBJSubObj(frame, blip_index, proc);
}

int32_t Xl5GetMSDrawingObject(ObjFrame* frame, uint32_t* blip_index, uint16_t first, uint16_t last,
                              XlProc* proc) {
  XlData& d = proc->Data;
  if (proc->Work.SupportFilterOpen == 0) {
    WalkDrawing(frame, blip_index, proc);
    return 0;
  }
  if (d.RecordId == rec::kMsoDrawing)
    return HandDrawingToSupportFilter(frame, blip_index, first, last, proc);
  // Drawing data continued in a CONTINUE is the support filter's too: its
  // run read on from the MSODRAWING.
  RecCursor held{d.RecordId, d.RecordLength, d.RecordLength, 0};
  SkipRecRest(&held, proc);
  d.RecordLength = 0;
  return 0;
}

}  // namespace xl
