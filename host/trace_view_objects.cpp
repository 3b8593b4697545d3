// The drawing-object part of the view (see the header).
#include "host/trace_view_objects.h"

#include <cstring>

#include "core/common/host_records.h"
#include "core/common/so_attributes.h"
#include "core/common/so_codes.h"
#include "core/common/so_routines.h"

namespace host {
namespace {

// Folds a section's recorded calls into a list of drawing objects and prints that list as text or
// JSON. In ViewObjectsStep an opening tag appends an entry and keeps its index in `open`, the
// calls inside the tag fill the entry at that index, and the close marks it. A later placement
// looks up the closed entry by id, or appends an entry of its own when there is none. The flags on
// each entry record which calls came, and the printers go by those flags, not by zero values, when
// they choose between a number, null and leaving text out.
ViewAnchor AnchorOf(const ObjPos& pos) { return ViewAnchor{pos.column, pos.row, pos.dx, pos.dy}; }

// Setting `placed` also takes the entry out of TagFor's reach, so a second placement of the same
// id cannot overwrite this one.
void Place(const ObjFrame& frame, ViewObject* object) {
  object->placed = true;
  object->from = AnchorOf(frame.top_left);
  object->to = AnchorOf(frame.bottom_right);
  object->pen_width = frame.pen.width;
  object->pen_colour = frame.pen.color;
  object->pen_kind = frame.pen.style;
  object->fill_kind = frame.fill_kind;
  object->fill_colour = frame.fill_colour;
  object->fill_variant = frame.fill_variant;
  object->filled = frame.filled;
}

// The last closed, unplaced drawing-object tag of `id`, or null (a picture
// fill shares the id counter but is never placed).
ViewObject* TagFor(uint32_t id, std::vector<ViewObject>* objects) {
  // Searching from the back gives the newest match. If id 7 was tagged and closed twice, the first
  // placement takes the second entry, the next takes the first, and a third gets null. The pointer
  // leads into the vector and holds only until the next push_back.
  for (auto it = objects->rbegin(); it != objects->rend(); ++it)
    if (it->tagged && it->closed && !it->placed && !it->fill && it->id == id) return &*it;
  return nullptr;
}

// The last tag of `id` and of the class (a picture fill's or not) that
// opened and is not closed yet, or null.
ViewObject* OpenTagFor(uint32_t id, bool fill, std::vector<ViewObject>* objects) {
  // The class is compared as well as the id, because a drawing object 5 and a picture fill 5 can
  // both be open.
  for (auto it = objects->rbegin(); it != objects->rend(); ++it)
    if (it->tagged && !it->closed && it->fill == fill && it->id == id) return &*it;
  return nullptr;
}

std::string Num(uint32_t value) { return std::to_string(value); }

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// Both inputs count from 0: column 27, row 4 gives "AB5". The sums are done in 64 bits so that
// 0xFFFFFFFF plus 1 does not wrap to 0.
std::string CellName(uint32_t column, uint32_t row) {
  std::string name;
  uint64_t n = uint64_t{column} + 1;
  // Column letters have no zero digit, hence the 1 taken off before both the remainder and the
  // division. For column 27, n is 28: 27 % 26 = 1 gives B, then n = 27 / 26 = 1 gives A in front
  // of it.
  while (n > 0) {
    name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    n = (n - 1) / 26;
  }
  return name + std::to_string(uint64_t{row} + 1);
}

bool IsObjectTag(uint32_t tag) { return tag == kDrawingObjectTag || tag == kChartPictureFillTag; }

// The result carries no quotes. A fill tag reads as a fill only when its graphic is a picture;
// with a chart graphic it still reads "chart".
std::string KindText(const ViewObject& object, const char* none, const char* fill) {
  if (!object.graphic) return none;
  if (object.kind == kGraphicKindChart) return "chart";
  if (object.kind == kGraphicKindPicture) return object.fill ? fill : "picture";
  return Num(object.kind);
}

std::string AnchorJson(const ViewAnchor& a) {
  return "{\"column\":" + Num(a.column) + ",\"row\":" + Num(a.row) + ",\"dx\":" + Num(a.dx) +
         ",\"dy\":" + Num(a.dy) + "}";
}

std::string PictureJson(const ViewObject& o) {
  if (!o.graphic || o.kind != kGraphicKindPicture) return "null";
  // The `blip` flag decides which member holds the file offset: the attribute block's for one kind
  // of picture, the graphic's reference for the other.
  const std::string offset = Num(o.blip ? o.picture_offset : o.reference);
  std::string out = "{\"offset\":" + offset + ",\"length\":" + Num(o.picture_length) +
                    ",\"compressed\":" + (o.picture_compressed ? "true" : "false");
  if (!o.picture_read) return out + ",\"size\":null,\"sha256\":null}";
  return out + ",\"size\":" + Num(o.picture_size) + ",\"sha256\":\"" + o.picture_sha256 + "\"}";
}

std::string ObjectJson(const ViewObject& o) {
  const bool paired = o.tagged && o.placed;
  std::string kind = KindText(o, "null", "picture_fill");
  // Only the words get quotes; a bare kind number or null must stay unquoted to keep its JSON
  // type.
  if (o.graphic && (o.kind == kGraphicKindChart || o.kind == kGraphicKindPicture))
    kind = "\"" + kind + "\"";
  // Tells a width that was sent as 0 from one that never came, which prints as null.
  auto graphic = [&](uint32_t value) { return o.graphic ? Num(value) : std::string("null"); };
  std::string out =
      "{\"id\":" + Num(o.id) + ",\"paired\":" + (paired ? "true" : "false") + ",\"kind\":" + kind;
  if (o.placed) {
    out += ",\"from\":" + AnchorJson(o.from) + ",\"to\":" + AnchorJson(o.to);
  } else {
    out += ",\"from\":null,\"to\":null";
  }
  out += ",\"width\":" + graphic(o.width) + ",\"height\":" + graphic(o.height) +
         ",\"reference\":" + graphic(o.reference) + ",\"data_format\":" + graphic(o.data_format);
  // Built ahead, with the object's closing brace, because both returns below end with it.
  const std::string picture = ",\"picture\":" + PictureJson(o) + "}";
  if (!o.placed) return out + ",\"pen\":null,\"fill\":null,\"filled\":null" + picture;
  return out + ",\"pen\":{\"width\":" + Num(o.pen_width) + ",\"colour\":" + Num(o.pen_colour) +
         ",\"kind\":" + Num(o.pen_kind) + "},\"fill\":{\"kind\":" + Num(o.fill_kind) +
         ",\"colour\":" + Num(o.fill_colour) + ",\"variant\":" + Num(o.fill_variant) +
         "},\"filled\":" + Num(o.filled) + picture;
}

std::string ObjectText(const ViewObject& o) {
  std::string out = "    object " + Num(o.id) + " " + KindText(o, "(no graphic)", "picture fill");
  if (!o.tagged) out += " unpaired: placed without a tag";
  if (o.tagged && !o.placed && !o.fill) out += " unpaired: not placed";
  if (o.graphic)
    out += ", " + Num(o.width) + " x " + Num(o.height) + ", reference " + Num(o.reference) +
           ", data format " + Num(o.data_format);
  if (o.placed) {
    // The text names cells from A1, while AnchorJson keeps the numbers counted from 0.
    out += ", " + CellName(o.from.column, o.from.row) + " +" + Num(o.from.dx) + "+" +
           Num(o.from.dy) + " to " + CellName(o.to.column, o.to.row) + " +" + Num(o.to.dx) + "+" +
           Num(o.to.dy) + ", pen " + Num(o.pen_width) + " " + Hex(o.pen_colour) + " " +
           Num(o.pen_kind) + ", fill " + Num(o.fill_kind) + " " + Hex(o.fill_colour) + " " +
           Num(o.fill_variant) + ", filled " + Num(o.filled);
  }
  if (o.graphic && o.kind == kGraphicKindPicture) {
    out += ", picture at " + Num(o.blip ? o.picture_offset : o.reference);
    if (o.blip) out += " (" + Num(o.picture_length) + " in its record)";
    if (o.picture_compressed) out += " compressed";
    if (o.picture_read) out += ", " + Num(o.picture_size) + " bytes sha256 " + o.picture_sha256;
  }
  return out + "\n";
}

}  // namespace

bool ViewObjectHasPicture(const ViewObject& o) {
  return o.graphic && o.kind == kGraphicKindPicture &&
         (o.blip ? o.picture_offset : o.reference) != 0;
}

// `open` must be -1 or a valid index. It is an index rather than a pointer because push_back can
// move the entries; nothing here removes any, so it stays valid.
void ViewObjectsStep(const RecordedCall& call, int64_t* open, std::vector<ViewObject>* objects) {
  const auto& w = call.words;
  switch (call.id) {
    case kSoOpenTag:
      if (IsObjectTag(w[0])) {
        ViewObject object;
        object.id = w[1];
        object.tagged = true;
        object.fill = w[0] == kChartPictureFillTag;
        objects->push_back(object);
        *open = static_cast<int64_t>(objects->size() - 1);
      }
      break;
    case kSoEmbeddedGraphic:
      // The payload is copied only when its size is exactly that of the struct; any other size
      // leaves the entry as it was.
      if (*open >= 0 && call.value.size() == sizeof(GraphicObject)) {
        GraphicObject graphic;
        std::memcpy(&graphic, call.value.data(), sizeof graphic);
        ViewObject& object = (*objects)[static_cast<std::size_t>(*open)];
        object.graphic = true;
        object.kind = graphic.part.kind;
        object.width = graphic.width;
        object.height = graphic.height;
        object.reference = graphic.part.reference;
        object.data_format = graphic.data_format;
      }
      break;
    case kSoEmbeddedPicture:
      if (*open >= 0 && call.value.size() == sizeof(PictureObject)) {
        PictureObject picture;
        std::memcpy(&picture, call.value.data(), sizeof picture);
        ViewObject& object = (*objects)[static_cast<std::size_t>(*open)];
        // `graphic` makes the printers show the dimensions, and `blip` makes them take the offset
        // from the attribute block.
        object.graphic = object.blip = true;
        object.kind = kGraphicKindPicture;
        object.width = picture.width;
        object.height = picture.height;
        // Takes over the offset stored so far, so the attribute calls have to come before this one
        // or the reference stays 0.
        object.reference = object.picture_offset;
      }
      break;
    case kSoSetAttribute:
      if (*open >= 0 && w[0] == kSoAttrLink) {
        ViewObject& object = (*objects)[static_cast<std::size_t>(*open)];
        if (w[1] == kSoLinkPictureBytes) {
          object.picture_offset = w[2];
          object.picture_length = w[3];
        }
        if (w[1] == kSoLinkPictureCompressed) object.picture_compressed = true;
      }
      break;
    case kSoCloseTag:
      if (IsObjectTag(w[0])) {
        // The close names its tag: a close for another id or class than
        // the open tag's leaves that tag open (a later description still
        // belongs to it) and closes the tag of its own, if one is open.
        if (ViewObject* tag = OpenTagFor(w[1], w[0] == kChartPictureFillTag, objects))
          tag->closed = true;
        // `open` is dropped only if the entry it points to was the one closed. With tag 3 open, a
        // close for id 4 leaves it on 3.
        if (*open >= 0 && (*objects)[static_cast<std::size_t>(*open)].closed) *open = -1;
      }
      break;
    case kSoPlaceObject:
      if (call.value.size() == sizeof(ObjFrame)) {
        ObjFrame frame;
        std::memcpy(&frame, call.value.data(), sizeof frame);
        ViewObject* object = TagFor(w[1], objects);
        if (object == nullptr) {
          // The new entry keeps `tagged` false, which is what makes the printers call it unpaired.
          // The pointer is taken after the push_back, since that may move the vector's storage.
          objects->push_back(ViewObject{});
          object = &objects->back();
          object->id = w[1];
        }
        Place(frame, object);
      }
      break;
    default:
      break;
  }
}

std::string ViewObjectsText(const std::vector<ViewObject>& objects) {
  if (objects.empty()) return {};
  std::string out = "  objects: " + Num(static_cast<uint32_t>(objects.size())) + "\n";
  for (const ViewObject& object : objects) out += ObjectText(object);
  return out;
}

std::string ViewObjectsJson(const std::vector<ViewObject>& objects) {
  std::string out = "[";
  for (std::size_t n = 0; n < objects.size(); ++n) {
    if (n > 0) out += ",";
    out += ObjectJson(objects[n]);
  }
  return out + "]";
}

}  // namespace host
