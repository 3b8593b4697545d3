#include "filter/sheet/cell_record.h"

#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {

int32_t GetCellBytesAcross(std::span<uint8_t> destination, XlProc* proc) {
  return OnPendingRecord([&](RecCursor* c) { return GetRecBytes(c, destination, proc); }, proc);
}

int32_t GetCellU16Across(uint16_t* value, XlProc* proc) {
  return OnPendingRecord([&](RecCursor* c) { return GetRecU16(c, value, proc); }, proc);
}

int32_t GetCellU32Across(uint32_t* value, XlProc* proc) {
  return OnPendingRecord([&](RecCursor* c) { return GetRecU32(c, value, proc); }, proc);
}

void SkipCellRestAcross(XlProc* proc) {
  (void)OnPendingRecord(
      [&](RecCursor* c) {
        SkipRecRest(c, proc);
        return 0;
      },
      proc);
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
