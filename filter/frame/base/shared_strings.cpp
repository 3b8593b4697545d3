// Buffering, indexing and bounded reading of the shared string table (see
// shared_strings.h for its layout).
#include "filter/frame/base/shared_strings.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

// The smallest string: a character count and an option byte, no characters.
constexpr uint32_t kMinStringSize = 3;
constexpr uint32_t kRecordHeaderSize = 4;
constexpr uint8_t kOptWide = 0x01;
constexpr uint8_t kOptExtension = 0x04;
constexpr uint8_t kOptRich = 0x08;
constexpr uint32_t kRunSize = 4;
// The buffer never grows beyond this, whatever the file holds; a cursor can
// then never reach kSstCursorSpent inside it.
constexpr uint32_t kBufferLimit = 0x7FFFFFFF;

uint32_t ReadLe(uint32_t* cursor, uint32_t size, const XlProc* proc) {
  const XlWorkState& w = proc->Work;
  // The close releases the buffer without clearing its length.
  if (w.SstBufferBase == nullptr || *cursor > w.SstBufferLength ||
      w.SstBufferLength - *cursor < size) {
    *cursor = kSstCursorSpent;
    return 0;
  }
  const uint8_t* at = w.SstBufferBase + *cursor;
  uint32_t value = 0;
  for (uint32_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
  *cursor += size;
  return value;
}

void PutLe16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

uint32_t BytesLeftInFile(uint32_t offset, const XlProc* proc) {
  const uint32_t size = proc->Work.FileSize;
  return offset < size ? size - offset : 0;
}

// Makes room for `needed` bytes, growing the block geometrically.
bool Reserve(uint32_t needed, uint32_t* capacity, XlProc* proc) {
  XlWorkState& w = proc->Work;
  if (needed <= *capacity) return true;
  const uint32_t doubled = *capacity > kBufferLimit / 2 ? kBufferLimit : *capacity * 2;
  const uint32_t grown = std::max(needed, doubled);
  void* block = std::realloc(w.SstBufferBlock, grown);
  if (block == nullptr) return false;
  w.SstBufferBlock = w.SstBufferBase = static_cast<uint8_t*>(block);
  *capacity = grown;
  return true;
}

// Notes where a segment's data ends, growing the table geometrically; the
// table stays small beside the buffer (4 bytes per record of up to 8 KB).
bool AddSegmentEnd(uint32_t end, uint32_t* capacity, XlProc* proc) {
  XlWorkState& w = proc->Work;
  if (w.SstSegmentCount == *capacity) {
    const uint32_t grown = *capacity == 0 ? 16 : *capacity * 2;
    void* block = std::realloc(w.SstSegmentEnds, sizeof(uint32_t) * size_t{grown});
    if (block == nullptr) return false;
    w.SstSegmentEnds = static_cast<uint32_t*>(block);
    *capacity = grown;
  }
  w.SstSegmentEnds[w.SstSegmentCount++] = end;
  return true;
}

// Copies the SST's data and the CONTINUE records chained to it into the
// buffer; only whole CONTINUE records that lie in the file are taken, and of
// an SST cut by the end of the file what it holds. Returns the length of the
// first segment; sets SstDamaged when a block cannot be had or read.
uint32_t BufferTable(XlProc* proc) {
  XlWorkState& w = proc->Work;
  const uint32_t first =
      std::min({w.SstBufferLength, BytesLeftInFile(w.SstDataOffset, proc), kBufferLimit});
  w.SstBufferLength = 0;

  uint32_t capacity = std::max<uint32_t>(first, 1);
  w.SstBufferBlock = w.SstBufferBase = static_cast<uint8_t*>(std::malloc(capacity));
  if (w.SstBufferBlock == nullptr) {
    w.SstDamaged = 1;
    return 0;
  }
  if (SeekToOffset(w.SstDataOffset, proc) != 0 ||
      MyXRead(nullptr, std::span<uint8_t>(w.SstBufferBlock, first), first, proc) != 0) {
    w.SstDamaged = 1;
    return 0;
  }
  uint32_t used = first;
  uint32_t segments_capacity = 0;
  if (!AddSegmentEnd(first, &segments_capacity, proc)) {
    w.SstDamaged = 1;
    return 0;
  }

  for (;;) {
    const uint32_t at = MyTell(nullptr, proc);
    if (BytesLeftInFile(at, proc) < kRecordHeaderSize) break;
    RecCursor next{};
    OpenRecord(&next, proc);
    const uint16_t id = next.id;
    const uint16_t length = next.length;
    if (id != rec::kContinue) break;
    // The file holds the whole record (checked here) and the buffer has room
    // for it, so the copy below reads only this record's bytes.
    if (BytesLeftInFile(at + kRecordHeaderSize, proc) < length) break;
    const uint32_t room = kBufferLimit - used;
    if (room < kRecordHeaderSize || room - kRecordHeaderSize < length) break;
    const uint32_t needed = used + kRecordHeaderSize + length;
    if (!Reserve(needed, &capacity, proc)) {
      w.SstDamaged = 1;
      break;
    }
    uint8_t* record = w.SstBufferBlock + used;
    PutLe16(record, id);
    PutLe16(record + 2, length);
    if (MyXRead(nullptr, std::span<uint8_t>(record + kRecordHeaderSize, length), length, proc) !=
        0) {
      w.SstDamaged = 1;
      break;
    }
    if (!AddSegmentEnd(needed, &segments_capacity, proc)) {
      w.SstDamaged = 1;
      break;
    }
    used = needed;
  }
  w.SstBufferLength = used;
  return first;
}

// Enters every segment that begins at the cursor, passing empty ones.
bool EnterSegmentsAtCursor(SstWalk* walk, const XlProc* proc) {
  while (walk->cursor == walk->segment_end && walk->cursor < proc->Work.SstBufferLength) {
    if (!SstNextSegment(walk, proc)) return false;
  }
  return true;
}

// The header of the string at `start` in the segment ending at
// `segment_end`: its character count and option byte, and the cursor behind
// its run count and extension size. False when the header does not lie whole
// in the segment.
bool ReadStringHeader(uint32_t start, uint32_t segment_end, uint16_t* count, uint8_t* options,
                      uint16_t* runs, uint32_t* extension, uint32_t* behind, const XlProc* proc) {
  if (start > segment_end || segment_end - start < kMinStringSize) return false;
  uint32_t at = start;
  *count = XlSSTGetInt(&at, proc);
  *options = XlSSTGetByte(&at, proc);
  const uint32_t header_rest =
      ((*options & kOptRich) != 0 ? 2 : 0) + ((*options & kOptExtension) != 0 ? 4 : 0);
  if (SstCursorSpent(at) || segment_end - at < header_rest) return false;
  *runs = (*options & kOptRich) != 0 ? XlSSTGetInt(&at, proc) : 0;
  *extension = (*options & kOptExtension) != 0 ? XlSSTGetLong(&at, proc) : 0;
  *behind = at;
  return !SstCursorSpent(at);
}

// Checks that the string at the cursor lies whole in the buffer and moves
// the cursor past it.
bool IndexString(SstWalk* walk, const XlProc* proc) {
  uint16_t count = 0;
  uint8_t options = 0;
  uint16_t runs = 0;
  uint32_t extension = 0;
  uint32_t at = 0;
  if (!ReadStringHeader(walk->cursor, walk->segment_end, &count, &options, &runs, &extension, &at,
                        proc)) {
    return false;
  }
  walk->cursor = at;
  if (!SstSkipChars(walk, count, options, proc)) return false;
  return SstSkipBytes(walk, uint64_t{runs} * kRunSize + extension, proc);
}

void IndexTable(uint32_t first_length, XlProc* proc) {
  XlWorkState& w = proc->Work;
  if (w.SstCount == 0) return;
  w.SstIndexBlock = w.SstIndexBase =
      static_cast<uint32_t*>(std::calloc(w.SstCount, sizeof(uint32_t)));
  if (w.SstIndexBlock == nullptr) {
    w.SstDamaged = 1;
    return;
  }
  SstWalk walk{0, first_length};
  uint32_t n = 0;
  while (n < w.SstCount && walk.cursor < w.SstBufferLength) {
    if (!EnterSegmentsAtCursor(&walk, proc) || walk.cursor == w.SstBufferLength) break;
    const uint32_t start = walk.cursor;
    if (!IndexString(&walk, proc)) break;
    w.SstIndexBlock[n++] = start;
  }
  w.SstCount = n;
}

}  // namespace

