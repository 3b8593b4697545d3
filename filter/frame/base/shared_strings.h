// The shared string table of a BIFF8 workbook.
//
// The SST record and the CONTINUE records (0x003C) that follow it without
// another record in between are copied into one buffer: the SST's data after
// its two counts, then each CONTINUE's 4-byte header and data. A segment is
// the data of one of these records; buffer offsets count from the first
// string. Each string is a u16 character count, an option byte (0x01 16-bit
// characters, 0x04 extension block, 0x08 rich-text runs), [u16 run count],
// [u32 extension size], the characters, 4 bytes per run, the extension block.
// Characters that go on in the next segment are preceded there by a fresh
// option byte whose bit 0 gives their width; runs and extension bytes go on
// without one. Any part of a string may cross any number of segments. A
// segment may hold no character of the string: an empty CONTINUE (no option
// byte), one holding only the option byte, or a stray last byte too short
// for a 16-bit character; the characters go on in the next segment.
//
// The index holds one buffer offset per string (4 bytes a string), in order,
// up to the
// declared count or the first string that does not lie whole in the buffer
// (a truncated or inconsistent table), whichever comes first; SstCount ends
// as the number of entries, so a string index at or above it names a string
// the table does not hold. For every entry the string's header lies whole
// before SegmentEnd and its characters, runs and extension block lie whole
// in the buffer.
//
// Beside it a table of where each segment ends lets SstLocate give, from a
// string's offset, the segment it starts in.
//
// Reading a string (what a text reader does with an entry from SstLocate):
//   SstWalk walk{entry.Offset, entry.SegmentEnd};
//   count, options, [runs], [extension size] through the getters;
//   before each character: when !SstHoldsCharacter(walk, options),
//   SstContinueCharacters(&walk, &options, proc) for the new width;
//   before the runs and the extension block: SstSkipBytes (or, at a
//   segment's end, SstNextSegment) to cross a boundary;
//   SstSkipChars and SstSkipBytes pass over characters, runs and extension
//   bytes across segments the same way.
// Every read is bounded: a getter that would read past SstBufferLength
// returns 0 and leaves the cursor at kSstCursorSpent, where every later read
// also gives 0, so a reader tests SstCursorSpent() once after a read or at
// the end of a string.
#pragma once

#include <cstdint>

#include "filter/frame/base/xl_proc.h"

namespace xl {

// The cursor after a read that did not fit in the buffer.
inline constexpr uint32_t kSstCursorSpent = 0xFFFFFFFF;

inline bool SstCursorSpent(uint32_t cursor) { return cursor == kSstCursorSpent; }

// Buffers and indexes the table of the SST record whose data offset, unique
// count and length after the counts the globals pass has set in
// SstDataOffset, SstCount and SstBufferLength. The reader is left where it
// stood. Sets SstDamaged only when a block cannot be had or read; a damaged
// or short table keeps the strings indexed before the damage.
void XlBufferSharedStringTable(XlProc* proc);

// The little-endian value of 4, 2 or 1 bytes at the cursor, which moves past
// them; 0 and kSstCursorSpent when they do not lie whole in the buffer.
uint32_t XlSSTGetLong(uint32_t* cursor, const XlProc* proc);
uint16_t XlSSTGetInt(uint32_t* cursor, const XlProc* proc);
uint8_t XlSSTGetByte(uint32_t* cursor, const XlProc* proc);

// A position in the buffer and the end of the segment it lies in.
struct SstWalk {
  uint32_t cursor;
  uint32_t segment_end;
};

// Fills `entry` for string `index`; false when the index does not hold it.
bool SstLocate(uint32_t index, XlSstIndexEntry* entry, const XlProc* proc);
// The walk at the start of string `index` (its character count) and the end
// of its first segment: what a text reader needs of SstLocate. False when
// the index does not hold the string.
bool SstStringStart(uint32_t index, SstWalk* walk, const XlProc* proc);

// At a segment's end: passes the next CONTINUE header and enters its data.
// False (walk unchanged) when the cursor is not at the segment's end, when no
// whole header follows, when it is not a CONTINUE or when its data would
// reach past the buffer.
bool SstNextSegment(SstWalk* walk, const XlProc* proc);
// Whether a whole character of the width of `options` bit 0 lies between the
// cursor and the segment's end.
inline bool SstHoldsCharacter(const SstWalk& walk, uint8_t options) {
  return walk.segment_end - walk.cursor >= ((options & 0x01) != 0 ? 2u : 1u);
}
// Inside a string's characters, where the segment holds no whole character at
// the cursor: passes what is left of it, then enters the next CONTINUE that
// holds a character behind its option byte (passing empty ones and ones
// holding no whole character) and reads that option byte into `options`.
// False (walk and options unchanged) when there is none.
bool SstContinueCharacters(SstWalk* walk, uint8_t* options, const XlProc* proc);
// Passes `count` characters that begin at the cursor with the width of
// `options` bit 0; each segment entered on the way starts with an option byte
// that sets the width from there on. False when the characters do not lie
// whole in the buffer.
bool SstSkipChars(SstWalk* walk, uint32_t count, uint8_t options, const XlProc* proc);
// Passes `count` bytes of runs or extension data across segments (no option
// bytes). False when they do not lie whole in the buffer.
bool SstSkipBytes(SstWalk* walk, uint64_t count, const XlProc* proc);

}  // namespace xl
