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

void DecodeChartHeader(const void* record, std::string* line) {
  ChartSectionHeader header;
  std::memcpy(&header, record, sizeof header);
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
  for (std::size_t i = 0; i < std::size(words); ++i) {
    if (i != 0) line->push_back(' ');
    line->append(names[i]);
    line->push_back('=');
    TraceAppendWord(line, words[i]);
  }
  line->append("}");
}

constexpr std::array<TraceRecordDecoder, kSoRoutineCount + 1> kDecoders = [] {
  std::array<TraceRecordDecoder, kSoRoutineCount + 1> table{};
  table[kSoSetCellBorders] = &DecodeCellBorders;
  table[kSoChartHeader] = &DecodeChartHeader;
  // The payloads of kSoChartObject and kSoChartAttribute are traced by the
  // recording host itself, by their catalogue codes. Records still only
  // declared:
  //   kSoEmitPaddingCell PadCellRecord,
  //   kSoEmbeddedGraphic GraphicObject, kSoEmbeddedPicture PictureObject,
  //   kSoCellReference ChartCellRef,
  //   kSoPlaceObject ObjFrame, kSoAddPattern PatternBitmap, kSoPageBreak PageBreakInfo,
  //   kSoSetMargin NumberValue, kSoMergedRange MergedRange; and the untyped
  //   records of kSoOpenTag,
  //   kSoDefineHeaderFooter, kSoPrintRange, kSoDefineHeaderFooterPart.
  return table;
}();

}  // namespace

TraceRecordDecoder TraceRecordDecoderFor(uint16_t id) {
  return id <= kSoRoutineCount ? kDecoders[id] : nullptr;
}

}  // namespace host
