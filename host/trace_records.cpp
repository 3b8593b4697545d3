// The table of record decoders, one slot per routine id.
//
// To decode a record once its struct is declared: include its header here,
// write `void DecodeXxx(const void* record, std::string* line)` that copies
// the record into a local with memcpy and appends `{field=value ...}`, and
// set the slot of the routine that receives it, e.g.
//   table[kSoSetMargin] = &DecodeNumberValue;
#include "host/trace_records.h"

#include <array>
#include <cstring>

#include "core/common/host_records.h"
#include "core/common/so_routines.h"
#include "host/trace.h"

namespace host {
namespace {

// One side of a frame: `name=(style=S width=W colour=C)`.
void AppendPen(const char* name, const FramePen& pen, std::string* line) {
  line->append(name);
  line->append("=(style=");
  TraceAppendWord(line, pen.style);
  line->append(" width=");
  TraceAppendWord(line, pen.width);
  line->append(" colour=");
  TraceAppendWord(line, pen.color);
  line->append(")");
}

// The record arrives as a bare address, so its bytes are copied into a typed local before a field
// is read. Each name after the first starts with a space, which is what separates the sides in the
// output.
void DecodeCellBorders(const void* record, std::string* line) {
  CellBorders borders;
  std::memcpy(&borders, record, sizeof borders);
  line->append("{");
  AppendPen("top", borders.top, line);
  AppendPen(" left", borders.left, line);
  AppendPen(" bottom", borders.bottom, line);
  AppendPen(" right", borders.right, line);
  line->append("}");
}

// Puts no separator of its own: callers pass the leading space, and even an opening parenthesis,
// as part of the name.
void AppendField(const char* name, uint32_t value, std::string* line) {
  line->append(name);
  line->append("=");
  TraceAppendWord(line, value);
}

// `name=(column=C row=R dx=X dy=Y sheet=S)`.
void AppendObjPos(const char* name, const ObjPos& pos, std::string* line) {
  line->append(name);
  // The name carries the parenthesis and the helper adds the equals sign, so for column 3 the
  // helper gets `=(column` and the line reads `from=(column=` and then the 3.
  AppendField("=(column", pos.column, line);
  AppendField(" row", pos.row, line);
  AppendField(" dx", pos.dx, line);
  AppendField(" dy", pos.dy, line);
  AppendField(" sheet", pos.sheet, line);
  line->append(")");
}

// The anchors, the pen and the fill; the copies of the pen only when they
// differ from it (penN: N its byte offset).
void DecodeObjFrame(const void* record, std::string* line) {
  ObjFrame frame;
  std::memcpy(&frame, record, sizeof frame);
  line->append("{");
  AppendField("one", frame.one, line);
  AppendField(" kind", frame.kind, line);
  AppendObjPos(" from", frame.top_left, line);
  AppendObjPos(" to", frame.bottom_right, line);
  AppendField(" filled", frame.filled, line);
  AppendPen(" pen", frame.pen, line);
  AppendField(" fill_kind", frame.fill_kind, line);
  AppendField(" fill_colour", frame.fill_colour, line);
  AppendField(" fill_variant", frame.fill_variant, line);
  // Bytes are compared, not fields, and all three copies must match the pen. One that differs
  // makes all three print, so they can be set side by side.
  const bool copies = std::memcmp(&frame.pen_copy1, &frame.pen, sizeof frame.pen) == 0 &&
                      std::memcmp(&frame.pen_copy2, &frame.pen, sizeof frame.pen) == 0 &&
                      std::memcmp(&frame.pen_copy3, &frame.pen, sizeof frame.pen) == 0;
  if (!copies) {
    // The offsets in these names are plain text: a change to the layout of ObjFrame does not
    // update them.
    AppendPen(" pen92", frame.pen_copy1, line);
    AppendPen(" pen132", frame.pen_copy2, line);
    AppendPen(" pen152", frame.pen_copy3, line);
  }
  line->append("}");
}

void DecodeChartHeader(const void* record, std::string* line) {
  ChartSectionHeader header;
  std::memcpy(&header, record, sizeof header);
  // Runs parallel to `names` below: entry i of one belongs to entry i of the other, so a field
  // must be added to both at the same place. The four edges are cast to unsigned, so an edge of -1
  // is passed on as 0xFFFFFFFF.
  const uint32_t words[] = {header.size,
                            static_cast<uint32_t>(header.left),
                            static_cast<uint32_t>(header.top),
                            static_cast<uint32_t>(header.right),
                            static_cast<uint32_t>(header.bottom),
                            header.units_across,
                            header.units_down,
                            header.flags,
                            header.background,
                            header.brush_style,
                            header.brush_color,
                            header.brush_pattern};
  const char* names[] = {"size", "left",  "top",        "right",       "bottom",      "across",
                         "down", "flags", "background", "brush_style", "brush_color", "pattern"};
  line->append("{");
  // The bound is the length of `words` alone; a shorter `names` would be read past its end.
  for (std::size_t i = 0; i < std::size(words); ++i) {
    if (i != 0) line->push_back(' ');
    line->append(names[i]);
    line->push_back('=');
    TraceAppendWord(line, words[i]);
  }
  line->append("}");
}

// Shows whether the part carries text, not the text itself: the word `texts` appears when the
// first element of either array is nonzero.
void AppendObjectPart(const char* name, const GraphicObjectPart& part, std::string* line) {
  line->append(name);
  AppendField("=(kind", part.kind, line);
  AppendField(" reference", part.reference, line);
  if (part.text1[0] != 0 || part.text2[0] != 0) line->append(" texts");
  line->append(")");
}

// Of the pens only the first is shown. The part and its copy are both written even when equal,
// unlike the pen copies of DecodeObjFrame.
void DecodeGraphicObject(const void* record, std::string* line) {
  GraphicObject object;
  std::memcpy(&object, record, sizeof object);
  line->append("{");
  AppendField("size", object.size, line);
  AppendField(" data_format", object.data_format, line);
  AppendField(" width", object.width, line);
  AppendField(" height", object.height, line);
  AppendPen(" pen", object.pens[0], line);
  AppendObjectPart(" part", object.part, line);
  AppendObjectPart(" copy", object.part_copy, line);
  line->append("}");
}

// Follows DecodeGraphicObject in showing just the first pen; the attribute block appears as its
// number, with nothing looked up behind it.
void DecodePictureObject(const void* record, std::string* line) {
  PictureObject picture;
  std::memcpy(&picture, record, sizeof picture);
  line->append("{");
  AppendField("size", picture.size, line);
  AppendField(" width", picture.width, line);
  AppendField(" height", picture.height, line);
  AppendPen(" pen", picture.pens[0], line);
  AppendField(" attributes", picture.attr_block, line);
  line->append("}");
}

// Here the separators and braces are part of the literals around each value, so a new field needs
// its own leading space.
void DecodePageBreak(const void* record, std::string* line) {
  PageBreakInfo info;
  std::memcpy(&info, record, sizeof info);
  line->append("{size=");
  TraceAppendWord(line, info.size);
  line->append(" kind=");
  TraceAppendWord(line, info.kind);
  line->append(" position=");
  TraceAppendWord(line, info.position);
  line->append(" first=");
  TraceAppendWord(line, info.first);
  line->append(" last=");
  TraceAppendWord(line, info.last);
  line->append("}");
}

// The caller's name brings the space before it, as in ` first`, so two cells can follow each other
// after the tag.
void AppendRangeCell(const char* name, const PrintRangeCell& cell, std::string* line) {
  line->append(name);
  line->append("=(sheet=");
  TraceAppendWord(line, cell.sheet);
  line->append(" column=");
  TraceAppendWord(line, cell.column);
  line->append(" row=");
  TraceAppendWord(line, cell.row);
  line->append(")");
}

// Both corners go through AppendRangeCell, which keeps their fields in one order: sheet, column,
// row.
void DecodePrintRange(const void* record, std::string* line) {
  PrintRangeInfo info;
  std::memcpy(&info, record, sizeof info);
  line->append("{tag=");
  TraceAppendWord(line, info.tag);
  AppendRangeCell(" first", info.first, line);
  AppendRangeCell(" last", info.last, line);
  line->append("}");
}

// A single cell written straight into the braces, without the nested parentheses that a print
// range needs for its two corners.
void DecodeCellReference(const void* record, std::string* line) {
  ChartCellRef ref;
  std::memcpy(&ref, record, sizeof ref);
  line->append("{sheet=");
  TraceAppendWord(line, ref.sheet);
  line->append(" column=");
  TraceAppendWord(line, ref.column);
  line->append(" row=");
  TraceAppendWord(line, ref.row);
  line->append("}");
}

// Built during compilation by a lambda that is called on the spot. The braces after `table` set
// every slot to null first, so a routine without a decoder needs no entry. The extra slot makes
// kSoRoutineCount itself a valid index.
constexpr std::array<TraceRecordDecoder, kSoRoutineCount + 1> kDecoders = [] {
  std::array<TraceRecordDecoder, kSoRoutineCount + 1> table{};
  // Since the table is a constant expression, an id beyond its end here stops the build instead of
  // writing outside the array.
  table[kSoSetCellBorders] = &DecodeCellBorders;
  table[kSoPlaceObject] = &DecodeObjFrame;
  table[kSoEmbeddedGraphic] = &DecodeGraphicObject;
  table[kSoEmbeddedPicture] = &DecodePictureObject;
  table[kSoChartHeader] = &DecodeChartHeader;
  table[kSoPageBreak] = &DecodePageBreak;
  table[kSoPrintRange] = &DecodePrintRange;
  table[kSoCellReference] = &DecodeCellReference;
  // The payloads of kSoChartObject and kSoChartAttribute are traced by the
  // recording host itself, by their catalogue codes. Records still only
  // declared:
  //   kSoEmitPaddingCell PadCellRecord,
  //   kSoAddPattern PatternBitmap, kSoSetMargin NumberValue,
  //   kSoMergedRange MergedRange; and the untyped records of kSoOpenTag,
  //   kSoDefineHeaderFooter, kSoDefineHeaderFooterPart.
  return table;
}();

}  // namespace

// The inclusive bound matches the table's extra slot. A larger id gives null, as does an empty
// slot, so the caller has to test the result before calling it.
TraceRecordDecoder TraceRecordDecoderFor(uint16_t id) {
  return id <= kSoRoutineCount ? kDecoders[id] : nullptr;
}

}  // namespace host
