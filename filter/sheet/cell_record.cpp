#include "filter/sheet/cell_record.h"

#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// Runs one cursor read over the pending record and writes back what is left.
template <typename Read>
int32_t OnPending(Read read, XlProc* proc) {
  XlData& d = proc->Data;
  RecCursor pending{d.RecordId, d.RecordLength, d.RecordLength, 0};
  const int32_t result = read(&pending);
  d.RecordLength = static_cast<uint16_t>(pending.left);
  return result;
}

}  // namespace

RecCursor OpenCellRecord(XlProc* proc) {
  RecCursor record{};
  OpenRecord(&record, proc);
  PendCellRecord(record, proc);
  return record;
}

void PendCellRecord(const RecCursor& record, XlProc* proc) {
  proc->Data.RecordId = record.id;
  proc->Data.RecordLength = static_cast<uint16_t>(record.left);
}

int32_t GetCellU8(uint8_t* value, XlProc* proc) {
  // As one byte of GetRecBytes: past the end of the data it reads as 0.
  return GetCellBytes(std::span<uint8_t>(value, 1), proc);
}

int32_t GetCellU16(uint16_t* value, XlProc* proc) {
  return OnPending([&](RecCursor* c) { return GetRecU16(c, value, proc); }, proc);
}

int32_t GetCellU32(uint32_t* value, XlProc* proc) {
  return OnPending([&](RecCursor* c) { return GetRecU32(c, value, proc); }, proc);
}

int32_t GetCellBytes(std::span<uint8_t> destination, XlProc* proc) {
  return OnPending([&](RecCursor* c) { return GetRecBytes(c, destination, proc); }, proc);
}

void SkipCellRest(XlProc* proc) {
  (void)OnPending(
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