uint32_t XlSSTGetLong(uint32_t* cursor, const XlProc* proc) { return ReadLe(cursor, 4, proc); }

uint16_t XlSSTGetInt(uint32_t* cursor, const XlProc* proc) {
  return static_cast<uint16_t>(ReadLe(cursor, 2, proc));
}

uint8_t XlSSTGetByte(uint32_t* cursor, const XlProc* proc) {
  return static_cast<uint8_t>(ReadLe(cursor, 1, proc));
}

bool SstStringStart(uint32_t index, SstWalk* walk, const XlProc* proc) {
  const XlWorkState& w = proc->Work;
  if (index >= w.SstCount || w.SstIndexBase == nullptr || w.SstSegmentEnds == nullptr ||
      w.SstSegmentCount == 0) {
    return false;
  }
  const uint32_t offset = w.SstIndexBase[index];
  const uint32_t* ends = w.SstSegmentEnds;
  const uint32_t segments = w.SstSegmentCount;
  // Writers fill every CONTINUE but the last to the same length, so the
  // segment is first guessed from the offset; a table of other lengths falls
  // back to a binary search: segments follow one another in the buffer, so
  // the string's is the first whose end lies beyond its offset.
  if (offset < ends[0]) {
    *walk = SstWalk{offset, ends[0]};
    return true;
  }
  if (segments >= 2) {
    const uint32_t stride = ends[1] - ends[0];
    const uint32_t guess = stride == 0 ? segments : 1 + (offset - ends[0]) / stride;
    if (guess < segments && offset >= ends[guess - 1] + kRecordHeaderSize && offset < ends[guess]) {
      *walk = SstWalk{offset, ends[guess]};
      return true;
    }
  }
  const uint32_t* end = std::upper_bound(ends, ends + segments, offset);
  if (end == ends + segments) return false;
  *walk = SstWalk{offset, *end};
  return true;
}

