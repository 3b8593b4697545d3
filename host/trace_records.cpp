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

void DecodePrintRange(const void* record, std::string* line) {
  PrintRangeInfo info;
  std::memcpy(&info, record, sizeof info);
  line->append("{tag=");
  TraceAppendWord(line, info.tag);
  AppendRangeCell(" first", info.first, line);
  AppendRangeCell(" last", info.last, line);
  line->append("}");
}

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

constexpr std::array<TraceRecordDecoder, kSoRoutineCount + 1> kDecoders = [] {
  std::array<TraceRecordDecoder, kSoRoutineCount + 1> table{};
  table[kSoSetCellBorders] = &DecodeCellBorders;
  table[kSoPageBreak] = &DecodePageBreak;
  table[kSoPrintRange] = &DecodePrintRange;
  table[kSoCellReference] = &DecodeCellReference;
  // Records still only declared:
  //   kSoEmitPaddingCell PadCellRecord, kSoChartHeader ChartSectionHeader,
  //   kSoEmbeddedGraphic GraphicObject, kSoEmbeddedPicture PictureObject,
  //   kSoPlaceObject ObjFrame, kSoAddPattern PatternBitmap,
  //   kSoSetMargin NumberValue, kSoMergedRange MergedRange; and the untyped
  //   records of kSoChartObject, kSoChartAttribute, kSoOpenTag,
  //   kSoDefineHeaderFooter, kSoDefineHeaderFooterPart.
  return table;
}();

}  // namespace

TraceRecordDecoder TraceRecordDecoderFor(uint16_t id) {
  return id <= kSoRoutineCount ? kDecoders[id] : nullptr;
}

}  // namespace host
