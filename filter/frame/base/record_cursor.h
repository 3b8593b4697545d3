// A bounded cursor over one record.
//
// Every record handler reads through a cursor that knows how many bytes of
// the record are left: a read that needs more than that reads nothing and
// returns kRecShort, so a short or damaged record can never make a handler
// read into the next record. `SkipRecRest` passes over what the handler did
// not read, leaving the reader at the next record's header.
#pragma once

#include <cstdint>
#include <span>

struct XlProc;

namespace xl {

inline constexpr int32_t kRecShort = -2;

struct RecCursor {
  uint16_t id;
  uint16_t length;  // the record's length as its header gives it
  uint32_t left;    // bytes of the record not yet read
  uint32_t start;   // offset of the record's header
};

// Reads the next record's header. The id is rec::kEndOfData at the end of the data.
void OpenRecord(RecCursor* cursor, XlProc* proc);

[[nodiscard]] int32_t GetRecU8(RecCursor* cursor, uint8_t* value, XlProc* proc);
[[nodiscard]] int32_t GetRecU16(RecCursor* cursor, uint16_t* value, XlProc* proc);
[[nodiscard]] int32_t GetRecU32(RecCursor* cursor, uint32_t* value, XlProc* proc);
// Passes over `count` bytes of the record (at most what is left).
void SkipRecBytes(RecCursor* cursor, uint32_t count, XlProc* proc);
// Passes over the rest of the record.
void SkipRecRest(RecCursor* cursor, XlProc* proc);

// Notes the offset of the first record of a family: a field that is still 0
// takes `offset`; later records of the family do not move it.
inline void NoteFirst(uint32_t* field, uint32_t offset) {
  if (*field == 0) *field = offset;
}

}  // namespace xl