bool SstLocate(uint32_t index, XlSstIndexEntry* entry, const XlProc* proc) {
  SstWalk walk{};
  if (!SstStringStart(index, &walk, proc)) return false;
  uint16_t count = 0;
  uint8_t options = 0;
  uint16_t runs = 0;
  uint32_t extension = 0;
  uint32_t at = 0;
  if (!ReadStringHeader(walk.cursor, walk.segment_end, &count, &options, &runs, &extension, &at,
                        proc)) {
    return false;
  }
  const uint32_t width = (options & kOptWide) != 0 ? 2 : 1;
  const uint32_t in_first = std::min<uint32_t>(count, (walk.segment_end - at) / width);
  entry->Offset = walk.cursor;
  entry->SegmentEnd = walk.segment_end;
  entry->Continued = static_cast<uint16_t>(count - in_first);
  return true;
}

bool SstNextSegment(SstWalk* walk, const XlProc* proc) {
  if (walk->cursor != walk->segment_end) return false;
  uint32_t at = walk->cursor;
  const uint16_t id = XlSSTGetInt(&at, proc);
  const uint16_t length = XlSSTGetInt(&at, proc);
  if (SstCursorSpent(at) || id != rec::kContinue) return false;
  if (proc->Work.SstBufferLength - at < length) return false;
  walk->cursor = at;
  walk->segment_end = at + length;
  return true;
}

bool SstContinueCharacters(SstWalk* walk, uint8_t* options, const XlProc* proc) {
  SstWalk next = *walk;
  uint8_t next_options = *options;
  do {
    // A stray byte left in the segment is no character of the string; an
    // empty CONTINUE carries no option byte, and one holding only its option
    // byte (or a byte of a 16-bit character) gives no character: the
    // characters go on in the record behind it.
    next.cursor = next.segment_end;
    if (!SstNextSegment(&next, proc)) return false;
    if (next.cursor == next.segment_end) continue;
    next_options = XlSSTGetByte(&next.cursor, proc);
  } while (!SstHoldsCharacter(next, next_options));
  *options = next_options;
  *walk = next;
  return true;
}

bool SstSkipChars(SstWalk* walk, uint32_t count, uint8_t options, const XlProc* proc) {
  uint32_t left = count;
  while (left > 0) {
    if (!SstHoldsCharacter(*walk, options) && !SstContinueCharacters(walk, &options, proc))
      return false;
    const uint32_t width = (options & kOptWide) != 0 ? 2 : 1;
    const uint32_t here = std::min(left, (walk->segment_end - walk->cursor) / width);
    walk->cursor += here * width;
    left -= here;
  }
  return true;
}

bool SstSkipBytes(SstWalk* walk, uint64_t count, const XlProc* proc) {
  uint64_t left = count;
  for (;;) {
    const uint32_t room = walk->segment_end - walk->cursor;
    if (left <= room) {
      walk->cursor += static_cast<uint32_t>(left);
      return true;
    }
    left -= room;
    walk->cursor = walk->segment_end;
    if (!SstNextSegment(walk, proc)) return false;
  }
}

void XlBufferSharedStringTable(XlProc* proc) {
  XlWorkState& w = proc->Work;
  // A second SST in the globals replaces the first.
  std::free(w.SstIndexBlock);
  std::free(w.SstBufferBlock);
  std::free(w.SstSegmentEnds);
  w.SstIndexBlock = w.SstIndexBase = nullptr;
  w.SstSegmentEnds = nullptr;
  w.SstSegmentCount = 0;
  w.SstBufferBlock = w.SstBufferBase = nullptr;

  const uint32_t resume = MyTell(nullptr, proc);
  const uint32_t first_length = BufferTable(proc);
  SeekToOffset(resume, proc);

  // No more strings than the buffer can hold, so the index stays small
  // whatever the record declares.
  w.SstCount = std::min(w.SstCount, w.SstBufferLength / kMinStringSize);
  if (w.SstDamaged != 0) return;
  IndexTable(first_length, proc);
}

}  // namespace xl
