/*
 * Slow path of the inline cell reads: each function runs one cursor read through OnPendingRecord,
 * which writes the remaining count back to RecordLength.
 */
#include "filter/sheet/cell_record.h"

#include "filter/frame/base/xl_proc.h"

namespace xl {

// Also reached for an empty destination, whatever the buffer holds.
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
        // SkipRecRest's outcome is not passed on; the 0 only satisfies OnPendingRecord's result.
        return 0;
      },
      proc);
}

}  // namespace xl
