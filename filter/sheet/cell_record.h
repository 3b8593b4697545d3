// Reading the fields of the cell record the grid cursor holds.
//
// The record's id and the count of its bytes not yet read are RecordId and
// RecordLength in XlData, so that a record (a MULRK, between its entries) can
// stay pending across read calls and saved positions. Every field is taken
// through these helpers, each a record cursor read over a view of the
// pending record (RecCursor with `left` = RecordLength) whose count is
// written back: a field that the record no longer holds is not read, the
// call returns kRecShort and RecordLength never wraps, so a short record
// cannot make a handler read into the record behind it. What a short record
// means is the handler's choice, made at the call.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "filter/frame/base/le_load.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {

// SheetReadMode values of the grid.
inline constexpr uint16_t kReadScan = 1;       // no cell record pending: scan for the next one
inline constexpr uint16_t kReadPending = 2;    // a cell record is pending at the pending position
inline constexpr uint16_t kReadExhausted = 3;  // the range of the sheet is exhausted

inline constexpr uint32_t kNoColumn = 0xFFFFFFFF;

// Runs one cursor read `read(RecCursor*)` over the pending record and
// writes back what is left of it.
template <typename Read>
int32_t OnPendingRecord(Read read, XlProc* proc) {
  XlData& d = proc->Data;
  RecCursor pending{d.RecordId, d.RecordLength, d.RecordLength, 0};
  const int32_t result = read(&pending);
  d.RecordLength = static_cast<uint16_t>(pending.left);
  return result;
}

// Makes a record whose header `record` was read the pending one.
inline void PendCellRecord(const RecCursor& record, XlProc* proc) {
  proc->Data.RecordId = record.id;
  proc->Data.RecordLength = static_cast<uint16_t>(record.left);
}

// Reads the next record's header and makes that record the pending one.
inline void OpenCellRecord(XlProc* proc) {
  RecCursor record{};
  OpenRecord(&record, proc);
  PendCellRecord(record, proc);
}

// The rest of the pending record as a bounded view of the reader's buffer
// when it lies there whole, as nearly every cell record does; empty when it
// crosses the buffer's end (or nothing of it is left). The reader does not
// move: TakePendingBytes passes what was taken from the view.
inline std::span<const uint8_t> PendingRecordView(const XlProc* proc) {
  const XlData& d = proc->Data;
  if (d.RecordLength > d.IoBufferCount - d.IoBufferPosition) return {};
  return {proc->Work.IoBufferData + d.IoBufferPosition, d.RecordLength};
}
// Passes the first `count` bytes of PendingRecordView (count <= its size).
inline void TakePendingBytes(uint32_t count, XlProc* proc) {
  XlData& d = proc->Data;
  d.IoBufferPosition = static_cast<uint16_t>(d.IoBufferPosition + count);
  d.RecordLength = static_cast<uint16_t>(d.RecordLength - count);
}

// The reads below for a pending record that does not lie whole in the
// reader's buffer: through the record cursor. Out of line, so that the
// inline reads are one check and one load.
int32_t GetCellBytesAcross(std::span<uint8_t> destination, XlProc* proc);
int32_t GetCellU16Across(uint16_t* value, XlProc* proc);
int32_t GetCellU32Across(uint32_t* value, XlProc* proc);
void SkipCellRestAcross(XlProc* proc);

// Whether the pending record's rest lies whole in the reader's buffer and
// holds at least `count` bytes: PendingRecordView then holds them.
inline bool PendingHolds(uint32_t count, const XlProc* proc) {
  const XlData& d = proc->Data;
  return d.RecordLength >= count && d.RecordLength <= d.IoBufferCount - d.IoBufferPosition;
}

// The next u8 / u16 / u32 / destination.size() bytes of the pending record:
// 0, or kRecShort (nothing read, the value untouched) when the record has
// fewer bytes left. Inline: the grid takes every cell field through them.
// A field of a record that lies in the buffer is one bounded load from its
// view; a record across the buffer's end is read through the record cursor,
// where a byte past the end of the data reads as 0 (a u16 as 0xFFFF, a u32
// as 0xFFFFFFFF, as GetInt and GetLong give them).
[[nodiscard]] inline int32_t GetCellBytes(std::span<uint8_t> destination, XlProc* proc) {
  if (!destination.empty() && PendingHolds(static_cast<uint32_t>(destination.size()), proc)) {
    std::memcpy(destination.data(), PendingRecordView(proc).data(), destination.size());
    TakePendingBytes(static_cast<uint32_t>(destination.size()), proc);
    return 0;
  }
  return GetCellBytesAcross(destination, proc);
}
// As one byte of GetCellBytes (GetRecU8 would give 0xFF past the end).
[[nodiscard]] inline int32_t GetCellU8(uint8_t* value, XlProc* proc) {
  return GetCellBytes(std::span<uint8_t>(value, 1), proc);
}
[[nodiscard]] inline int32_t GetCellU16(uint16_t* value, XlProc* proc) {
  if (PendingHolds(2, proc)) {
    *value = LoadLe16(PendingRecordView(proc).data());
    TakePendingBytes(2, proc);
    return 0;
  }
  return GetCellU16Across(value, proc);
}
[[nodiscard]] inline int32_t GetCellU32(uint32_t* value, XlProc* proc) {
  if (PendingHolds(4, proc)) {
    *value = LoadLe32(PendingRecordView(proc).data());
    TakePendingBytes(4, proc);
    return 0;
  }
  return GetCellU32Across(value, proc);
}
// Passes over what is left of the pending record: the reader is at the next
// record's header and RecordLength is 0.
inline void SkipCellRest(XlProc* proc) {
  if (proc->Data.RecordLength == 0) return;  // as after most handlers: nothing is left
  if (PendingHolds(0, proc)) {
    TakePendingBytes(proc->Data.RecordLength, proc);
    return;
  }
  SkipCellRestAcross(proc);
}

// Entry size of a MULRK (6) or MULBLANK (2) record; 0 for other ids.
// Inline, as the two below: the grid asks them for every cell.
inline uint16_t MulEntrySize(uint16_t id) {
  if (id == rec::kMulRk) return 6;
  if (id == rec::kMulBlank) return 2;
  return 0;
}

// Whether a cell record carries the BIFF2 form, 3 attribute bytes where
// later versions carry an XF index: BLANK, INTEGER, NUMBER and BOOLERR of
// BIFF2, and FORMULA 0x0006 outside BIFF5 and BIFF8 (which use that id with
// an XF index).
inline bool IsBiff2CellForm(uint16_t id, uint16_t biff_version) {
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
