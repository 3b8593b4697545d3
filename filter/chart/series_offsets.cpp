/*
 * Records series offsets by order of noting in a fixed table in the section data, for lookup by
 * index until cleared.
 */
#include "filter/chart/series_offsets.h"

#include "filter/frame/base/xl_proc.h"

namespace xl {
namespace {
constexpr uint32_t kEmptySlot = 0xFFFFFFFF;
}

void NoteSeriesOffset(uint32_t offset, XlProc* proc) {
  XlSectionData& s = proc->SectionData;
  if (s.SeriesCount < kSeriesOffsetSlots) s.SeriesOffsets[s.SeriesCount] = offset;
  // Counts series beyond the table too; stopping at the maximum keeps a wrap to 0 from overwriting
  // the first slots.
  if (s.SeriesCount != 0xFFFFFFFF) ++s.SeriesCount;
}

bool SeriesOffsetAt(uint32_t index, uint32_t* offset, const XlProc* proc) {
  const XlSectionData& s = proc->SectionData;
  const uint32_t kept = s.SeriesCount < kSeriesOffsetSlots ? s.SeriesCount : kSeriesOffsetSlots;
  // An offset noted as 0xFFFFFFFF also reads as absent.
  if (index >= kept || s.SeriesOffsets[index] == kEmptySlot) return false;
  *offset = s.SeriesOffsets[index];
  return true;
}

void ClearSeriesOffsets(XlProc* proc) {
  XlSectionData& s = proc->SectionData;
  for (uint32_t& slot : s.SeriesOffsets) slot = kEmptySlot;
  s.SeriesCount = 0;
}

}  // namespace xl
