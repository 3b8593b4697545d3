// The table of record decoders, one slot per routine id.
//
// To decode a record once its struct is declared: include its header here,
// write `void DecodeXxx(const void* record, std::string* line)` that copies
// the record into a local with memcpy and appends `{field=value ...}`, and
// set the slot of the routine that receives it, e.g.
//   table[kSoSetMargin] = &DecodeNumberValue;
#include "host/trace_records.h"

#include <array>

#include "core/common/so_routines.h"

namespace host {
namespace {

constexpr std::array<TraceRecordDecoder, kSoRoutineCount + 1> kDecoders = [] {
  std::array<TraceRecordDecoder, kSoRoutineCount + 1> table{};
  // Records still only declared (all slots empty today):
  //   kSoEmitPaddingCell PadCellRecord, kSoChartHeader ChartSectionHeader,
  //   kSoEmbeddedGraphic GraphicObject, kSoEmbeddedPicture PictureObject,
  //   kSoCellReference ChartCellRef, kSoSetCellBorders CellBorders,
  //   kSoPlaceObject ObjFrame, kSoAddPattern PatternBitmap, kSoPageBreak PageBreakInfo,
  //   kSoSetMargin NumberValue, kSoMergedRange MergedRange; and the untyped
  //   records of kSoChartObject, kSoChartAttribute, kSoOpenTag,
  //   kSoDefineHeaderFooter, kSoPrintRange, kSoDefineHeaderFooterPart.
  return table;
}();

}  // namespace

TraceRecordDecoder TraceRecordDecoderFor(uint16_t id) {
  return id <= kSoRoutineCount ? kDecoders[id] : nullptr;
}

}  // namespace host
