// The drawing objects of the view: embedded charts and pictures as their
// tags and placements gave them.
//
//   SoOpenTag(0xA0090000, id, ...)    an object's tag opens; between it and
//   SoEmbeddedGraphic(&object)        SoCloseTag(0xA0090000, id) the object's
//   SoCloseTag(0xA0090000, id)        description (the tag of that id
//                                     closes; a close of another id leaves
//                                     the open tag open): kind (32 chart, 16
//                                     picture), width, height, reference,
//                                     data format
//   SoEmbeddedPicture(&picture)       a BIFF8 picture's description (width,
//                                     height) inside the tag, after its
//   SoSetAttribute(193, 256, o, n)    attribute block: the picture's bytes
//   SoSetAttribute(193, 8192, 1, 0)   at file offset o, n of them in their
//                                     first record; a compressed metafile
//   SoPlaceObject(0, id, &frame)      the object's anchors, pen and fill,
//                                     paired with the last tag of the same id
//                                     that closed before it and is not placed
//                                     yet; one without such a tag is listed
//                                     unpaired, as is a tag never placed
//   SoOpenTag(0xA0150000, id, ...)    a chart's picture fill (a series' or a
//   SoEmbeddedGraphic(&object)        point's): a picture, its reference the
//   SoCloseTag(0xA0150000, id)        IMDATA header offset as for a BIFF2-5
//                                     picture; never placed, so not unpaired
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/recording_host.h"

namespace host {

struct ViewAnchor {
  uint32_t column = 0;
  uint32_t row = 0;
  uint32_t dx = 0;  // twips
  uint32_t dy = 0;
};

struct ViewObject {
  uint32_t id = 0;
  bool tagged = false;   // its tag opened
  bool closed = false;   // its tag closed
  bool graphic = false;  // a SoEmbeddedGraphic came inside the tag
  bool placed = false;   // a SoPlaceObject came for it
  bool fill = false;     // a chart picture fill's tag (no placement belongs to it)
  uint32_t kind = 0;     // the graphic's kind word
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t reference = 0;
  uint32_t data_format = 0;
  ViewAnchor from;
  ViewAnchor to;
  uint32_t pen_width = 0;
  uint32_t pen_colour = 0;
  uint32_t pen_kind = 0;
  uint32_t fill_kind = 0;
  uint32_t fill_colour = 0;
  uint32_t fill_variant = 0;
  uint32_t filled = 0;
  // A picture's bytes: where the filter said they lie (a BIFF8 picture's
  // attribute block, a BIFF2-5 picture's IMDATA reference), and what the
  // picture stream delivered when the viewer read it.
  bool blip = false;  // a SoEmbeddedPicture (BIFF8) came inside the tag
  uint32_t picture_offset = 0;
  uint32_t picture_length = 0;
  bool picture_compressed = false;
  bool picture_read = false;  // the stream was read to its end
  uint32_t picture_size = 0;
  std::string picture_sha256;
};

// Takes one call into `objects`; `open` is the index of the object whose
// tag is open, -1 when none (the caller starts each section with -1).
void ViewObjectsStep(const RecordedCall& call, int64_t* open, std::vector<ViewObject>* objects);

// "  objects: N\n" and a line per object; nothing when there is none.
std::string ViewObjectsText(const std::vector<ViewObject>& objects);

// The JSON array of the objects: [{"id","paired","kind","from":{"column","row","dx","dy"},
// "to","width","height","reference","data_format","pen":{"width","colour","kind"},
// "fill":{"kind","colour","variant"},"filled","picture"}]; kind is "chart", "picture", the kind
// word as a number for another, null without a graphic; the graphic's members are null
// without one, the placement's (from, to, pen, fill, filled) without a placement;
// "picture" is {"offset","length","compressed","size","sha256"} for a picture
// (size and sha256 null when it was not read), else null. A chart picture fill
// is of kind "picture_fill", never paired, its placement's members null.
std::string ViewObjectsJson(const std::vector<ViewObject>& objects);

// Whether the viewer reads the object's picture bytes, and from where: a
// picture whose place is known (offset not 0).
bool ViewObjectHasPicture(const ViewObject& object);

}  // namespace host
