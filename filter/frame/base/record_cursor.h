// A bounded cursor over one record.
//
// Every record handler reads through a cursor that knows how many bytes of
// the record are left: a read that needs more than that reads nothing and
// returns kRecShort, so a short or damaged record can never make a handler
// read into the next record. `SkipRecRest` passes over what the handler did
// not read, leaving the reader at the next record's header.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "core/common/block_file.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"

namespace xl {

inline constexpr int32_t kRecShort = -2;

struct RecCursor {
  uint16_t id;
  uint16_t length;  // the record's length as its header gives it
  uint32_t left;    // bytes of the record not yet read
  uint32_t start;   // offset of the record's header
};

// Reads the next record's header. The id is rec::kEndOfData at the end of the data.
// Counts it in XlProc::RecordsOpened, a relaxed atomic store (a plain one
// on the usual machines) because another thread of the host may read it.
inline void OpenRecord(RecCursor* cursor, XlProc* proc) {
  std::atomic_ref<uint64_t> opened(proc->RecordsOpened);
  opened.store(opened.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  cursor->start = MyTell(nullptr, proc);
  cursor->id = GetInt(nullptr, proc);
  cursor->length = GetInt(nullptr, proc);
  cursor->left = cursor->length;
}

// Whether the record `cursor` is on ends within the stream (always, when the
// stream's size is not known). One that runs past the end was cut short, or
// its header is damaged: what lies behind its header is no whole record.
inline bool RecordEndsInStream(const RecCursor& cursor, const XlProc* proc) {
  const uint32_t size = proc->Work.FileSize;
  return size == 0 || uint64_t{cursor.start} + 4 + cursor.length <= size;
}

// The fixed-size reads are inline: the cell path takes every field through
// them. Each reads nothing and returns kRecShort when the record has fewer
// bytes left than the field needs; past the end of the data the reader's
// values stand (0xFF per byte, 0xFFFF per u16).
[[nodiscard]] inline int32_t GetRecU8(RecCursor* cursor, uint8_t* value, XlProc* proc) {
  if (cursor->left < 1) return kRecShort;
  cursor->left -= 1;
  *value = static_cast<uint8_t>(xlgetc(nullptr, proc));
  return 0;
}

[[nodiscard]] inline int32_t GetRecU16(RecCursor* cursor, uint16_t* value, XlProc* proc) {
  if (cursor->left < 2) return kRecShort;
  cursor->left -= 2;
  *value = GetInt(nullptr, proc);
  return 0;
}

[[nodiscard]] inline int32_t GetRecU32(RecCursor* cursor, uint32_t* value, XlProc* proc) {
  if (cursor->left < 4) return kRecShort;
  cursor->left -= 4;
  *value = GetLong(nullptr, proc);
  return 0;
}

// The next destination.size() bytes, or nothing (kRecShort, the destination
// untouched) when the record has fewer left. A byte past the end of the data
// reads as 0; the next record header then reports the end.
[[nodiscard]] inline int32_t GetRecBytes(RecCursor* cursor, std::span<uint8_t> destination,
                                         XlProc* proc) {
  if (cursor->left < destination.size()) return kRecShort;
  cursor->left -= static_cast<uint32_t>(destination.size());
  GetBytes(destination, proc);
  return 0;
}

// What is left of the record as a bounded view of the reader's buffer when
// it lies there whole, as nearly every record does; empty when it crosses
// the buffer's end (or nothing of it is left). The reader does not move.
inline std::span<const uint8_t> RecordRestView(const RecCursor& cursor, const XlProc* proc) {
  const XlData& d = proc->Data;
  if (cursor.left == 0 || cursor.left > uint32_t{d.IoBufferCount} - d.IoBufferPosition) return {};
  return {proc->Work.IoBufferData + d.IoBufferPosition, cursor.left};
}

// Passes over `count` bytes of the record (at most what is left).
inline void SkipRecBytes(RecCursor* cursor, uint32_t count, XlProc* proc) {
  const uint32_t n = count < cursor->left ? count : cursor->left;
  cursor->left -= n;
  if (n > 0) SkipForward(n, proc);
}

// Passes over the rest of the record.
inline void SkipRecRest(RecCursor* cursor, XlProc* proc) {
  SkipRecBytes(cursor, cursor->left, proc);
}

// Notes the offset of the first record of a family: a field that is still 0
// takes `offset`; later records of the family do not move it.
inline void NoteFirst(uint32_t* field, uint32_t offset) {
  if (*field == 0) *field = offset;
}

}  // namespace xl
