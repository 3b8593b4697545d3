#include "filter/sheet/cell_record.h"

#include <algorithm>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

bool Holds(uint32_t count, XlProc* proc) { return proc->Data.RecordLength >= count; }

void Consumed(uint32_t count, XlProc* proc) {
  proc->Data.RecordLength = static_cast<uint16_t>(proc->Data.RecordLength - count);
}

}  // namespace

uint8_t TakeCellU8(XlProc* proc) {
  if (!Holds(1, proc)) return 0;
  Consumed(1, proc);
  const int32_t c = xlgetc(nullptr, proc);
  return c < 0 ? 0 : static_cast<uint8_t>(c);
}

uint16_t TakeCellU16(XlProc* proc) {
  if (!Holds(2, proc)) return 0;
  Consumed(2, proc);
  return GetInt(nullptr, proc);
}

uint32_t TakeCellU32(XlProc* proc) {
  if (!Holds(4, proc)) return 0;
  Consumed(4, proc);
  return GetLong(nullptr, proc);
}

void TakeCellBytes(std::span<uint8_t> destination, XlProc* proc) {
  std::fill(destination.begin(), destination.end(), uint8_t{0});
  if (!Holds(static_cast<uint32_t>(destination.size()), proc)) return;
  Consumed(static_cast<uint32_t>(destination.size()), proc);
  // Byte by byte: a record cut off by the end of the data gives zeros here,
  // and the next record header reports the end.
  for (uint8_t& byte : destination) {
    const int32_t c = xlgetc(nullptr, proc);
    byte = c < 0 ? 0 : static_cast<uint8_t>(c);
  }
}

void SkipCellRest(XlProc* proc) {
  XlData& d = proc->Data;
  if (d.RecordLength != 0) MySeek(nullptr, d.RecordLength, kBlockSeekCur, proc);
  d.RecordLength = 0;
}

uint16_t MulEntrySize(uint16_t id) {
  if (id == rec::kMulRk) return 6;
  if (id == rec::kMulBlank) return 2;
  return 0;
}

bool IsBiff2CellForm(uint16_t id, uint16_t biff_version) {
  switch (id) {
    case rec::kBlank2:
    case rec::kInteger2:
    case rec::kNumber2:
    case rec::kBoolErr2:
      return true;
    case rec::kFormula2:
      return (biff_version & 0x0F) < 5 && (biff_version >> 4) < 5;
    default:
      return false;
  }
}

}  // namespace xl
